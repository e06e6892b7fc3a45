/*
 * Turns request bodies into typed forms, or into a sentence saying why a body does not fit. Each
 * reader first has parse_object insist on a JSON object, then takes string members through
 * read_string and stops at the first problem, so the client hears one reason at a time. The
 * results are variants whose plain string alternative is the problem, to be tested for before the
 * form is taken. Members that are not asked for are ignored.
 */
#include "api/json_body.hpp"

#include <nlohmann/json.hpp>

namespace hexbuster::api {
namespace {

using Object = nlohmann::json;

// The false turns exceptions off, so malformed text comes back as a discarded value. That is
// tested first so that broken JSON and a valid array, say, get different messages.
std::variant<Object, std::string> parse_object(std::string_view body) {
    auto value = Object::parse(body, nullptr, false);
    if (value.is_discarded()) return std::string("body is not valid JSON");
    if (!value.is_object()) return std::string("body must be a JSON object");
    return value;
}

// Copies the string member `key` into `out`; the problem when it is missing or not a string.
std::optional<std::string> read_string(const Object& object, const char* key, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::string(key) + " must be a string";
    out = found->get<std::string>();
    return std::nullopt;
}

}  // namespace

std::variant<SignUpForm, std::string> read_sign_up(std::string_view body) {
    auto parsed = parse_object(body);
    if (auto* problem = std::get_if<std::string>(&parsed)) return std::move(*problem);
    const auto& object = std::get<Object>(parsed);
    SignUpForm form;
    if (auto problem = read_string(object, "username", form.username)) return *problem;
    if (auto problem = read_string(object, "email", form.email)) return *problem;
    if (auto problem = read_string(object, "password", form.password)) return *problem;
    return form;
}

std::variant<LoginForm, std::string> read_login(std::string_view body) {
    auto parsed = parse_object(body);
    if (auto* problem = std::get_if<std::string>(&parsed)) return std::move(*problem);
    const auto& object = std::get<Object>(parsed);
    LoginForm form;
    if (auto problem = read_string(object, "username", form.username)) return *problem;
    if (auto problem = read_string(object, "password", form.password)) return *problem;
    return form;
}

std::variant<std::vector<std::string>, std::string> read_string_fields(
    std::string_view body, std::initializer_list<const char*> keys) {
    auto parsed = parse_object(body);
    if (auto* problem = std::get_if<std::string>(&parsed)) return std::move(*problem);
    const auto& object = std::get<Object>(parsed);
    // Sized up front so that each value has its key's position: for the keys "token" and "new",
    // the token lands in 0 and the new password in 1.
    std::vector<std::string> values(keys.size());
    auto value = values.begin();
    for (const char* key : keys)
        if (auto problem = read_string(object, key, *value++)) return *problem;
    return values;
}

std::variant<RunProof, std::string> read_run_proof(std::string_view body) {
    if (body.empty()) return std::string("the post must carry its run: {\"run\", \"recording\"}");
    auto parsed = parse_object(body);
    if (auto* problem = std::get_if<std::string>(&parsed)) return std::move(*problem);
    const auto& object = std::get<Object>(parsed);
    RunProof proof;
    if (auto problem = read_string(object, "run", proof.run_id)) return *problem;
    // Only an absent member counts as left out; one that is present but not a string, null
    // included, is refused.
    if (object.contains("recording")) {
        // read_string writes into an existing string, so the optional must hold one first.
        proof.recording.emplace();
        if (auto problem = read_string(object, "recording", *proof.recording)) return *problem;
    }
    return proof;
}

std::variant<CheckpointForm, std::string> read_checkpoint(std::string_view body,
                                                          std::uint64_t max_length) {
    auto parsed = parse_object(body);
    if (auto* problem = std::get_if<std::string>(&parsed)) return std::move(*problem);
    const auto& object = std::get<Object>(parsed);
    CheckpointForm form;
    // The type test comes before get, so -3, 2.0 and a quoted "7" stop there. The range test
    // follows: with a max_length of 100, 1 and 100 pass while 0 and 101 are refused.
    const auto length = object.find("length");
    // A whole number: not a fraction, not negative.
    if (length == object.end() || !length->is_number_unsigned() ||
        length->get<std::uint64_t>() == 0 || length->get<std::uint64_t>() > max_length)
        return "length must be a whole number from 1 to " + std::to_string(max_length);
    form.length = length->get<std::uint64_t>();
    if (auto problem = read_string(object, "sha256", form.sha256)) return *problem;
    if (form.sha256.size() != 64 ||
        form.sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::string("sha256 must be 64 lower-case hexadecimal digits");
    return form;
}

}  // namespace hexbuster::api
