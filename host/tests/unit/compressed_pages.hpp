/*
 * Lets a test write pages as plain text and get a real page table over Brotli streams. The object
 * owns the compressed bytes and the table's entries point into them, so it must outlive every
 * table taken from it.
 */
#pragma once

#include <brotli/encode.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pages/page_table.hpp"

namespace hexbuster::testing_support {

// A page table built in the test from path → content, compressed like the generator does.
class CompressedPages {
  public:
    explicit CompressedPages(const std::map<std::string, std::string>& files) {
        for (const auto& [path, content] : files) {
            std::string packed(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
            // Goes in as the buffer's capacity and comes back as the number of bytes written,
            // which the resize then trims to.
            std::size_t size = packed.size();
            BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW,
                                  BROTLI_MODE_GENERIC, content.size(),
                                  reinterpret_cast<const uint8_t*>(content.data()), &size,
                                  reinterpret_cast<uint8_t*>(packed.data()));
            packed.resize(size);
            storage_.push_back({path, std::move(packed), content.size()});
        }
        // A second pass, because `storage_` may reallocate while it grows and move short strings
        // along with their bytes; views taken in the first loop could dangle.
        for (const auto& stored : storage_) {
            files_.push_back({stored.path,
                              {reinterpret_cast<const unsigned char*>(stored.packed.data()),
                               stored.packed.size()},
                              stored.size});
        }
    }

    // Keeps the entry but makes its stream undecodable.
    CompressedPages& damage(const std::string& path) {
        // The path must be one given to the constructor, as the result is used without a check.
        const auto stored = std::find_if(storage_.begin(), storage_.end(),
                                         [&](const Stored& s) { return s.path == path; });
        // Overwriting at the same length keeps the buffer in place, so the view in `files_` stays
        // valid and sees the damaged bytes.
        stored->packed.assign(stored->packed.size(), '\xFF');
        return *this;
    }

    pages::PageTable table() const { return pages::PageTable(files_); }

  private:
    struct Stored {
        std::string path;
        std::string packed;
        std::size_t size;
    };
    std::vector<Stored> storage_;
    std::vector<pages::PageFile> files_;
};

}  // namespace hexbuster::testing_support
