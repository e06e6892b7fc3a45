// Any argument text either decodes to a record that survives its own JSON form unchanged, or is
// refused with a message; nothing else (no crash, no exception, no undefined behaviour).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "user/user_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto user = hexbuster::user::decode_user_argument(text);
    if (!user) {
        if (user.error().empty()) std::abort();
        return 0;
    }
    const nlohmann::json arguments{{"user", hexbuster::user::to_json(user.value())}};
    const auto again = hexbuster::user::decode_user_argument(
        arguments.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
    if (!again || !(again.value() == user.value())) std::abort();
    return 0;
}
