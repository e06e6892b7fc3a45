#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/outcome.hpp"
#include "sound/detail/sample_source.hpp"

struct mpg123_handle_struct;

namespace hexbuster::sound::detail {

struct AudioFormat {
    int rate = 0;
    int channels = 0;
};

// Decodes an MP3 file into float samples, reading it through a fixed 8192-byte buffer.
class Mp3Decoder final : public SampleSource {
  public:
    static constexpr std::size_t read_buffer_bytes = 8192;

    // Opens the file and reads until the stream's format is known.
    static Outcome<std::unique_ptr<Mp3Decoder>> open(const std::filesystem::path& file);

    [[nodiscard]] AudioFormat format() const { return format_; }

    // The decoder's estimate of the track's length in samples (all channels), when it has one.
    [[nodiscard]] std::optional<std::size_t> expected_samples() const;

    std::size_t read(std::span<float> out) override;
    [[nodiscard]] std::optional<Failure> failure() const override { return failure_; }

  private:
    struct HandleDeleter {
        void operator()(mpg123_handle_struct* handle) const;
    };
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    Mp3Decoder() = default;

    // Hands the next chunk of the file to the decoder; false at the end of the file or on a read
    // error (recorded in failure_).
    bool feed_next_chunk();

    std::unique_ptr<mpg123_handle_struct, HandleDeleter> handle_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<unsigned char> read_buffer_ = std::vector<unsigned char>(read_buffer_bytes);
    AudioFormat format_;
    bool ended_ = false;
    std::optional<Failure> failure_;
};

}  // namespace hexbuster::sound::detail
