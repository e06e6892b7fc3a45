#pragma once
// The game's one random source (PCG32), with integer and float draws written here: the standard
// library's distributions differ between the two builds' standard libraries.
#include <cstdint>

namespace engine {

/// Resource: seedable uniform generator.
class Rng {
  public:
    explicit Rng(uint64_t seed = 0);

    uint32_t next_u32();
    /// Uniform integer in the closed range [low, high].
    int32_t uniform_int(int32_t low, int32_t high);
    /// Uniform float in the half-open range [low, high); low must be below high.
    float uniform_float(float low, float high);

  private:
    uint64_t state_;
    uint64_t increment_;
};

}  // namespace engine
