/*
 * Finds page files by exact path with a binary search over a sorted list.
 */
#include "pages/page_table.hpp"

#include <algorithm>
#include <cassert>

namespace hexbuster::pages {

PageTable::PageTable(std::span<const PageFile> files) : files_(files) {
    // With NDEBUG this check is gone, and an unsorted list would make find miss files that are
    // present.
    assert(std::is_sorted(files_.begin(), files_.end(),
                          [](const PageFile& a, const PageFile& b) { return a.path < b.path; }));
}

const PageFile* PageTable::find(std::string_view path) const {
    const auto found = std::lower_bound(
        files_.begin(), files_.end(), path,
        [](const PageFile& file, std::string_view wanted) { return file.path < wanted; });
    // lower_bound stops at the first path not less than the wanted one, which may be a neighbour.
    if (found == files_.end() || found->path != path) return nullptr;
    return &*found;
}

}  // namespace hexbuster::pages
