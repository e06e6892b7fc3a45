/*
 * Answers whether a password is on the compiled-in list. The list is parsed into a hash set on the
 * first call and kept until the process ends. Entries and candidate go through the same
 * lowercasing, on which the case-blind match depends.
 */
#include "accounts/common_passwords.hpp"

#include <string>
#include <unordered_set>

namespace hexbuster::accounts {
namespace {

std::string ascii_lowercase(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::unordered_set<std::string> load_list() {
    std::unordered_set<std::string> passwords;
    auto list = detail::common_password_list();
    while (!list.empty()) {
        const auto end = list.find('\n');
        auto line = list.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && !line.starts_with("#!comment:"))
            passwords.insert(ascii_lowercase(line));
        // A last line without a newline ends here: end is npos, and end + 1 would wrap to 0, so
        // the loop would read that line forever.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return passwords;
}

}  // namespace

bool is_common_password(std::string_view password) {
    static const auto passwords = load_list();
    return passwords.contains(ascii_lowercase(password));
}

}  // namespace hexbuster::accounts
