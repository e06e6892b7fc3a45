#include "pages/page_server.hpp"

#include <cstdio>
#include <utility>

#include "pages/brotli_decoder.hpp"
#include "pages/content_security_policy.hpp"
#include "pages/content_type.hpp"
#include "pages/request_path.hpp"

namespace hexbuster::pages {

PageServer::PageServer(const PageTable& table, std::string origin)
    : table_(table), origin_(std::move(origin)) {}

Outcome<ServedPage> PageServer::serve(std::string_view url) const {
    const std::string path = request_path(url, origin_);
    bool reported = false;
    for (const std::string& key : lookup_candidates(path)) {
        const PageFile* file = table_.find(key);
        auto body = file ? brotli_decompress(file->compressed, file->size) : std::nullopt;
        if (body) {
            const auto type = content_type_for(path, *body);
            return ServedPage{std::move(*body),
                              type,
                              {{"Content-Type", type},
                               {"Access-Control-Allow-Origin", origin_},
                               {"Content-Security-Policy", kContentSecurityPolicy}}};
        }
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
