/*
 * Turns live key events and frame lengths into an encoded recording, and plays a decoded frame
 * back into an app. Key changes collect in pending_ until the next call of frame writes them with
 * that frame's length, so keys have to be reported before the frame they act on. play_frame keeps
 * the same order: first the keys, then the update.
 */
#include "replay/recorder.hpp"

#include <algorithm>
#include <cmath>

#include "replay/rules_identity.hpp"

namespace hexbuster::replay {

static_assert(max_frame_delta_nanos == engine::App::max_frame_delta.nanos,
              "a recording holds deltas as the engine clamps them");

Recorder::Recorder(std::uint64_t seed, std::size_t max_bytes)
    : writer_(*identity_from_hex(rules_identity()), seed), max_bytes_(max_bytes) {
    pending_.reserve(max_transitions_per_frame);
}

void Recorder::key(engine::Keyboard& keyboard, engine::Key key, bool down) {
    // Repeats are dropped because the reader refuses a transition that changes nothing. Past the
    // limit the keyboard stays untouched too, so the live game never sees a key that the recording
    // lacks.
    if (keyboard.held(key) == down || pending_.size() == max_transitions_per_frame) return;
    if (down)
        keyboard.press(key);
    else
        keyboard.release(key);
    pending_.push_back({static_cast<std::uint8_t>(key), down});
}

engine::Duration Recorder::frame(double delta_millis) {
    const double millis = std::isfinite(delta_millis) ? delta_millis : 0.0;
    const double clamped =
        std::clamp(millis, 0.0, static_cast<double>(max_frame_delta_nanos) / 1e6);
    const engine::Duration delta = engine::Duration::from_secs_f64(clamped / 1000.0);
    // A full recording takes no more frames, yet the clamped delta is still returned, so the game
    // plays on.
    if (writer_.encoded_size() < max_bytes_) writer_.add_frame(delta.nanos, pending_);
    pending_.clear();
    return delta;
}

// Once the recording is full nothing is appended or lengthened any more, so all bytes written are
// final.
std::size_t Recorder::settled_size() const {
    return writer_.encoded_size() < max_bytes_ ? writer_.settled_size() : writer_.encoded_size();
}

void play_frame(engine::App& app, const Frame& frame) {
    auto& keyboard = app.world().resource<engine::Keyboard>();
    for (const KeyTransition& transition : frame.keys()) {
        const auto key = static_cast<engine::Key>(transition.key);
        if (transition.down)
            keyboard.press(key);
        else
            keyboard.release(key);
    }
    app.update({frame.delta_nanos});
}

}  // namespace hexbuster::replay
