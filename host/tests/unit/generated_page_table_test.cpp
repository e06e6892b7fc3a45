/*
 * Compares the page table built into the test program with the folder it was generated from,
 * decompressing each entry and matching it against the file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "pages/brotli_decoder.hpp"
#include "pages/page_table.hpp"
#include "test_paths.hpp"

namespace hexbuster::pages {
namespace {

namespace fs = std::filesystem;

// The tests' page set went through the same generator as the real one.
TEST(GeneratedPageTable, HoldsEveryFileOfTheFolderByteForByte) {
    const fs::path root = test_paths::fixture_pages;
    const PageTable& table = embedded_page_table();
    std::size_t files = 0;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        ++files;
        std::string key(1, '/');
        // `generic_string` gives forward slashes on every platform, matching the table's keys:
        // play/a.js becomes /play/a.js.
        key.append(fs::relative(item.path(), root).generic_string());
        const PageFile* file = table.find(key);
        ASSERT_NE(file, nullptr) << key;
        std::ifstream in(item.path(), std::ios::binary);
        // The empty braces are the end-of-stream iterator; binary mode prevents newline
        // translation.
        const std::vector<unsigned char> expected{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(brotli_decompress(file->compressed, file->size), expected) << key;
        // Allows small overhead, as tiny or incompressible files can grow.
        EXPECT_LT(file->compressed.size(), expected.size() + 16) << key;
    }
    // The loop finds missing files; the count also catches extra entries.
    EXPECT_EQ(table.files().size(), files);
    EXPECT_EQ(table.find("/no-such-file"), nullptr);
}

}  // namespace
}  // namespace hexbuster::pages
