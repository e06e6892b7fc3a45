#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/outcome.hpp"
#include "pages/decompressed_pages.hpp"
#include "pages/page_table.hpp"

namespace hexbuster::pages {

struct ServedPage {
    std::vector<unsigned char> body;
    std::string_view content_type;
    // Every header of the answer, Content-Type and Content-Security-Policy among them.
    std::vector<std::pair<std::string_view, std::string_view>> headers;
};

// Answers the web view's requests to the app origin from the page table, keeping the files served
// most recently decompressed. Safe on any thread. Every request gets a page (the start page at
// worst) unless even that is damaged.
class PageServer {
  public:
    PageServer(const PageTable& table, std::string origin);

    Outcome<ServedPage> serve(std::string_view url) const;
    const std::string& origin() const { return origin_; }

  private:
    // The whole page set fits (well under 1 MiB compressed, a few MiB decompressed).
    static constexpr std::size_t kDecompressedBudgetBytes = 8 * 1024 * 1024;

    const PageTable& table_;
    std::string origin_;
    mutable DecompressedPages decompressed_{kDecompressedBudgetBytes};
};

}  // namespace hexbuster::pages
