#pragma once
#include <cstdint>

namespace engine {

/// Resource: a system asks the run loop to stop; the loop ends after the current frame.
struct AppExit {
    bool requested = false;
    int32_t code = 0;

    void request(int32_t exit_code = 0) {
        requested = true;
        code = exit_code;
    }
};

}  // namespace engine
