#include "accounts/account_rules.hpp"

#include <cstdint>
#include <vector>

namespace hexbuster::accounts {
namespace {

// Decodes UTF-8 strictly (no overlong forms, surrogates or values past U+10FFFF).
std::optional<std::vector<std::uint32_t>> code_points(std::string_view text) {
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::nullopt;
            point = (point << 6) | (next & 0x3Fu);
        }
        const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
        if (overlong || surrogate || point > 0x10FFFF) return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

bool is_control(std::uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

}  // namespace

std::optional<std::string> username_problem(std::string_view username) {
    const auto points = code_points(username);
    if (!points) return "user name is not valid UTF-8";
    if (points->empty() || points->size() > max_username_length)
        return "user name must be 1 to 32 characters";
    for (const auto point : *points) {
        if (is_control(point)) return "user name must not contain control characters";
    }
    return std::nullopt;
}

std::optional<std::string> password_problem(std::string_view password) {
    const auto points = code_points(password);
    if (!points) return "password is not valid UTF-8";
    if (points->empty() || points->size() > max_password_length)
        return "password must be 1 to 256 characters";
    return std::nullopt;
}

}  // namespace hexbuster::accounts
