#include "common/fatal_error.hpp"

#include <cstdio>
#include <cstdlib>

namespace hexbuster {

void stop_process(std::string_view cause) {
    std::fprintf(stderr, "running the application failed: %.*s\n", static_cast<int>(cause.size()),
                 cause.data());
    std::fflush(stderr);
    // Quick exit: sound and HTTP worker threads may still be running and are not to be waited for.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace hexbuster
