#include "pages/decompressed_pages.hpp"

#include <utility>

#include "pages/brotli_decoder.hpp"

namespace hexbuster::pages {

DecompressedPages::DecompressedPages(std::size_t budget_bytes) : budget_bytes_(budget_bytes) {}

PageBytes DecompressedPages::bytes_of(const PageFile& file) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = held_.find(&file);
        if (found != held_.end()) {
            recency_.splice(recency_.begin(), recency_, found->second.place);
            return found->second.bytes;
        }
    }
    // Decompressed outside the lock: another thread's request is not held up by this one. Two
    // threads missing the same file both decompress it; the second keeps what the first kept.
    auto body = brotli_decompress(file.compressed, file.size);
    if (!body) return nullptr;
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*body));
    if (bytes->size() <= budget_bytes_) keep(file, bytes);
    return bytes;
}

void DecompressedPages::keep(const PageFile& file, PageBytes bytes) {
    const std::lock_guard lock(mutex_);
    if (held_.contains(&file)) return;
    while (held_bytes_ + bytes->size() > budget_bytes_) {
        const PageFile* oldest = recency_.back();
        held_bytes_ -= held_.at(oldest).bytes->size();
        held_.erase(oldest);
        recency_.pop_back();
    }
    recency_.push_front(&file);
    held_bytes_ += bytes->size();
    held_.emplace(&file, Held{std::move(bytes), recency_.begin()});
}

bool DecompressedPages::holds(const PageFile& file) const {
    const std::lock_guard lock(mutex_);
    return held_.contains(&file);
}

std::size_t DecompressedPages::held_bytes() const {
    const std::lock_guard lock(mutex_);
    return held_bytes_;
}

}  // namespace hexbuster::pages
