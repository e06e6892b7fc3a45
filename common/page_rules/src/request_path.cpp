#include "page_rules/request_path.hpp"

#include "page_rules/percent_decode.hpp"

namespace hexbuster::page_rules {

std::string request_path(std::string_view url, std::string_view origin) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string_view path = url.starts_with(origin) ? url.substr(origin.size()) : "";
    if (path.ends_with('/')) path.remove_suffix(1);
    const std::string decoded = percent_decode_utf8(path);
    if (decoded.empty()) return "index.html";
    // Normally the leading "/"; for a URL of another form a whole character, never half of one.
    std::size_t first = 1;
    while (first < decoded.size() && (static_cast<unsigned char>(decoded[first]) & 0xC0) == 0x80) {
        ++first;
    }
    return decoded.substr(first);
}

std::array<std::string, 4> lookup_candidates(std::string_view path) {
    std::string key(1, '/');
    key.append(path);
    return {key, key + ".html", key + "/index.html", "/index.html"};
}

}  // namespace hexbuster::page_rules
