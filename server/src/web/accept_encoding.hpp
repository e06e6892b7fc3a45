#pragma once
#include <string_view>

namespace hexbuster::web {

// Whether an Accept-Encoding header lets the answer be Brotli-compressed: "br" (or "*" when br is
// not named) with a non-zero quality.
bool accepts_brotli(std::string_view accept_encoding);

}  // namespace hexbuster::web
