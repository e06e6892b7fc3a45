/*
 * Turns the JSON text of a command's arguments into a User, or into a Failure naming the first
 * problem found. The text is parsed once while a callback watches for repeated keys, which the
 * finished JSON value could no longer show. The checks then run in a fixed order: valid JSON, no
 * repeated key, an object holding an object `user`, and the five fields one by one. Failures are
 * returned, so each step tests the previous outcome before going on.
 */
#include "user/user_decoder.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace hexbuster::user {
namespace {

using nlohmann::json;

constexpr std::string_view kArgument = "user";

// nlohmann keeps the last of two equal keys silently; this watches the parse for a key repeated
// inside the `user` object (or `user` itself repeated) so the decoder can name it.
class DuplicateKeyWatch {
  public:
    // The parser reports the outermost object at depth 0, its keys and the start of their values
    // at depth 1, and the keys inside those values at depth 2. In {"user":{"email":1,"email":2}},
    // `user` arrives at depth 1 and both `email` keys at depth 2, where the second is noted.
    // Deeper keys are not watched.
    bool on_event(int depth, json::parse_event_t event, const json& parsed) {
        if (event == json::parse_event_t::key) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (depth == 1) {
                if (key == kArgument && seen_argument_) note(key);
                seen_argument_ = seen_argument_ || key == kArgument;
                // Tells the depth 2 keys of `user` from those of other arguments, whose repeats
                // are ignored.
                current_argument_ = key;
            } else if (depth == 2 && current_argument_ == kArgument) {
                if (!user_keys_.insert(key).second) note(key);
            }
        } else if (event == json::parse_event_t::object_start && depth == 1 &&
                   current_argument_ == kArgument) {
            user_keys_.clear();
        }
        // Returning false would drop the value from the parsed result.
        return true;
    }

    const std::optional<std::string>& duplicate() const { return duplicate_; }

  private:
    void note(const std::string& key) {
        // Later repeats do not replace the first one found.
        if (!duplicate_) duplicate_ = key;
    }

    bool seen_argument_ = false;
    std::string current_argument_;
    std::set<std::string> user_keys_;
    std::optional<std::string> duplicate_;
};

std::string type_of(const json& value) {
    if (value.is_number()) return "a number";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return std::string("a ") + value.type_name();
}

Failure wrong_type(std::string_view key, std::string_view wanted, const json& found) {
    return {"field `" + std::string(key) + "` must be " + std::string(wanted) + ", found " +
            (found.is_null() ? std::string("null") : type_of(found))};
}

Outcome<std::string> read_text(const json& object, std::string_view key) {
    const auto field = object.find(key);
    if (field == object.end()) return Failure{"missing field `" + std::string(key) + "`"};
    if (!field->is_string()) return wrong_type(key, "a string", *field);
    return field->get<std::string>();
}

// The parser stores an integer without a minus sign as unsigned, one with a minus sign as signed,
// and a number with a fraction, an exponent or too many digits for 64 bits as a float. 4294967296
// therefore fails in the first branch, while 3e2 reaches the last and gives 300.
Outcome<std::uint32_t> read_score(const json& object, std::string_view key) {
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    const auto field = object.find(key);
    if (field == object.end()) return Failure{"missing field `" + std::string(key) + "`"};
    const Failure out_of_range{"field `" + std::string(key) +
                               "` must be a whole number from 0 to 4294967295"};
    if (field->is_number_unsigned()) {
        const auto value = field->get<std::uint64_t>();
        if (value > kMax) return out_of_range;
        return static_cast<std::uint32_t>(value);
    }
    // This also holds for unsigned values, so it has to come after the unsigned branch.
    if (field->is_number_integer()) return out_of_range;  // signed means negative here
    if (field->is_number_float()) {
        // 300.0 and 3e2 name a whole number; 12.5 does not.
        const auto value = field->get<double>();
        // The range is tested before the cast because converting a double that does not fit is
        // undefined. kMax is exact as a double: 4294967295.0 passes and 4294967296.0 does not.
        if (!std::isfinite(value) || value < 0 || value > kMax || std::trunc(value) != value)
            return out_of_range;
        return static_cast<std::uint32_t>(value);
    }
    return wrong_type(key, "a whole number", *field);
}

}  // namespace

Outcome<User> decode_user_argument(std::string_view arguments_json) {
    DuplicateKeyWatch watch;
    const json arguments = json::parse(
        arguments_json,
        [&watch](int depth, json::parse_event_t event, json& parsed) {
            return watch.on_event(depth, event, parsed);
        },
        /*allow_exceptions=*/false);
    if (arguments.is_discarded()) return Failure{"the arguments are not valid JSON"};
    if (watch.duplicate()) return Failure{"key `" + *watch.duplicate() + "` is given twice"};
    if (!arguments.is_object()) return Failure{"the arguments must be a JSON object"};

    const auto argument = arguments.find(kArgument);
    if (argument == arguments.end()) return Failure{"missing argument `user`"};
    if (!argument->is_object()) return Failure{"`user` must be a JSON object"};
    const json& object = *argument;

    auto username = read_text(object, "username");
    if (!username) return Failure{username.error()};
    auto email = read_text(object, "email");
    if (!email) return Failure{email.error()};
    auto password = read_text(object, "password");
    if (!password) return Failure{password.error()};
    auto top_score = read_score(object, "topScore");
    if (!top_score) return Failure{top_score.error()};
    auto created_at = read_text(object, "createdAt");
    if (!created_at) return Failure{created_at.error()};

    return User{std::move(username).value(), std::move(email).value(), std::move(password).value(),
                top_score.value(), std::move(created_at).value()};
}

}  // namespace hexbuster::user
