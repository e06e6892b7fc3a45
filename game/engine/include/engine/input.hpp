#pragma once
// Keyboard state by W3C UI Events key code ("KeyA", "Space", "ArrowLeft", ...).
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// The physical keys the engine tracks, named by their W3C `KeyboardEvent.code`.
enum class Key : uint8_t {
    KeyA,
    KeyB,
    KeyC,
    KeyD,
    KeyE,
    KeyF,
    KeyG,
    KeyH,
    KeyI,
    KeyJ,
    KeyK,
    KeyL,
    KeyM,
    KeyN,
    KeyO,
    KeyP,
    KeyQ,
    KeyR,
    KeyS,
    KeyT,
    KeyU,
    KeyV,
    KeyW,
    KeyX,
    KeyY,
    KeyZ,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    ShiftLeft,
    ShiftRight,
    ControlLeft,
    ControlRight,
    AltLeft,
    AltRight,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
};
inline constexpr std::size_t key_count = static_cast<std::size_t>(Key::ArrowDown) + 1;

/// The W3C code of a key ("ArrowLeft").
std::string_view key_code(Key key);
/// The key of a W3C code; nothing for codes the engine does not track.
std::optional<Key> key_from_code(std::string_view code);

/// Resource: which keys are held and which went down since the last frame that ran a fixed step.
/// The platform feeds it between frames only, so every fixed step of one frame sees the same
/// state, and a press in a frame without a step is kept for the step of a later frame.
class Keyboard {
  public:
    bool held(Key key) const { return held_[index(key)]; }
    /// Went down since the last frame that ran a fixed step (also when released again since).
    bool pressed(Key key) const { return pressed_[index(key)]; }

    // Platform side.
    void press(Key key) {
        if (!held_[index(key)]) pressed_[index(key)] = true;
        held_[index(key)] = true;
    }
    void release(Key key) { held_[index(key)] = false; }
    /// Called by the app after each frame that ran a fixed step.
    void end_frame() { pressed_.reset(); }

  private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    std::bitset<key_count> held_;
    std::bitset<key_count> pressed_;
};

}  // namespace engine
