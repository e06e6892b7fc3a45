#include "engine/rng.hpp"

#include <cassert>

namespace engine {
namespace {
constexpr uint64_t multiplier = 6364136223846793005ULL;
}

// PCG-XSH-RR 32 (O'Neill), seeded the way its reference implementation does.
Rng::Rng(uint64_t seed) : state_(0), increment_((0xda3e39cb94b95bdbULL << 1u) | 1u) {
    next_u32();
    state_ += seed;
    next_u32();
}

uint32_t Rng::next_u32() {
    const uint64_t old = state_;
    state_ = old * multiplier + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

int32_t Rng::uniform_int(int32_t low, int32_t high) {
    assert(low <= high);
    // Lemire's nearly-divisionless method: unbiased, and the same draws in every build.
    const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    if (span == UINT32_MAX) return static_cast<int32_t>(next_u32());
    const uint32_t range = span + 1;
    uint64_t product = static_cast<uint64_t>(next_u32()) * range;
    auto low_bits = static_cast<uint32_t>(product);
    if (low_bits < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low_bits < threshold) {
            product = static_cast<uint64_t>(next_u32()) * range;
            low_bits = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int32_t>(static_cast<uint32_t>(low) + static_cast<uint32_t>(product >> 32));
}

float Rng::uniform_float(float low, float high) {
    // An empty range would never end the loop below.
    assert(low < high);
    // 24 random bits give every float in [0, 1) on the 2^-24 grid; rounding of low + span * u can
    // land on `high`, which the half-open range excludes, so such draws are repeated.
    for (;;) {
        const float unit = static_cast<float>(next_u32() >> 8) * (1.0f / 16777216.0f);
        const float value = low + (high - low) * unit;
        if (value < high) return value;
    }
}

}  // namespace engine
