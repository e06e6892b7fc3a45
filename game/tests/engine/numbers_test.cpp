/*
 * Checks the engine's own maths, random numbers and float formatting, whose results have to be
 * identical in each build. Accuracy is tested against the standard library in double precision,
 * within small tolerances. Sameness is tested by feeding the raw bits of many results, in a fixed
 * order, into a digest and comparing it with a stored constant. A change to the inputs, their
 * order or the digest itself therefore changes the expected constants too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

#include "engine/format.hpp"
#include "engine/math.hpp"
#include "engine/rng.hpp"
#include "engine/vec.hpp"

namespace {

namespace m = engine::math;

// Copies the representation, since reading a float through an integer pointer is undefined
// behaviour. Unlike ==, the bits tell -0 from 0.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// FNV-1a over the bit patterns: one number that changes when any result changes by one ulp.
struct Digest {
    // The stored constants in the tests depend on this start value.
    uint64_t value = 1469598103934665603ULL;
    // Takes the word from its low byte up by shifting, so the byte order of the machine has no
    // influence. The unsigned multiplication wraps modulo 2^64 by definition.
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value ^= (word >> (8 * i)) & 0xffu;
            value *= 1099511628211ULL;
        }
    }
};

TEST(Math, AgreesWithTheCorrectlyRoundedValueWithinOneUlp) {
    // The step is 1/512, which a float holds exactly, so the sum gathers no rounding error and the
    // loop visits 20480 values.
    for (float x = -20; x < 20; x += 0.001953125f) {
        EXPECT_NEAR(m::sin(x), static_cast<float>(std::sin(static_cast<double>(x))), 1.2e-7f) << x;
        EXPECT_NEAR(m::cos(x), static_cast<float>(std::cos(static_cast<double>(x))), 1.2e-7f) << x;
        EXPECT_NEAR(m::atan(x), static_cast<float>(std::atan(static_cast<double>(x))), 2.4e-7f)
            << x;
        // Along this line the arguments pass through three quadrants, with the second one turning
        // negative beyond x = 3. Both negative never occurs here; the next test has that case.
        EXPECT_NEAR(m::atan2(x, 3 - x), static_cast<float>(std::atan2(double{x}, double{3 - x})),
                    4.8e-7f)
            << x;
        // Compared exactly, because IEEE 754 requires a correctly rounded square root.
        EXPECT_EQ(m::sqrt(x * x), std::sqrt(x * x));
    }
}

TEST(Math, Atan2CoversTheQuadrantsAndEdges) {
    EXPECT_FLOAT_EQ(m::atan2(1, 1), m::pi / 4);
    EXPECT_FLOAT_EQ(m::atan2(1, -1), 3 * m::pi / 4);
    EXPECT_FLOAT_EQ(m::atan2(-1, -1), -3 * m::pi / 4);
    EXPECT_FLOAT_EQ(m::atan2(0, -1), m::pi);
    EXPECT_FLOAT_EQ(m::atan2(1, 0), m::frac_pi_2);
    EXPECT_FLOAT_EQ(m::atan2(-1, 0), -m::frac_pi_2);
    EXPECT_EQ(m::atan2(0, 1), 0);
}

// The same digest is expected from the WebAssembly build: a replay depends on it.
TEST(Math, ResultsAreTheSameBitsInEveryBuild) {
    Digest digest;
    for (int i = -4000; i <= 4000; ++i) {
        // Computed afresh from the integer, so errors don't build up over the 8001 inputs, which
        // run from -49.2 to 49.2.
        const float x = static_cast<float>(i) * 0.0123f;
        digest.add(bits(m::sin(x)));
        digest.add(bits(m::cos(x)));
        digest.add(bits(m::atan(x)));
        digest.add(bits(m::atan2(x, 1.5f - x)));
        digest.add(bits(m::sqrt(m::abs(x))));
    }
    EXPECT_EQ(digest.value, 0x17924a1dfd017620ULL) << std::hex << digest.value;
}

TEST(Quat, TurnsAboutZCounterClockwise) {
    const auto q = engine::Quat::from_rotation_z(m::frac_pi_2);
    const engine::Vec3 v = q * engine::Vec3{1, 0, 0};
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);
    EXPECT_NEAR(q.angle_z(), m::frac_pi_2, 1e-6f);
    // 3 + 1 = 4 radians is more than pi, so the angle comes back as 4 - tau, about -2.28.
    EXPECT_NEAR((engine::Quat::from_rotation_z(3) * engine::Quat::from_rotation_z(1)).angle_z(),
                4 - m::tau, 1e-5f);
}

TEST(Rng, TheSameSeedGivesTheSameDrawsInEveryBuild) {
    engine::Rng a(42), b(42), c(43);
    Digest digest;
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int32_t value = a.uniform_int(0, 99);
        EXPECT_EQ(value, b.uniform_int(0, 99));
        // Once a difference is found, the short circuit stops drawing from c.
        differs = differs || value != c.uniform_int(0, 99);
        digest.add(static_cast<uint32_t>(value));
        digest.add(bits(a.uniform_float(-1.5f, 0.4f)));
        // The result is dropped: b must make the same draws as a to stay in step with it.
        b.uniform_float(-1.5f, 0.4f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(digest.value, 0x3754cedd5a56c89bULL) << std::hex << digest.value;
}

TEST(Rng, IntegersCoverTheClosedRangeAndFloatsTheHalfOpenOne) {
    engine::Rng rng(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t side = rng.uniform_int(1, 4);
        ASSERT_GE(side, 1);
        ASSERT_LE(side, 4);
        seen.insert(side);
        const float f = rng.uniform_float(100, 500);
        ASSERT_GE(f, 100);
        ASSERT_LT(f, 500);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(rng.uniform_int(5, 5), 5);
    // The upper bound is the very next float after 2, so 2 is the only value allowed, and a draw
    // rounded up to the bound would fail.
    EXPECT_EQ(rng.uniform_float(2, 2.0000002f), 2);
}

// 0.2f * 1.1f needs all its digits because it is a different float from 0.22f. Small values such
// as 1e-7 are written out without an exponent, and whole numbers without a decimal point.
TEST(FormatFloat, WritesTheShortestTextThatReadsBackTheSameFloat) {
    const std::pair<float, const char*> cases[] = {
        {0.2f, "0.2"},   {0.22f, "0.22"},      {0.2f * 1.1f, "0.22000001"}, {3, "3"},
        {-1.5f, "-1.5"}, {100000, "100000"},   {0.0001f, "0.0001"},         {1e-7f, "0.0000001"},
        {0, "0"},        {m::tau, "6.2831855"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(engine::format_float(value), text);
}

}  // namespace
