// The recording decoder on any bytes: it refuses or reads to the end, within the input, without
// a crash, a hang or an allocation per frame; the frame boundaries it passes only grow and end at
// the checksum. An input whose first byte is even gets a valid
// header and checksum around the rest, so the fuzzer reaches the frame decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/recording.hpp"

using hexbuster::replay::Frame;
using hexbuster::replay::RecordingReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size > 0 && data[0] % 2 == 0) {
        std::vector<std::uint8_t> wrapped =
            hexbuster::replay::RecordingWriter(hexbuster::replay::Identity{}, 1).bytes();
        wrapped.resize(hexbuster::replay::header_size);
        wrapped.insert(wrapped.end(), data + 1, data + size);
        const std::uint32_t crc = hexbuster::replay::crc32(wrapped);
        for (int i = 0; i < 4; ++i) wrapped.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
        bytes = std::move(wrapped);
    }
    auto opened = RecordingReader::open(bytes);
    if (!std::holds_alternative<RecordingReader>(opened)) return 0;
    RecordingReader& reader = std::get<RecordingReader>(opened);
    Frame frame;
    std::size_t boundary = 0;
    const auto passed = [&] {
        const auto at = reader.frame_boundary();
        if (!at) return;
        if (*at < boundary || *at < hexbuster::replay::header_size || *at > bytes.size() - 4)
            __builtin_trap();
        boundary = *at;
    };
    passed();
    // 31 frames per byte at most (runs), so this bounds the loop for any input.
    RecordingReader::Next next;
    for (std::size_t frames = 0; (next = reader.next(frame)) == RecordingReader::Next::Frame;
         ++frames) {
        if (frames > 32 * bytes.size()) __builtin_trap();
        if (frame.delta_nanos < 0 || frame.delta_nanos > hexbuster::replay::max_frame_delta_nanos)
            __builtin_trap();
        passed();
    }
    passed();
    if (next == RecordingReader::Next::End && boundary != bytes.size() - 4) __builtin_trap();
    if (next == RecordingReader::Next::Malformed && reader.frame_boundary()) __builtin_trap();
    return 0;
}
