/*
 * Decodes MP3 data with libmpg123 in feed mode: the library never touches the file and gets only
 * the chunks that feed_next_chunk hands it. open feeds until the format is known, and read goes on
 * from there, feeding whenever the decoder runs dry. Once ended_ is set, read returns 0, and
 * failure_ tells a broken stream from one that simply ran out.
 */
#include "sound/detail/mp3_decoder.hpp"

#include <mpg123.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace hexbuster::sound::detail {
namespace {

Failure decoder_failure(mpg123_handle* handle, const std::string& what) {
    return Failure{what + ": " + mpg123_strerror(handle)};
}

}  // namespace

void Mp3Decoder::HandleDeleter::operator()(mpg123_handle* handle) const {
    mpg123_delete(handle);
}

Outcome<std::unique_ptr<Mp3Decoder>> Mp3Decoder::open(const std::filesystem::path& file) {
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder());

    decoder->file_.reset(std::fopen(file.c_str(), "rb"));
    if (!decoder->file_) {
        return Failure{std::string("cannot open the file: ") + std::strerror(errno)};
    }

    int error = MPG123_OK;
    decoder->handle_.reset(mpg123_new(nullptr, &error));
    if (!decoder->handle_) {
        return Failure{std::string("cannot start the MP3 decoder: ") +
                       mpg123_plain_strerror(error)};
    }
    // The order matters: format_none clears the accepted formats, so format2 leaves float as the
    // only encoding. Its rate of 0 stands for all rates.
    auto* handle = decoder->handle_.get();
    // Float output keeps the gain a plain multiplication; quiet keeps the error output to our one
    // line.
    if (mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_format_none(handle) != MPG123_OK ||
        mpg123_format2(handle, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK ||
        mpg123_open_feed(handle) != MPG123_OK) {
        return decoder_failure(handle, "cannot set up the MP3 decoder");
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    for (;;) {
        const int status = mpg123_getformat(handle, &rate, &channels, &encoding);
        if (status == MPG123_OK) {
            break;
        }
        if (status != MPG123_NEED_MORE) {
            return decoder_failure(handle, "not playable MP3 audio");
        }
        // False without a recorded failure means the file ended before any format was found, as
        // with an empty file.
        if (!decoder->feed_next_chunk()) {
            if (decoder->failure_) {
                return *decoder->failure_;
            }
            return Failure{"no MP3 audio in the file"};
        }
    }
    decoder->format_ = AudioFormat{static_cast<int>(rate), channels};
    return decoder;
}

std::optional<std::size_t> Mp3Decoder::expected_samples() const {
    // The length counts one sample per channel, hence the multiplication: 1000 stereo frames make
    // 2000 samples. Zero or a negative error code means there is no estimate.
    const auto frames = mpg123_length(handle_.get());
    if (frames <= 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels);
}

bool Mp3Decoder::feed_next_chunk() {
    const auto bytes = std::fread(read_buffer_.data(), 1, read_buffer_.size(), file_.get());
    // Zero bytes can mean the end or an error, and only ferror tells them apart. A short last
    // chunk is still fed, and the next call finds the end.
    if (bytes == 0) {
        if (std::ferror(file_.get())) {
            failure_ = Failure{std::string("cannot read the file: ") + std::strerror(errno)};
        }
        return false;
    }
    if (mpg123_feed(handle_.get(), read_buffer_.data(), bytes) != MPG123_OK) {
        failure_ = decoder_failure(handle_.get(), "cannot decode the MP3 data");
        return false;
    }
    return true;
}

std::size_t Mp3Decoder::read(std::span<float> out) {
    std::size_t written = 0;
    while (written < out.size() && !ended_) {
        std::size_t bytes = 0;
        const auto remaining = out.subspan(written);
        const int status =
            mpg123_read(handle_.get(), reinterpret_cast<unsigned char*>(remaining.data()),
                        remaining.size_bytes(), &bytes);
        // Counted before the status is looked at, because a call can deliver samples and still
        // report something other than OK. 8192 bytes are 2048 samples.
        written += bytes / sizeof(float);
        switch (status) {
            case MPG123_OK:
                break;
            case MPG123_NEW_FORMAT: {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(handle_.get(), &rate, &channels, &encoding);
                // A report that repeats the known rate and channels is harmless and decoding goes
                // on. A real change ends the stream, since format_ was fixed in open.
                if (rate != format_.rate || channels != format_.channels) {
                    failure_ = Failure{"the MP3 data changes its audio format mid-stream"};
                    ended_ = true;
                }
                break;
            }
            case MPG123_NEED_MORE:
                // After a successful feed the loop asks the decoder again for the rest of the
                // buffer. At the end of the file failure_ stays empty.
                ended_ = !feed_next_chunk();
                break;
            case MPG123_DONE:
                ended_ = true;
                break;
            default:
                failure_ = decoder_failure(handle_.get(), "cannot decode the MP3 data");
                ended_ = true;
                break;
        }
    }
    return written;
}

}  // namespace hexbuster::sound::detail
