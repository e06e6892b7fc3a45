#pragma once

#include <stdexcept>
#include <string_view>

namespace hexbuster {

// A broken invariant of the host (the main window missing, the music's folder unknown): the process
// cannot go on. Thrown where it is found, caught once at the boundary that stops the process.
class FatalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes "running the application failed: <cause>" to the error output and ends the process.
[[noreturn]] void stop_process(std::string_view cause);

}  // namespace hexbuster
