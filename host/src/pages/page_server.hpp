#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/outcome.hpp"
#include "pages/page_table.hpp"

namespace hexbuster::pages {

struct ServedPage {
    std::vector<unsigned char> body;
    std::string_view content_type;
    // Every header of the answer, Content-Type and Content-Security-Policy among them.
    std::vector<std::pair<std::string_view, std::string_view>> headers;
};

// Answers the web view's requests to the app origin from the page table. Read-only: safe on any
// thread. Every request gets a page (the start page at worst) unless even that is damaged.
class PageServer {
  public:
    PageServer(const PageTable& table, std::string origin);

    Outcome<ServedPage> serve(std::string_view url) const;
    const std::string& origin() const { return origin_; }

  private:
    const PageTable& table_;
    std::string origin_;
};

}  // namespace hexbuster::pages
