/*
 * Answers one GET from pages already held in memory. The request path gives an ordered list of
 * candidates, and the first one the page set holds is served. The encoding is chosen before the
 * validator is built, because the ETag covers both the page and its encoding. That validator then
 * decides between a 304 without a body and the full page.
 */
#include "web/page_responder.hpp"

#include "page_rules/content_security_policy.hpp"
#include "page_rules/content_type.hpp"
#include "page_rules/request_path.hpp"
#include "web/accept_encoding.hpp"

namespace hexbuster::web {
namespace {

constexpr std::string_view immutable = "public, max-age=31536000, immutable";
constexpr std::string_view revalidate = "no-cache";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// If-None-Match holds "*" or a list of (possibly weak) validators; weak comparison applies.
bool matches_any(std::string_view if_none_match, std::string_view etag) {
    // With W/"ab-br", "cd" against "cd", the first entry loses its W/ and differs, then the second
    // is trimmed and matches. An empty header matches nothing.
    while (!if_none_match.empty()) {
        const auto end = if_none_match.find(',');
        auto candidate = trim(if_none_match.substr(0, end));
        if (candidate.starts_with("W/")) candidate.remove_prefix(2);
        if (candidate == "*" || candidate == etag) return true;
        // The last entry has no comma after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        if_none_match.remove_prefix(end + 1);
    }
    return false;
}

// Each encoding is its own representation, so it gets its own strong validator.
std::string encoded_etag(std::string_view etag, bool brotli) {
    // The quotes belong to the validator: 3f2a becomes "3f2a" or "3f2a-br", which matches_any
    // compares whole with what the browser sends back.
    std::string tagged = "\"";
    tagged.append(etag).append(brotli ? "-br" : "").append("\"");
    return tagged;
}

}  // namespace

http::Response serve_page(const PageSet& pages, const http::Request& request) {
    const std::string path = page_rules::request_path(request.target, "");
    const auto candidates = page_rules::lookup_candidates(path);
    const Page* page = nullptr;
    for (const auto& candidate : candidates) {
        if ((page = pages.find(candidate))) break;
    }
    // Loading refuses a page set without the start page, the last candidate.
    const bool brotli = accepts_brotli(request.accept_encoding);
    const std::string etag = encoded_etag(page->etag, brotli);

    http::Response response;
    response.headers = {
        {"Vary", "Accept-Encoding"},
        {"Cache-Control", std::string(page->hashed ? immutable : revalidate)},
        {"ETag", etag},
        {"Content-Security-Policy", std::string(page_rules::kContentSecurityPolicy)},
        {"X-Content-Type-Options", "nosniff"},
    };
    // The headers are set before this point so that a 304 carries them too.
    if (matches_any(request.if_none_match, etag)) {
        response.status = http::Status::not_modified;
        return response;
    }
    // The table's types are literals: their text stays valid.
    response.content_type =
        page_rules::content_type_for(
            path,
            {reinterpret_cast<const unsigned char*>(page->identity.data()), page->identity.size()})
            .data();
    if (brotli) {
        response.headers.emplace_back("Content-Encoding", "br");
        response.body = page->brotli;
    } else {
        response.body = page->identity;
    }
    return response;
}

}  // namespace hexbuster::web
