/*
 * Decides from an Accept-Encoding header whether Brotli may be used. accepts_brotli splits the
 * header at commas and each item at its first semicolon, and refused then looks for a zero quality
 * in the parameters. The helpers work on views into the caller's text and copy nothing.
 */
#include "web/accept_encoding.hpp"

#include <optional>

namespace hexbuster::web {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A quality of exactly zero ("q=0", "q=0.0", "q=0.000") refuses the coding; anything else allows
// it.
bool refused(std::string_view parameters) {
    while (!parameters.empty()) {
        const auto end = parameters.find(';');
        const auto parameter = trim(parameters.substr(0, end));
        if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') &&
            parameter[1] == '=') {
            // The first q parameter decides. "0.000" has only zeros and dots and refuses; "0.5"
            // contains a 5 and allows.
            const auto value = parameter.substr(2);
            return value.find_first_not_of("0.") == std::string_view::npos;
        }
        if (end == std::string_view::npos) break;
        parameters.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

bool accepts_brotli(std::string_view accept_encoding) {
    std::optional<bool> named;
    std::optional<bool> wildcard;
    while (!accept_encoding.empty()) {
        const auto end = accept_encoding.find(',');
        const auto item = accept_encoding.substr(0, end);
        const auto semicolon = item.find(';');
        const auto coding = trim(item.substr(0, semicolon));
        const bool allowed =
            semicolon == std::string_view::npos || !refused(item.substr(semicolon + 1));
        if (equals_ignoring_case(coding, "br")) named = allowed;
        if (coding == "*") wildcard = allowed;
        if (end == std::string_view::npos) break;
        accept_encoding.remove_prefix(end + 1);
    }
    // An explicit br entry outranks the wildcard wherever it stands: "*;q=0, br" gives true and
    // "br;q=0, *" gives false. With neither present, the answer is false.
    return named.value_or(wildcard.value_or(false));
}

}  // namespace hexbuster::web
