#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "pages/page_table.hpp"

namespace hexbuster::pages {

using PageBytes = std::shared_ptr<const std::vector<unsigned char>>;

// The page files most recently served, kept decompressed so that a page asked for again (the game
// module at every game, the scripts and pictures at every screen) costs a copy instead of a whole
// Brotli decompression. Holds at most `budget_bytes` of bodies, least recently served dropped
// first; a file larger than the budget is decompressed every time. Safe on any thread.
class DecompressedPages {
  public:
    explicit DecompressedPages(std::size_t budget_bytes);

    // The file's bytes, or null when its stream is damaged (nothing is kept for it then).
    PageBytes bytes_of(const PageFile& file);

    bool holds(const PageFile& file) const;
    std::size_t held_bytes() const;

  private:
    using Recency = std::list<const PageFile*>;
    struct Held {
        PageBytes bytes;
        Recency::iterator place;
    };

    void keep(const PageFile& file, PageBytes bytes);

    const std::size_t budget_bytes_;
    mutable std::mutex mutex_;
    std::unordered_map<const PageFile*, Held> held_;
    Recency recency_;  // most recently served first
    std::size_t held_bytes_ = 0;
};

}  // namespace hexbuster::pages
