#pragma once
// How the inputs of a recorded game relate to what the game showed, measured while it is replayed,
// and whether a person could have played so. A score proves what the rules give for the inputs;
// these signals tell a moderator whether the inputs came from a person's eyes and hands.
//
// Times are game time (the frames' recorded lengths). A key recorded in a frame counts as pressed
// at that frame's end, the latest moment it can have happened, so a measured reaction is never
// shorter than the real one.
#include <cstdint>
#include <string>
#include <vector>

namespace hexbuster::replay {

/// Reactions to a new nearest enemy: from the frame that first showed it as the nearest until
/// the first frame whose keys turn the turret towards it. Counted only from rest (no turn key
/// held or changed in the 300 ms before it showed: a player who keeps turning both ways meets
/// every target soon), and only when it needs a turn and the player turns to it within 1.5 s.
struct Reactions {
    std::uint32_t count = 0;
    double median_ms = 0;        ///< 0 when count is 0
    double slow_quarter_ms = 0;  ///< three in four reactions took no longer (0 when count is 0)
};

struct HumanSignals {
    /// To an enemy arriving on an empty field: nothing tells a person beforehand where it comes,
    /// so these are reactions to the unforeseen.
    Reactions arrivals;
    /// To every other new nearest enemy (after a kill, or one overtaking another): a person sees
    /// these coming and may move early, so they are reported, not judged.
    Reactions switches;

    std::uint32_t space_presses = 0;
    /// The most Space presses in any 3 s of game time, a second.
    double peak_taps_per_second = 0;

    /// Turns that ended (the last turn key released, not a turn reversed) with an enemy on the
    /// field.
    std::uint32_t turn_stops = 0;
    /// Of those, how many ended in the frame right after the one that turned the aim helper red,
    /// sooner after it than a person reacts (under 100 ms).
    std::uint32_t stops_on_red_onset = 0;
    /// Interquartile range of the angle still to turn to the nearest enemy when a turn ended, in
    /// radians: how alike the turns stop (0 when none ended).
    double stop_spread_rad = 0;
};

/// Why these signals are beyond a person, one short sentence each for a moderator (numbers
/// included); empty when a person could have played so. Conservative: a false accusation costs a
/// real player, so each sentence needs many measurements well past what people are known to do.
std::vector<std::string> beyond_a_person(const HumanSignals& signals);

}  // namespace hexbuster::replay
