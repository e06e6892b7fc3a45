#pragma once
// Players' hands, scripted: the tests' and benchmarks' stand-ins for a person at the keys, from a
// frame-perfect script to one held to a person's limits, each deterministic from a seed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/engine.hpp"

namespace game_testing {

/// Puts a key down (true) or up (false).
using SetKey = std::function<void(engine::Key key, bool down)>;

/// What a player takes from the screen.
struct Sight {
    bool enemy = false;  ///< an enemy on the field
    engine::Entity nearest;
    float turn = 0;        ///< radians to turn to face the nearest, counter-clockwise positive
    bool in_line = false;  ///< the aim helper shows an enemy in the line of fire
    std::int8_t bullets = 0;
};
Sight look(engine::World& world);

/// The keys at `frame` of a game in `world`: turn towards the nearest enemy, tap Space every other
/// frame while one is in line, reload when low, and use fast fire now and then. Reads the world
/// afresh every frame and acts on it in the same frame.
void aim(engine::World& world, std::uint64_t frame, const SetKey& set);

enum class PlayerKind : std::uint8_t {
    FramePerfect,  ///< aim()
    /// Reacts in 180-320 ms, times a turn's length by eye (so turns overshoot and get corrected),
    /// taps Space at most about 6 times a second with uneven gaps and holds.
    HumanLimited,
    QuickHuman,           ///< as HumanLimited, reacting in 130-200 ms: a fast person
    DelayedPerfectStops,  ///< human delays of 150-400 ms, but a turn stops the frame it sees red
    MachineTapping,       ///< turns as HumanLimited, taps Space every other frame while in line
};
inline constexpr std::array player_kinds = {PlayerKind::FramePerfect, PlayerKind::HumanLimited,
                                            PlayerKind::QuickHuman, PlayerKind::DelayedPerfectStops,
                                            PlayerKind::MachineTapping};
std::string_view kind_name(PlayerKind kind);

class HumanHands;

/// A player of a kind: the keys for each coming frame from the world as the last frame left it.
class ScriptedPlayer {
  public:
    ScriptedPlayer(PlayerKind kind, std::uint64_t seed);
    ScriptedPlayer(ScriptedPlayer&&) noexcept;
    ScriptedPlayer& operator=(ScriptedPlayer&&) noexcept;
    ~ScriptedPlayer();

    /// `now_ms` is the game time the frames so far covered.
    void keys(engine::World& world, std::uint64_t frame, double now_ms, const SetKey& set);

  private:
    std::unique_ptr<HumanHands> hands_;  ///< none for the frame-perfect kind
};

}  // namespace game_testing
