#pragma once

#include <string_view>

namespace hexbuster::net {

// True when `url` matches the pattern `base` + "/*": the same scheme, host and port as `base` (a
// URL without a path) and any path below it. The "/" right after `base` is what keeps
// "http://127.0.0.1:8787.evil.example/" or "http://127.0.0.1:8787@evil.example/" out.
bool is_under(std::string_view base, std::string_view url);

}  // namespace hexbuster::net
