/*
 * Turns a requested URL into an answer with body and headers. The URL becomes a path, the path a
 * list of keys, and the first key whose file exists and decompresses is served.
 */
#include "pages/page_server.hpp"

#include <cstdio>
#include <utility>

#include "page_rules/content_security_policy.hpp"
#include "page_rules/content_type.hpp"
#include "page_rules/request_path.hpp"

namespace hexbuster::pages {

PageServer::PageServer(const PageTable& table, std::string origin)
    : table_(table), origin_(std::move(origin)) {}

Outcome<ServedPage> PageServer::serve(std::string_view url) const {
    using page_rules::content_type_for, page_rules::kContentSecurityPolicy,
        page_rules::lookup_candidates;
    const std::string path = page_rules::request_path(url, origin_);
    bool reported = false;
    for (const std::string& key : lookup_candidates(path)) {
        const PageFile* file = table_.find(key);
        // A damaged file gives null as a missing one does, so the search moves on to the next key.
        const PageBytes bytes = file ? decompressed_.bytes_of(*file) : nullptr;
        if (bytes) {
            const auto type = content_type_for(path, *bytes);
            // The body is a copy, leaving the shared cached bytes untouched. The origin header is
            // a view into origin_, so the answer must not outlive this server.
            return ServedPage{*bytes,
                              type,
                              {{"Content-Type", type},
                               {"Access-Control-Allow-Origin", origin_},
                               {"Content-Security-Policy", kContentSecurityPolicy}}};
        }
        // One line per request, however many keys miss.
        if (!reported) {
            std::fprintf(stderr,
                         "asset not found: /%s, trying /%s.html, /%s/index.html, then "
                         "/index.html\n",
                         path.c_str(), path.c_str(), path.c_str());
            reported = true;
        }
    }
    return Failure{"the start page /index.html is missing from the page table"};
}

}  // namespace hexbuster::pages
