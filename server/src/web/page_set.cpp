/*
 * Loads a folder of Brotli files into a map from URL path to page, keeping each file both
 * compressed and decoded. PageSet::load walks the folder once, charges both forms against one byte
 * limit and throws at the first problem, so a caller gets a complete set or none. The decoder
 * stops soon after its budget is passed, which keeps a small file from expanding without bound.
 * Afterwards find only reads the map.
 */
#include "web/page_set.hpp"

#include <brotli/decode.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace hexbuster::web {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view compressed_suffix = ".br";
// Vite writes every file of this folder under a name carrying its content hash.
constexpr std::string_view hashed_folder = "/assets/";

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened has failbit set but not eofbit, so it throws here; an empty
    // file gives an empty string.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

// Decodes one whole stream into at most `budget` bytes; nothing when damaged or larger.
std::optional<std::string> brotli_decode(std::string_view compressed, std::size_t budget) {
    auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::string out;
    auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::size_t available_in = compressed.size();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // Output overshoots the budget by at most one chunk of 65536 bytes before the loop stops. A
    // truncated stream ends it too, since the decoder then asks for input that does not exist.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT && out.size() <= budget) {
        std::uint8_t chunk[1 << 16];
        std::uint8_t* next_out = chunk;
        std::size_t available_out = sizeof chunk;
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                               &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Bytes left over after the end of the stream count as damage, just like a stream that stops
    // early.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || out.size() > budget)
        return std::nullopt;
    return out;
}

// FNV-1a: a validator for caches, not a security measure.
std::string etag_of(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        // Without the cast, a byte such as 0xFF could be sign-extended where char is signed and
        // flip all 64 bits instead of the low eight.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    // Sixteen padded hex digits and the closing NUL.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

PageSet PageSet::load(const fs::path& folder, const PageSetLimits& limits) {
    const auto fail = [&folder](const std::string& why) {
        return std::runtime_error("web pages in " + folder.string() + ": " + why);
    };
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw fail("no such folder");
    PageSet set;
    std::size_t total = 0;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const auto relative = it->path().lexically_relative(folder).generic_string();
        if (!relative.ends_with(compressed_suffix)) continue;
        // Checked before the file is read: with a limit of 4096, the 4097th compressed file is
        // refused.
        if (set.pages_.size() == limits.max_files)
            throw fail("more than " + std::to_string(limits.max_files) + " files");
        Page page;
        page.brotli = read_file(it->path());
        total += page.brotli.size();
        if (total > limits.max_total_bytes) throw fail("larger than the limit");
        // The check above keeps this subtraction from wrapping. With a limit of 100 and 30
        // compressed bytes so far, 70 remain for the decoded form.
        auto identity = brotli_decode(page.brotli, limits.max_total_bytes - total);
        if (!identity) throw fail(relative + " is not a whole Brotli stream within the limit");
        page.identity = std::move(*identity);
        total += page.identity.size();
        page.etag = etag_of(page.identity);
        // Appended, not "/" + substr(): gcc 12 warns (-Wrestrict) on that form without cause.
        std::string key(1, '/');
        // "assets/index-3f2a.js.br" has 23 characters; dropping the last 3 gives the key
        // "/assets/index-3f2a.js".
        key.append(relative, 0, relative.size() - compressed_suffix.size());
        page.hashed = key.starts_with(hashed_folder);
        set.pages_.emplace(std::move(key), std::move(page));
    }
    // A failed step ends the walk like a normal end does, so the error must be looked at before
    // the set is trusted to be complete.
    if (error) throw fail(error.message());
    if (!set.find("/index.html")) throw fail("the start page index.html.br is missing");
    return set;
}

const Page* PageSet::find(std::string_view key) const {
    // The map's transparent comparison takes the string_view as it is. The returned pointer refers
    // into the map and holds only as long as the set does.
    const auto found = pages_.find(key);
    return found == pages_.end() ? nullptr : &found->second;
}

}  // namespace hexbuster::web
