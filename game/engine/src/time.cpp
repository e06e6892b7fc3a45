/*
 * Converts seconds to whole nanoseconds, rounding to the nearest instead of truncating.
 */
#include "engine/time.hpp"

#include <cmath>

namespace engine {

Duration Duration::from_secs_f64(double seconds) {
    return {std::llround(seconds * 1e9)};
}

}  // namespace engine
