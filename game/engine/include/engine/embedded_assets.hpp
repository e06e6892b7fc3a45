#pragma once
// The asset set compiled into the module: every file of game/assets, keyed by its relative path.
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

struct EmbeddedAsset {
    std::string_view path;
    std::span<const uint8_t> bytes;
};

/// The game's embedded set (generated at build time from game/assets, linked into the game
/// library).
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace engine
