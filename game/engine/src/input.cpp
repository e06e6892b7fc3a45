/*
 * Translates between Key values and their textual codes through one table, where a key's numeric
 * value is its index: "KeyC" sits at index 2, "Digit0" at 26. Reordering either the enumeration or
 * the table alone would break both directions.
 */
#include "engine/input.hpp"

#include <array>

namespace engine {
namespace {

// In the order of the Key enumeration.
constexpr std::array<std::string_view, key_count> codes = {
    "KeyA",       "KeyB",        "KeyC",         "KeyD",    "KeyE",     "KeyF",      "KeyG",
    "KeyH",       "KeyI",        "KeyJ",         "KeyK",    "KeyL",     "KeyM",      "KeyN",
    "KeyO",       "KeyP",        "KeyQ",         "KeyR",    "KeyS",     "KeyT",      "KeyU",
    "KeyV",       "KeyW",        "KeyX",         "KeyY",    "KeyZ",     "Digit0",    "Digit1",
    "Digit2",     "Digit3",      "Digit4",       "Digit5",  "Digit6",   "Digit7",    "Digit8",
    "Digit9",     "Space",       "Enter",        "Escape",  "Tab",      "Backspace", "ShiftLeft",
    "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "ArrowLeft", "ArrowRight",
    "ArrowUp",    "ArrowDown",
};

}  // namespace

// The index is not range-checked, so the key must be below key_count.
std::string_view key_code(Key key) {
    return codes[static_cast<std::size_t>(key)];
}

// Matches exactly, including case; an unknown code gives nullopt.
std::optional<Key> key_from_code(std::string_view code) {
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
