#pragma once
// Frames into a game and into its recording: the module records what it plays through Recorder,
// and a replay or the watch mode plays recorded frames back through play_frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app.hpp"
#include "engine/input.hpp"
#include "replay/recording.hpp"

namespace hexbuster::replay {

class Recorder {
  public:
    /// Once the encoded frames pass `max_bytes`, later frames are played but not recorded: the
    /// recording stays a valid record of the game's beginning.
    Recorder(std::uint64_t seed, std::size_t max_bytes);

    /// Feeds a key to the keyboard. A transition that changes the key's held state is recorded
    /// for the coming frame; past 64 of them in one frame, further ones are dropped from both.
    void key(engine::Keyboard& keyboard, engine::Key key, bool down);
    /// Closes the coming frame: its delta clamped as the engine clamps it (also a delta that is not
    /// a number counts as 0), recorded with the keys fed since the previous frame. Returns the
    /// delta to run the frame with.
    engine::Duration frame(double delta_millis);

    std::vector<std::uint8_t> bytes() const { return writer_.bytes(); }
    /// How many leading bytes of bytes() later frames never change (see
    /// RecordingWriter::settled_size); all of them once the recording has stopped growing.
    std::size_t settled_size() const;

  private:
    RecordingWriter writer_;
    std::size_t max_bytes_;
    std::vector<KeyTransition> pending_;
};

/// Runs one recorded frame: its key transitions reach the keyboard, then the app runs the frame.
void play_frame(engine::App& app, const Frame& frame);

}  // namespace hexbuster::replay
