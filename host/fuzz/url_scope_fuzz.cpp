// Whatever URL the scope lets through, libcurl (which performs the request) must read as the
// backend's own scheme, host and port: the scope can never be talked into another server.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "net/url_scope.hpp"

namespace {

bool part_is(CURLU* url, CURLUPart part, const char* expected) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) return false;
    const bool same = std::strcmp(value, expected) == 0;
    curl_free(value);
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view kBase = "http://127.0.0.1:8787";
    // What a page would send: the base followed by arbitrary text, or arbitrary text alone.
    const bool prefixed = size > 0 && data[0] % 2 == 0;
    std::string url = prefixed ? std::string(kBase) : std::string();
    if (size > 0) url.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!hexbuster::net::is_under(kBase, url)) return 0;

    CURLU* parsed = curl_url();
    // libcurl gets the URL as a C string, exactly as the HTTP client hands it over.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        if (!part_is(parsed, CURLUPART_SCHEME, "http") ||
            !part_is(parsed, CURLUPART_HOST, "127.0.0.1") ||
            !part_is(parsed, CURLUPART_PORT, "8787")) {
            std::abort();
        }
    }
    curl_url_cleanup(parsed);
    return 0;
}
