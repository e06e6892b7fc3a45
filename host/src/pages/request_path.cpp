/*
 * Maps a URL to a page path without its leading slash, and a path to the keys to look up.
 */
#include "pages/request_path.hpp"

#include "pages/percent_decode.hpp"

namespace hexbuster::pages {

std::string request_path(std::string_view url, std::string_view origin) {
    // Cut before decoding, so an encoded "%3F" stays part of the path.
    url = url.substr(0, url.find_first_of("?#"));
    std::string_view path = url.starts_with(origin) ? url.substr(origin.size()) : "";
    if (path.ends_with('/')) path.remove_suffix(1);
    const std::string decoded = percent_decode_utf8(path);
    if (decoded.empty()) return "index.html";
    return decoded.substr(1);
}

std::array<std::string, 4> lookup_candidates(std::string_view path) {
    const std::string key = "/" + std::string(path);
    return {key, key + ".html", key + "/index.html", "/index.html"};
}

}  // namespace hexbuster::pages
