#pragma once

#include <array>
#include <string>
#include <string_view>

namespace hexbuster::page_rules {

// The page path a request URL names: query and fragment cut, the origin and one trailing "/"
// removed, percent-decoded, without its leading "/"; "index.html" for the bare origin. URLs of
// another origin name the start page too.
std::string request_path(std::string_view url, std::string_view origin);

// The table keys tried for a request path, in order: the file itself, then the fallbacks that let
// client-side routes ("/home") load as documents, then the start page.
std::array<std::string, 4> lookup_candidates(std::string_view path);

}  // namespace hexbuster::page_rules
