// Serving the game's WebAssembly file from the page table: the first request (lookup + whole Brotli
// decompression), a request again (the file kept decompressed), and a plain copy of the same bytes
// as the floor.
//   hexbuster-page-bench [benchmark flags] [wasm file]   (no file: a synthetic 150 KB module)
#include <benchmark/benchmark.h>
#include <brotli/encode.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pages/page_server.hpp"

namespace {

using hexbuster::pages::PageFile;

std::string wasm_bytes;

// Code-like bytes: a small vocabulary of instruction runs, so it compresses about as well as a
// real module does (3-4 times).
std::string synthetic_module(std::size_t size) {
    std::string bytes("\0asm\x01\0\0\0", 8);
    std::uint32_t state = 12345;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        const auto run = static_cast<char>(state >> 24);
        const std::size_t length = 2 + (state >> 8) % 7;
        for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(run + (i & 3)));
        bytes.push_back(static_cast<char>(state >> 16));
    }
    bytes.resize(size);
    return bytes;
}

std::string compress(const std::string& bytes) {
    std::string packed(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = packed.size();
    BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                          bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                          reinterpret_cast<uint8_t*>(packed.data()));
    packed.resize(size);
    return packed;
}

std::span<const unsigned char> as_bytes(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// `first`: every request to a new server, so the file is decompressed each time.
void serve_wasm(benchmark::State& state) {
    static const std::string start_page = compress("<!doctype html>");
    static const std::string packed = compress(wasm_bytes);
    const std::vector<PageFile> files{{"/index.html", as_bytes(start_page), 15},
                                      {"/play/game_bg.wasm", as_bytes(packed), wasm_bytes.size()}};
    const hexbuster::pages::PageTable table(files);
    const bool first = state.range(0) == 1;
    auto server = std::make_unique<hexbuster::pages::PageServer>(table, "hexbuster://app");
    server->serve("hexbuster://app/play/game_bg.wasm");
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            server = std::make_unique<hexbuster::pages::PageServer>(table, "hexbuster://app");
            state.ResumeTiming();
        }
        auto page = server->serve("hexbuster://app/play/game_bg.wasm");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wasm_bytes.size()));
    state.counters["compressed_bytes"] = static_cast<double>(packed.size());
    state.counters["bytes"] = static_cast<double>(wasm_bytes.size());
}

void copy_wasm(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<unsigned char> copy(wasm_bytes.begin(), wasm_bytes.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wasm_bytes.size()));
}

}  // namespace

BENCHMARK(serve_wasm)->ArgName("first")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(copy_wasm)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        wasm_bytes.assign(std::istreambuf_iterator<char>(in), {});
        std::cout << "module: " << argv[1] << "\n";
    }
    if (wasm_bytes.empty()) {
        wasm_bytes = synthetic_module(150 * 1024);
        std::cout << "module: synthetic, 150 KB\n";
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
