#pragma once
#include "http/message.hpp"
#include "web/page_set.hpp"

namespace hexbuster::web {

// Answers a GET for the browser edition the way the desktop page table does (same request path,
// same fallbacks to documents and the start page, same content types), plus what a browser over
// a network needs: Brotli when accepted (identity otherwise, Vary either way), hashed assets
// cached for good and everything else revalidated by ETag, the desktop page scheme's
// Content-Security-Policy.
http::Response serve_page(const PageSet& pages, const http::Request& request);

}  // namespace hexbuster::web
