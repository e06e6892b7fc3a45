#pragma once
// A recording as it travels (base64 in a JSON body) and as it is kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hexbuster::runs {

// Standard base64 with padding, as the page's btoa writes it; nothing when the text is not
// that or would decode to more than `max_bytes` (checked before decoding).
std::optional<std::vector<std::uint8_t>> decode_recording(std::string_view base64,
                                                          std::size_t max_bytes);
std::string encode_recording(std::span<const std::uint8_t> recording);
// Lower-case hex BLAKE2b-256 of the bytes: tells a retry of a post from a different recording.
std::string recording_digest(std::span<const std::uint8_t> recording);

}  // namespace hexbuster::runs
