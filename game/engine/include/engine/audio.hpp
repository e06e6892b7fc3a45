#pragma once
#include <cstdint>

#include "engine/assets.hpp"

namespace engine {

enum class PlaybackMode : uint8_t {
    Once,  ///< plays once; the entity is despawned when the sound ends
    Loop,  ///< loops until the entity is despawned
};

struct PlaybackSettings {
    PlaybackMode mode = PlaybackMode::Once;
    float volume = 1;
};

/// Spawning an entity with an AudioPlayer plays the sound (as soon as it has loaded); despawning
/// the entity stops it.
struct AudioPlayer {
    Handle<Sound> sound;
    PlaybackSettings settings;
};

}  // namespace engine
