#pragma once

#include <string>
#include <string_view>

namespace hexbuster::page_rules {

// Decodes %XX escapes ("%" not followed by two hex digits stays as it is); byte sequences that are
// not valid UTF-8 become U+FFFD, one per maximal invalid part, as browsers do.
std::string percent_decode_utf8(std::string_view text);

}  // namespace hexbuster::page_rules
