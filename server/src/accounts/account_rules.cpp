/*
 * Turns typed user names into a display form and a comparison key, and tells whether an e-mail
 * address or password is acceptable. Text is first decoded into code points, which refuses
 * malformed UTF-8, and the character rules then work on utf8proc's categories of those points.
 * Sign-up names pass the full set of rules while lookups pass a short one, but both build the
 * display form and key the same way, so a typed name meets the stored key. Refusals come back as
 * text for the user, except in a lookup, which just yields nothing.
 */
#include "accounts/account_rules.hpp"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "accounts/common_passwords.hpp"

namespace hexbuster::accounts {
namespace {

// The code points of strictly valid UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF), or nothing.
std::optional<std::vector<utf8proc_int32_t>> code_points(std::string_view text) {
    std::vector<utf8proc_int32_t> points;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t point = 0;
        const auto used = utf8proc_iterate(bytes, left, &point);
        // A result of zero or less must end the loop, since `left` would otherwise never shrink.
        if (used <= 0 || point < 0) return std::nullopt;
        points.push_back(point);
        bytes += used;
        left -= used;
    }
    return points;
}

// `text` (valid UTF-8) mapped by utf8proc with `options`.
std::string mapped(std::string_view text, utf8proc_option_t options) {
    utf8proc_uint8_t* out = nullptr;
    const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                     static_cast<utf8proc_ssize_t>(text.size()), &out, options);
    // utf8proc allocates the result with malloc, so it is released with free; taking ownership
    // before the length is tested covers the failure path too, where the pointer is null.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    if (length < 0) return std::string(text);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
}

// Composes without changing case or look: "e" followed by U+0301 becomes the single point U+00E9.
std::string nfc(std::string_view text) {
    return mapped(text, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
}

bool is_control(utf8proc_int32_t point) {
    return utf8proc_category(point) == UTF8PROC_CATEGORY_CC;
}

// Characters that show nothing or break a line: a name or address holding one looks like
// another.
bool is_invisible_or_separator(utf8proc_int32_t point) {
    switch (utf8proc_category(point)) {
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return true;
        case UTF8PROC_CATEGORY_LO:  // the Hangul fillers are letters that draw nothing
            return utf8proc_get_property(point)->ignorable;
        default:
            return false;
    }
}

// A later Unicode table may give an unassigned point a category or case folding, which would
// change the key of a name holding it.
bool is_unassigned_or_private(utf8proc_int32_t point) {
    const auto category = utf8proc_category(point);
    return category == UTF8PROC_CATEGORY_CN || category == UTF8PROC_CATEGORY_CO ||
           category == UTF8PROC_CATEGORY_CS;
}

// Covers wide and no-break spaces such as U+3000 and U+00A0; a tab is a control character instead.
bool is_space(utf8proc_int32_t point) {
    return utf8proc_category(point) == UTF8PROC_CATEGORY_ZS;
}

}  // namespace

std::variant<storage::UserName, std::string> read_new_username(std::string_view typed) {
    if (!code_points(typed)) return std::string("user name is not valid text (UTF-8)");
    auto display = nfc(typed);
    // Length is counted after composing, so 32 pairs of "e" and U+0301 fit the limit of 32. The
    // dereference relies on the check of `typed` above.
    const auto points = *code_points(display);
    if (points.empty() || points.size() > max_username_length)
        return std::string("user name must be 1 to 32 characters");
    for (const auto point : points) {
        if (is_control(point)) return std::string("user name must not contain control characters");
        if (is_invisible_or_separator(point))
            return std::string("user name must not contain invisible characters or line breaks");
        if (is_unassigned_or_private(point))
            return std::string("user name must not contain unassigned or private characters");
    }
    // `front` and `back` need the empty case refused earlier.
    if (is_space(points.front()) || is_space(points.back()))
        return std::string("user name must not start or end with a space");
    auto key = username_key(display);
    return storage::UserName{std::move(display), std::move(key)};
}

// Length, invisible characters and outer spaces are not checked here, and empty input gives an
// empty name.
std::optional<storage::UserName> username_for_lookup(std::string_view typed) {
    const auto points = code_points(typed);
    if (!points) return std::nullopt;
    for (const auto point : *points) {
        if (is_control(point)) return std::nullopt;
    }
    auto display = nfc(typed);
    auto key = username_key(display);
    return storage::UserName{std::move(display), std::move(key)};
}

// Compatibility mapping, case folding and dropping ignorable points make "Anna", "ANNA" and
// full-width "Ａｎｎａ" all "anna". Changing these options would leave keys already stored unmatched.
std::string username_key(std::string_view name) {
    return mapped(
        name, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT |
                                             UTF8PROC_CASEFOLD | UTF8PROC_IGNORE));
}

std::optional<std::string> email_problem(std::string_view email) {
    if (email.empty()) return "email must not be empty";
    // Counts bytes, not code points, and bounds the text before it is decoded.
    if (email.size() > max_email_bytes) return "email must be at most 254 characters";
    const auto points = code_points(email);
    if (!points) return "email is not valid text (UTF-8)";
    for (const auto point : *points) {
        if (is_control(point) || is_invisible_or_separator(point))
            return "email must not contain control characters, invisible characters or line "
                   "breaks";
    }
    if (email.find('@') == std::string_view::npos) return "email must be an address with an @";
    return std::nullopt;
}

// Counts code points as typed, without composing: eight two-byte letters are long enough.
std::optional<std::string> password_problem(std::string_view password) {
    const auto points = code_points(password);
    if (!points) return "password is not valid text (UTF-8)";
    if (points->size() < min_password_length) return "password must be at least 8 characters long";
    if (points->size() > max_password_length) return "password must be at most 256 characters";
    if (is_common_password(password))
        return "password is one of the most common passwords, which are guessed first; choose "
               "another";
    return std::nullopt;
}

}  // namespace hexbuster::accounts
