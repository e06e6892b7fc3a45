#pragma once
// What the headless platform needs of a file without decoding it: a PNG's pixel size, an Ogg
// Vorbis stream's length. Both answer nothing for bytes that are not such a file.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/assets.hpp"

namespace engine::headless {

std::optional<Image> probe_png(std::span<const uint8_t> bytes);
std::optional<Sound> probe_ogg_vorbis(std::span<const uint8_t> bytes);

}  // namespace engine::headless
