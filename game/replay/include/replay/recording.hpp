#pragma once
// The recording of one game: what the game module writes as it plays and what a replay reads.
// The same code encodes (WebAssembly module, native tests and tools) and decodes (native replay,
// the module's watch mode).
//
// Layout, format version 1 (all multi-byte numbers little-endian):
//
//   offset  size  field
//   0       4     magic "HBRC"
//   4       1     format version, 1
//   5       32    rules identity: the SHA-256 digest of the game's code and assets, raw bytes
//   37      8     seed of the game's random generator, unsigned 64-bit
//   45      ...   frames, as tokens (below), in the order they were played
//   end-4   4     CRC-32 (the one of zlib and PNG) of every byte before it
//
// A frame is what one call of the engine's frame function saw: the real time it covered, clamped
// to 0..250 ms as the engine uses it, in integer nanoseconds, and the key transitions fed to the
// keyboard since the previous frame, in order. Only transitions that change a key's held state
// are recorded (a second "down" of a held key changes nothing in the engine), at most 64 a frame.
//
// A token starts with one byte:
//   bits 0-2  where the frame's delta comes from: 0..6 = the delta in that slot of the recent
//             deltas; 7 = a new delta follows as an unsigned LEB128 varint of the zigzag-coded
//             difference (new delta - slot 0)
//   bit 3     key transitions follow: 1 to 64 bytes (key << 1 | down), key being the engine's key
//             index (engine::Key, below engine::key_count); the last one has bit 7 set
//   bits 4-7  r: r more frames follow with the same delta and no key transitions (a run)
// The recent deltas are seven slots, all one fixed step (16,666,667 ns) at the start; the delta
// a frame uses moves to slot 0 (a new one enters there and pushes the oldest out). Screens repeat
// a handful of frame lengths, so most frames cost a fraction of a byte.
//
// The decoder is strict: it refuses a bad magic, another version, a bad checksum, a delta out of
// range, an overlong or overflowing varint, a key transition that changes nothing or names no key,
// and a token cut short. It allocates nothing per frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hexbuster::replay {

inline constexpr std::uint8_t format_version = 1;
inline constexpr std::size_t identity_size = 32;
inline constexpr std::size_t header_size = 4 + 1 + identity_size + 8;
inline constexpr std::size_t checksum_size = 4;
inline constexpr std::int64_t max_frame_delta_nanos = 250'000'000;
inline constexpr std::size_t max_transitions_per_frame = 64;
inline constexpr std::size_t recent_deltas = 7;

using Identity = std::array<std::uint8_t, identity_size>;

struct KeyTransition {
    std::uint8_t key;  ///< engine::Key as its index
    bool down;

    friend bool operator==(const KeyTransition&, const KeyTransition&) = default;
};

struct Frame {
    std::int64_t delta_nanos = 0;
    std::uint8_t transition_count = 0;
    std::array<KeyTransition, max_transitions_per_frame> transitions{};

    std::span<const KeyTransition> keys() const { return {transitions.data(), transition_count}; }
};

/// Builds a recording frame by frame; frames are encoded as they come.
class RecordingWriter {
  public:
    RecordingWriter(const Identity& rules_identity, std::uint64_t seed);

    /// Appends one frame. The caller keeps the rules of a frame: delta within 0..250 ms, at most
    /// 64 transitions, each changing its key's held state.
    void add_frame(std::int64_t delta_nanos, std::span<const KeyTransition> keys);
    /// The recording so far, checksum included.
    std::vector<std::uint8_t> bytes() const;
    /// Its size so far, without the checksum.
    std::size_t encoded_size() const { return body_.size(); }
    /// How many leading bytes later frames never change: those before the latest token (a run
    /// lengthens that token in place), the header alone before the first frame. A prefix of this
    /// length holds whole frames, so it is what a page can vouch for while the game goes on.
    std::size_t settled_size() const { return last_token_ == 0 ? body_.size() : last_token_; }

  private:
    void use_delta(std::size_t slot);

    std::vector<std::uint8_t> body_;
    std::array<std::int64_t, recent_deltas> recent_;
    std::size_t last_token_ = 0;  ///< where the latest token starts; 0 before the first
};

struct RecordingHeader {
    std::uint8_t format_version;
    Identity rules_identity;
    std::uint64_t seed;
};

/// Reads a recording frame by frame. The bytes must outlive the reader.
class RecordingReader {
  public:
    /// Checks magic, version and checksum; the reason in words when they do not hold.
    static std::variant<RecordingReader, std::string> open(std::span<const std::uint8_t> bytes);

    const RecordingHeader& header() const { return header_; }

    enum class Next : std::uint8_t { Frame, End, Malformed };
    /// The next frame into `frame`; Malformed with error() telling why.
    Next next(Frame& frame);
    const std::string& error() const { return error_; }
    /// When the frames read so far end a token (none owed by a run), the length of the
    /// recording's prefix that holds exactly them, header included: a length the writer's
    /// settled_size() can have answered. Nothing in the middle of a run or after a refusal.
    std::optional<std::size_t> frame_boundary() const;

  private:
    RecordingReader(RecordingHeader header, std::span<const std::uint8_t> frames);
    Next refuse(std::string reason);
    bool read_varint(std::uint64_t& value);

    RecordingHeader header_;
    std::span<const std::uint8_t> frames_;
    std::size_t at_ = 0;
    std::array<std::int64_t, recent_deltas> recent_;
    std::uint32_t run_left_ = 0;  ///< frames still owed by the current token's run
    std::uint64_t held_ = 0;      ///< keys held after the frames read so far, by index
    std::string error_;
};

/// CRC-32 (reflected polynomial 0xEDB88320), as zlib computes it.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

/// Lower-case hex of a rules identity, and back (nothing when `hex` is not 64 hex digits).
std::string identity_hex(const Identity& identity);
std::optional<Identity> identity_from_hex(std::string_view hex);

}  // namespace hexbuster::replay
