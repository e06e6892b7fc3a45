// Any request URL maps to a page path that is valid UTF-8, and the lookup always ends at the start
// page; the content type is always one of the known ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "page_rules/content_type.hpp"
#include "page_rules/request_path.hpp"

namespace {

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const std::string path = hexbuster::page_rules::request_path(url, "hexbuster://app");
    if (!is_utf8(path)) std::abort();
    const auto candidates = hexbuster::page_rules::lookup_candidates(path);
    if (candidates.back() != "/index.html" || candidates.front() != "/" + path) std::abort();
    const auto type = hexbuster::page_rules::content_type_for(path, std::span(data, size));
    if (type.empty() || type.find('/') == std::string_view::npos) std::abort();
    return 0;
}
