#pragma once
// The browser edition's pages, read once at start from the folder the web build writes: every
// file of the page set stored Brotli-compressed as "<path>.br". Both forms stay in memory so that
// no request compresses or decompresses anything.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace hexbuster::web {

struct Page {
    std::string identity;  // the file's bytes
    std::string brotli;    // the same, compressed
    std::string etag;      // validator of the bytes (hex digits, unquoted)
    bool hashed = false;   // its name carries its content's hash: never changes
};

struct PageSetLimits {
    std::size_t max_files = 4096;
    std::size_t max_total_bytes = std::size_t{512} << 20;  // identity and compressed together
};

class PageSet {
  public:
    // Throws std::runtime_error naming the folder and the problem: missing folder, no start page,
    // a damaged stream, or more than the limits allow.
    static PageSet load(const std::filesystem::path& folder, const PageSetLimits& limits = {});

    // key: "/index.html", "/assets/index-3f2a.js"; nullptr when absent.
    const Page* find(std::string_view key) const;
    std::size_t size() const { return pages_.size(); }

  private:
    std::map<std::string, Page, std::less<>> pages_;
};

}  // namespace hexbuster::web
