#pragma once

#include <string>
#include <variant>

namespace hexbuster::sound::detail {

// Why a playback step could not go on, in words for the error output.
struct Failure {
    std::string message;
};

// The value of a step that may fail for reasons outside the program (files, devices, data).
template <class T>
using Outcome = std::variant<T, Failure>;

}  // namespace hexbuster::sound::detail
