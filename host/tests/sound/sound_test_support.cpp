#include "sound_test_support.hpp"

#include <mpg123.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

namespace hexbuster::sound::testing {

std::vector<float> decode_reference(const std::filesystem::path& file) {
    const std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(
        mpg123_new(nullptr, nullptr), &mpg123_delete);
    if (!handle || mpg123_format_none(handle.get()) != MPG123_OK ||
        mpg123_format2(handle.get(), 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) !=
            MPG123_OK ||
        mpg123_open(handle.get(), file.c_str()) != MPG123_OK) {
        throw std::runtime_error("cannot decode " + file.string());
    }
    std::vector<float> samples;
    std::array<float, 4096> chunk{};
    for (;;) {
        std::size_t bytes = 0;
        const int status = mpg123_read(handle.get(), reinterpret_cast<unsigned char*>(chunk.data()),
                                       sizeof chunk, &bytes);
        samples.insert(samples.end(), chunk.begin(),
                       chunk.begin() + static_cast<std::ptrdiff_t>(bytes / sizeof(float)));
        if (status == MPG123_DONE) {
            return samples;
        }
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            throw std::runtime_error("cannot decode " + file.string());
        }
    }
}

std::vector<float> read_output(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    // An output file the driver has not written yet is empty, and memcpy from an empty vector's
    // null data pointer is undefined even for zero bytes.
    if (!samples.empty()) {
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    return samples;
}

bool wait_until(const std::function<bool()>& ready) {
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::set<int> thread_ids() {
    // ThreadSanitizer's runtime starts a helper thread of its own when the process creates its
    // first thread; one thread created and ended before the first listing keeps that helper out
    // of every comparison.
    static const bool helpers_started = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)helpers_started;
    std::set<int> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(std::stoi(task.path().filename().string()));
    }
    return ids;
}

ErrorSink RecordedErrors::sink() {
    return [lines = lines_](std::string_view line) {
        const std::lock_guard lock(lines->mutex);
        lines->lines.emplace_back(line);
    };
}

std::vector<std::string> RecordedErrors::lines() const {
    const std::lock_guard lock(lines_->mutex);
    return lines_->lines;
}

}  // namespace hexbuster::sound::testing
