/*
 * Exercises the cache that decompresses pages on demand and keeps recent results within a byte
 * budget. Real compressed pages feed a table, the tests look files up there and ask the cache for
 * their bytes, then check what it still holds. The order of requests matters, since it decides
 * what is dropped.
 */
#include "pages/decompressed_pages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_pages.hpp"

namespace hexbuster::pages {
namespace {

using testing_support::CompressedPages;

// The pointer must not be null, which is what the cache returns for a damaged file.
std::string text_of(const PageBytes& bytes) {
    return {bytes->begin(), bytes->end()};
}

class DecompressedPagesTest : public testing::Test {
  protected:
    // Three 10-byte files, one damaged, one larger than the budget of 25 bytes.
    CompressedPages pages_{{{"/a", "aaaaaaaaaa"},
                            {"/b", "bbbbbbbbbb"},
                            {"/c", "cccccccccc"},
                            {"/damaged", "dddddddddd"},
                            {"/large", std::string(40, 'l')}}};
    // The comma operator damages the stream first and then takes the table. `pages_` is declared
    // above because the table points into its bytes.
    PageTable table_ = (pages_.damage("/damaged"), pages_.table());
    // 25 bytes hold two of the 10-byte files (20) but not three (30).
    DecompressedPages cache_{25};

    // The path must be in the table, as the lookup result is dereferenced unchecked.
    const PageFile& file(const char* path) const { return *table_.find(path); }
};

TEST_F(DecompressedPagesTest, ServesTheSameBytesFromTheStreamAndFromWhatItKeeps) {
    const PageBytes first = cache_.bytes_of(file("/a"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text_of(first), "aaaaaaaaaa");
    EXPECT_TRUE(cache_.holds(file("/a")));
    const PageBytes again = cache_.bytes_of(file("/a"));
    // Compares the pointers, so equal content in a fresh buffer would fail.
    EXPECT_EQ(again, first);  // kept, not decompressed again
    EXPECT_EQ(cache_.held_bytes(), 10u);
}

TEST_F(DecompressedPagesTest, DropsTheLeastRecentlyServedFileToStayWithinItsBudget) {
    cache_.bytes_of(file("/a"));
    cache_.bytes_of(file("/b"));
    cache_.bytes_of(file("/a"));  // /b is now the least recently served
    // Adding /c to the 20 bytes held would make 30, so /b goes and 20 remain.
    cache_.bytes_of(file("/c"));
    EXPECT_TRUE(cache_.holds(file("/a")));
    EXPECT_FALSE(cache_.holds(file("/b")));
    EXPECT_TRUE(cache_.holds(file("/c")));
    EXPECT_EQ(cache_.held_bytes(), 20u);
    // Comes last because serving /b again may change what is held.
    EXPECT_EQ(text_of(cache_.bytes_of(file("/b"))), "bbbbbbbbbb");  // still served
}

// /a is cached first so that a wrong eviction would show. /damaged would fit at 10 bytes and is
// absent because it cannot be decoded; /large decodes but its 40 bytes exceed the whole budget.
TEST_F(DecompressedPagesTest, KeepsNothingForADamagedOrOversizedFile) {
    cache_.bytes_of(file("/a"));
    EXPECT_EQ(cache_.bytes_of(file("/damaged")), nullptr);
    EXPECT_FALSE(cache_.holds(file("/damaged")));
    const PageBytes large = cache_.bytes_of(file("/large"));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(text_of(large), std::string(40, 'l'));
    EXPECT_FALSE(cache_.holds(file("/large")));
    EXPECT_TRUE(cache_.holds(file("/a")));  // nothing evicted for a file that is not kept
    EXPECT_EQ(cache_.held_bytes(), 10u);
}

}  // namespace
}  // namespace hexbuster::pages
