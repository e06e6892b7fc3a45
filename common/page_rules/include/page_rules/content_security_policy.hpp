#pragma once

#include <string_view>

namespace hexbuster::page_rules {

// Sent with every page of the app origin. Everything comes from the app's own origin: no inline
// script or style, no plug-ins, no framing, no form posts or <base> elsewhere. The play page
// compiles the game module, hence 'wasm-unsafe-eval' (WebAssembly only, never JavaScript eval).
// Backend requests do not need connect-src: the host performs them, not the page.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self'; font-src 'self'; media-src 'self'; connect-src 'self'; "
    "object-src 'none'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

}  // namespace hexbuster::page_rules
