#include "engine/format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Writes the significant digits and decimal exponent of the shortest "%.*e" form of `value` that
// reads back as the same float. printf and strtof round correctly in both C libraries.
void shortest_digits(float value, std::string& digits, int& exponent) {
    char buffer[32];
    for (int precision = 0; precision < 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value || precision == 8) break;
    }
    // buffer is "d.ddddde±XX"
    digits.clear();
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string format_float(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::string out;
    if (std::signbit(value)) out.push_back('-');
    const float magnitude = std::fabs(value);
    if (magnitude == 0) return out + "0";

    std::string digits;
    int exponent = 0;
    shortest_digits(magnitude, digits, exponent);
    // Plain positional notation, never an exponent (as the game's log lines show numbers).
    const int integer_digits = exponent + 1;
    if (integer_digits <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-integer_digits), '0');
        out += digits;
    } else if (static_cast<std::size_t>(integer_digits) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(integer_digits) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(integer_digits));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(integer_digits), std::string::npos);
    }
    return out;
}

}  // namespace engine
