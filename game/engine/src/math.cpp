/*
 * Provides the trigonometry, square root and absolute value the engine uses in place of the C
 * library's. sin and cos share one path: reduce the angle to a small remainder and a quadrant,
 * then choose a kernel and a sign. atan and atan2 share an arctangent core, around which atan2
 * handles zeros, infinities and the half-plane.
 */
#include "engine/math.hpp"

#include <cmath>
#include <cstdint>

// The kernels work in double precision and round once to float, with the polynomial coefficients of
// the FreeBSD/musl single-precision routines (sindf, cosdf) and fdlibm's atan: well within one
// float ulp, and made only of IEEE basic operations, which both builds round identically.

namespace engine::math {
namespace {

// |r| <= pi/4
double sin_kernel(double r) {
    constexpr double s1 = -0x15555554cbac77.0p-55;
    constexpr double s2 = 0x111110896efbb2.0p-59;
    constexpr double s3 = -0x1a00f9e2cae774.0p-65;
    constexpr double s4 = 0x16cd878c3b46a7.0p-71;
    const double z = r * r;
    const double w = z * z;
    const double tail = s3 + z * s4;
    const double s = z * r;
    // Regrouping these terms can change the rounding, and with it the last bit of a result.
    return (r + s * (s1 + z * s2)) + s * w * tail;
}

// |r| <= pi/4
double cos_kernel(double r) {
    constexpr double c0 = -0x1ffffffd0c5e81.0p-54;
    constexpr double c1 = 0x155553e1053a42.0p-57;
    constexpr double c2 = -0x16c087e80f1e27.0p-62;
    constexpr double c3 = 0x199342e0ee5069.0p-68;
    const double z = r * r;
    const double w = z * z;
    const double tail = c2 + z * c3;
    return ((1.0 + z * c0) + w * c1) + (w * z) * tail;
}

struct Reduced {
    double r;           // x - quadrant * pi/2, in [-pi/4, pi/4]
    uint32_t quadrant;  // modulo 4
};

// Cody-Waite reduction with pi/2 split in a 25-bit head and a tail: exact products for every float
// below 2^28 * pi/2, far beyond any angle the game forms.
Reduced reduce(float x) {
    constexpr double inv_pio2 = 6.36619772367581382433e-01;
    constexpr double pio2_head = 1.57079631090164184570e+00;
    constexpr double pio2_tail = 1.58932547735281966916e-08;
    const double xd = x;
    // Rounds to the nearest multiple of pi/2. For x = 3, 1.91 + 0.5 floors to n = 2, leaving r =
    // -0.1416 in quadrant 2, and sin gives -sin(-0.1416) = 0.1411.
    const double n = std::floor(xd * inv_pio2 + 0.5);
    // The head goes first: it cancels most of x, and the small tail then restores the digits of
    // pi/2 the head lacks.
    const double r = (xd - n * pio2_head) - n * pio2_tail;
    // Going through a signed integer makes negative angles wrap correctly: n = -1 becomes quadrant
    // 3.
    const auto quadrant = static_cast<uint32_t>(static_cast<int64_t>(n) & 3);
    return {r, quadrant};
}

// Uses oddness to work on |x|, then atan(a) = atan(c) + atan((a - c) / (1 + a*c)) with c = 0.5, 1,
// 1.5 or infinity, so the polynomial only sees small arguments. atan_hi holds atan(c) and atan_lo
// the part lost in rounding it. For x = 1, id is 1, a becomes 0 and the result is pi/4.
double atan_positive_or_negative(double x) {
    constexpr double atan_hi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                  9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double atan_lo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                  1.39033110312309984516e-17, 6.12323399573676603587e-17};
    constexpr double at[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    if (std::isnan(x)) return x;
    const bool negative = x < 0;
    double a = negative ? -x : x;
    if (std::isinf(a)) return negative ? -atan_hi[3] : atan_hi[3];
    int id;
    if (a < 0.4375) {
        id = -1;
    } else if (a < 0.6875) {
        id = 0;
        // This is (a - 0.5) / (1 + 0.5a) with both sides doubled.
        a = (2.0 * a - 1.0) / (2.0 + a);
    } else if (a < 1.1875) {
        id = 1;
        a = (a - 1.0) / (a + 1.0);
    } else if (a < 2.4375) {
        id = 2;
        a = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
        id = 3;
        // The limit of the same identity as c goes to infinity: atan(a) = pi/2 + atan(-1/a).
        a = -1.0 / a;
    }
    const double z = a * a;
    const double w = z * z;
    // The polynomial is split into alternating coefficients, each half evaluated in w = z * z.
    const double s1 =
        z * (at[0] + w * (at[2] + w * (at[4] + w * (at[6] + w * (at[8] + w * at[10])))));
    const double s2 = w * (at[1] + w * (at[3] + w * (at[5] + w * (at[7] + w * at[9]))));
    double result;
    if (id < 0) {
        result = a - a * (s1 + s2);
    } else {
        // The small terms are combined before the large atan_hi, so that their low digits survive.
        result = atan_hi[id] - ((a * (s1 + s2) - atan_lo[id]) - a);
    }
    return negative ? -result : result;
}

}  // namespace

float sin(float x) {
    // Gives NaN for infinities as well as NaN, and keeps them away from the integer conversion in
    // reduce().
    if (!std::isfinite(x)) return x - x;
    const Reduced reduced = reduce(x);
    double value = 0;
    switch (reduced.quadrant) {
        case 0:
            value = sin_kernel(reduced.r);
            break;
        case 1:
            value = cos_kernel(reduced.r);
            break;
        case 2:
            value = -sin_kernel(reduced.r);
            break;
        default:
            value = -cos_kernel(reduced.r);
            break;
    }
    return static_cast<float>(value);
}

float cos(float x) {
    if (!std::isfinite(x)) return x - x;
    const Reduced reduced = reduce(x);
    double value = 0;
    switch (reduced.quadrant) {
        case 0:
            value = cos_kernel(reduced.r);
            break;
        case 1:
            value = -sin_kernel(reduced.r);
            break;
        case 2:
            value = -cos_kernel(reduced.r);
            break;
        default:
            value = sin_kernel(reduced.r);
            break;
    }
    return static_cast<float>(value);
}

float atan(float x) {
    return static_cast<float>(atan_positive_or_negative(x));
}

float atan2(float y, float x) {
    constexpr double pi_d = 3.14159265358979311600e+00;
    constexpr double pio2_d = 1.57079632679489655800e+00;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0) {
        // signbit also catches x = -0, and copysign keeps the sign of a zero y: atan2(-0, -1) is
        // -pi.
        if (std::signbit(x)) return static_cast<float>(std::copysign(pi_d, static_cast<double>(y)));
        return y;
    }
    if (x == 0) return static_cast<float>(std::copysign(pio2_d, static_cast<double>(y)));
    if (std::isinf(x) && std::isinf(y)) {
        // Infinity over infinity would be NaN, so the diagonals are fixed at pi/4 and 3*pi/4.
        const double quarter = x > 0 ? pio2_d / 2 : 3 * pio2_d / 2;
        return static_cast<float>(std::copysign(quarter, static_cast<double>(y)));
    }
    // Both finite and non-zero here (or one of them infinite, which the quotient handles).
    const double angle = atan_positive_or_negative(static_cast<double>(y) / static_cast<double>(x));
    if (x > 0) return static_cast<float>(angle);
    // The quotient loses which half-plane the point is in. For y = 1, x = -1 it gives -pi/4, and
    // adding pi yields 3*pi/4.
    return static_cast<float>(y > 0 ? angle + pi_d : angle - pi_d);
}

float sqrt(float x) {
    // IEEE 754 requires a correctly rounded square root, so no kernel is needed.
    return __builtin_sqrtf(x);
}

float abs(float x) {
    return __builtin_fabsf(x);
}

}  // namespace engine::math
