#pragma once
// A headless run's script: seed, length, frame pacing, key timeline and placed enemies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input.hpp"

namespace sim {

struct KeyChange {
    std::uint32_t step = 0;  // keys change at the start of the frame that contains this fixed step
    std::vector<engine::Key> down;
    std::vector<engine::Key> up;
};

enum class SpawnKind { TrollFace, MonsterFace };

struct SpawnOrder {
    std::uint32_t step = 0;
    SpawnKind kind = SpawnKind::TrollFace;
    float x = 0;
    float y = 0;
    float target_x = 0;  // monster faces only
    float target_y = 0;
};

enum class TraceMode { Final, Steps };

struct Scenario {
    std::uint64_t seed = 0;
    std::uint32_t steps = 0;
    double frame_ms = 1000.0 / 60.0;
    bool random_spawn = true;
    std::optional<std::int8_t> health;
    std::vector<KeyChange> keys;    // sorted by step, stable
    std::vector<SpawnOrder> spawn;  // sorted by step, stable
    TraceMode trace = TraceMode::Final;
};

struct ScenarioError {
    std::string message;
};

// Reads a scenario document; every key but "steps" is optional. Unknown fields, unknown key codes,
// wrong types and out-of-range numbers are reported, never guessed around.
std::variant<Scenario, ScenarioError> parse_scenario(std::string_view text);

}  // namespace sim
