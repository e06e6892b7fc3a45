/*
 * Encodes and decodes recordings: a header, then the frames as tokens, then a CRC-32 over
 * everything before it. Writer and reader each keep a list of recent frame lengths that starts out
 * equal and goes through the same moves, so a token can name a length by its slot. A change to how
 * one side updates the list must be made on the other as well, or later frames decode to wrong
 * lengths. The reader verifies header and checksum once in open, then decodes a frame per call of
 * next.
 */
#include "replay/recording.hpp"

#include <algorithm>
#include <cstring>

#include "engine/input.hpp"

namespace hexbuster::replay {
namespace {

constexpr std::array<std::uint8_t, 4> magic = {'H', 'B', 'R', 'C'};
constexpr std::int64_t one_step_nanos = 16'666'667;
// A token is one byte: bits 0-2 hold a slot or new_delta, bit 3 tells that keys follow, and bits
// 4-7 count the further frames of the same length. So 0x32 is slot 2 without keys, played once and
// repeated three times.
constexpr std::uint8_t slot_bits = 7;
constexpr std::uint8_t new_delta = 7;
constexpr std::uint8_t keys_follow = 1u << 3;
constexpr std::uint32_t max_run = 15;
constexpr int run_shift = 4;
constexpr std::uint8_t last_transition = 0x80;

static_assert(engine::key_count <= 64, "held keys are tracked in 64 bits");
static_assert(engine::key_count < 64, "a transition is (key << 1 | down) in seven bits");

using Recent = std::array<std::int64_t, recent_deltas>;
constexpr Recent starting_deltas = [] {
    Recent deltas{};
    deltas.fill(one_step_nanos);
    return deltas;
}();

// Folds the sign into the lowest bit, so small differences either way give short varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

void put_varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        // The cast keeps the low eight bits, and the top one of these is set to say that more
        // follows: 300 is written as 0xAC 0x02.
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

void put_le(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
std::uint64_t get_le(std::span<const std::uint8_t> in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t{in[static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

/// Moves slot `slot` to the front, the others keeping their order.
void move_to_front(Recent& recent, std::size_t slot) {
    std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(slot),
                recent.begin() + static_cast<std::ptrdiff_t>(slot) + 1);
}
void push_front(Recent& recent, std::int64_t delta) {
    // The oldest length drops out. Copying from the back is needed because the ranges overlap;
    // from the front, the first entry would spread over the whole list.
    std::copy_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = delta;
}

// The effect of each byte value under the reflected CRC-32 polynomial, worked out once so that
// crc32 takes a byte per step instead of a bit.
const std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) c = crc_table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string identity_hex(const Identity& identity) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(identity.size() * 2);
    for (const std::uint8_t byte : identity) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// Accepts just what identity_hex writes: the exact length and lower-case digits. Upper-case digits
// give nothing.
std::optional<Identity> identity_from_hex(std::string_view hex) {
    if (hex.size() != identity_size * 2) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    Identity identity{};
    for (std::size_t i = 0; i < identity_size; ++i) {
        const int high = nibble(hex[2 * i]);
        const int low = nibble(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        identity[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return identity;
}

// ---- writing ---------------------------------------------------------------------------------

RecordingWriter::RecordingWriter(const Identity& rules_identity, std::uint64_t seed)
    : recent_(starting_deltas) {
    // The order of these fields fixes the offsets open reads from: the version at byte 4, the
    // identity from byte 5, the seed right behind it.
    body_.reserve(header_size + 1024);
    body_.insert(body_.end(), magic.begin(), magic.end());
    body_.push_back(format_version);
    body_.insert(body_.end(), rules_identity.begin(), rules_identity.end());
    put_le(body_, seed, 8);
}

// Relies on recent_[0] being the length of the latest frame. last_token_ is an offset into body_,
// and 0 can stand for "no token yet" because the header comes first. Three opening frames of
// 16'666'667 ns without keys take one byte, which goes from 0x00 to 0x10 to 0x20.
void RecordingWriter::add_frame(std::int64_t delta_nanos, std::span<const KeyTransition> keys) {
    // A frame like the one before, without keys, lengthens the latest token's run.
    if (keys.empty() && last_token_ != 0 && delta_nanos == recent_[0] &&
        (body_[last_token_] >> run_shift) < max_run) {
        // The token may have keys of its own: they belong to its first frame, so frames without
        // keys can still join the run.
        body_[last_token_] = static_cast<std::uint8_t>(body_[last_token_] + (1u << run_shift));
        return;
    }
    last_token_ = body_.size();
    const auto slot = static_cast<std::size_t>(
        std::find(recent_.begin(), recent_.end(), delta_nanos) - recent_.begin());
    std::uint8_t token = slot < recent_.size() ? static_cast<std::uint8_t>(slot) : new_delta;
    if (!keys.empty()) token |= keys_follow;
    body_.push_back(token);
    if (slot < recent_.size()) {
        move_to_front(recent_, slot);
    } else {
        // The difference is taken from the previous frame's length, so it must be written before
        // push_front replaces that. Going from 17 ms to 16 ms gives -1'000'000, zigzag 1'999'999,
        // three bytes.
        put_varint(body_, zigzag(delta_nanos - recent_[0]));
        push_front(recent_, delta_nanos);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool last = i + 1 == keys.size();
        // Key 5 pressed, as the last transition of its frame, gives 5 << 1 | 1 | 0x80 = 0x8B.
        body_.push_back(static_cast<std::uint8_t>(keys[i].key << 1 | (keys[i].down ? 1 : 0) |
                                                  (last ? last_transition : 0)));
    }
}

std::vector<std::uint8_t> RecordingWriter::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(body_.size() + checksum_size);
    // The checksum is appended to a copy, so the writer can go on adding frames afterwards.
    out = body_;
    put_le(out, crc32(body_), 4);
    return out;
}

// ---- reading ---------------------------------------------------------------------------------

std::variant<RecordingReader, std::string> RecordingReader::open(
    std::span<const std::uint8_t> bytes) {
    // Comes first because the fixed offsets read below need at least this many bytes.
    if (bytes.size() < header_size + checksum_size)
        return std::string("the recording is shorter than its header");
    if (!std::equal(magic.begin(), magic.end(), bytes.begin()))
        return std::string("this is not a game recording");
    RecordingHeader header{};
    // Looked at before the checksum, so a recording of another format is reported as such and not
    // as damaged.
    header.format_version = bytes[4];
    if (header.format_version != format_version)
        return "the recording has format version " + std::to_string(header.format_version) +
               ", this build reads version " + std::to_string(format_version);
    const std::size_t body_size = bytes.size() - checksum_size;
    if (crc32(bytes.first(body_size)) != get_le(bytes.subspan(body_size), 4))
        return std::string("the recording is damaged (its checksum does not match)");
    std::copy_n(bytes.begin() + 5, identity_size, header.rules_identity.begin());
    header.seed = get_le(bytes.subspan(5 + identity_size), 8);
    return RecordingReader(header, bytes.subspan(header_size, body_size - header_size));
}

RecordingReader::RecordingReader(RecordingHeader header, std::span<const std::uint8_t> frames)
    : header_(header), frames_(frames), recent_(starting_deltas) {}

RecordingReader::Next RecordingReader::refuse(std::string reason) {
    // The message takes at_ before it is reset below. From then on the stored error makes next
    // answer Malformed and frame_boundary answer nothing.
    error_ = "the recording is malformed: " + std::move(reason) + " (frame data byte " +
             std::to_string(at_) + ")";
    frames_ = {};
    at_ = 0;
    run_left_ = 0;
    return Next::Malformed;
}

// Reads seven bits per byte, lowest first. False means the data ended early, the value exceeds 64
// bits or it has a needless zero at its end; so a value has a single accepted encoding.
bool RecordingReader::read_varint(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at_ >= frames_.size()) return false;
        const std::uint8_t byte = frames_[at_++];
        // The tenth byte may carry only the top bit of 64.
        if (shift == 63 && byte > 1) return false;
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) return byte != 0 || shift == 0;  // no overlong zero tail
    }
    return false;
}

std::optional<std::size_t> RecordingReader::frame_boundary() const {
    // Frames within a run share one token, so no byte position lies between them.
    if (run_left_ > 0 || !error_.empty()) return std::nullopt;
    // at_ counts from the end of the header; the sum is a length of the recording without its
    // checksum.
    return header_size + at_;
}

RecordingReader::Next RecordingReader::next(Frame& frame) {
    frame.transition_count = 0;
    // The rest of a run reads no bytes: the length is still at the front of recent_, and only the
    // token's first frame can have keys.
    if (run_left_ > 0) {
        --run_left_;
        frame.delta_nanos = recent_[0];
        return Next::Frame;
    }
    // Has to come before the test for the end: refuse leaves the frame data empty, which would
    // otherwise look like a proper end.
    if (!error_.empty()) return Next::Malformed;
    if (at_ == frames_.size()) return Next::End;

    const std::uint8_t token = frames_[at_++];
    const std::uint8_t source = token & slot_bits;
    if (source == new_delta) {
        std::uint64_t coded = 0;
        if (!read_varint(coded)) return refuse("a frame length is cut short or overlong");
        const std::int64_t difference = unzigzag(coded);
        // Both deltas lie in 0..250 ms, so a valid difference does too; checked before adding.
        if (difference < -max_frame_delta_nanos || difference > max_frame_delta_nanos)
            return refuse("a frame length is out of range");
        const std::int64_t delta = recent_[0] + difference;
        if (delta < 0 || delta > max_frame_delta_nanos)
            return refuse("a frame length is out of range");
        push_front(recent_, delta);
    } else {
        move_to_front(recent_, source);
    }
    frame.delta_nanos = recent_[0];

    if (token & keys_follow) {
        std::uint8_t count = 0;
        for (bool last = false; !last; ++count) {
            // Tested before the write below, so the index stays within frame.transitions.
            if (count == max_transitions_per_frame)
                return refuse("a frame has more than 64 key transitions");
            if (at_ >= frames_.size()) return refuse("key transitions are cut short");
            const std::uint8_t coded = frames_[at_++];
            last = coded & last_transition;
            const auto key = static_cast<std::uint8_t>((coded & ~last_transition) >> 1);
            const bool down = coded & 1;
            // Must precede the shift: a key below engine::key_count fits the 64 bits of held_.
            if (key >= engine::key_count) return refuse("a key transition names no key");
            const std::uint64_t bit = std::uint64_t{1} << key;
            // held_ carries over from frame to frame, so a press of a held key or a release of a
            // free one is refused even when the earlier transition lies many frames back. Past
            // this test, flipping the bit gives the new state.
            if (((held_ & bit) != 0) == down) return refuse("a key transition changes nothing");
            held_ ^= bit;
            frame.transitions[count] = {key, down};
        }
        // Set only when all transitions are read, so a refused frame reports none.
        frame.transition_count = count;
    }
    // Counts the frames still to come after this one: 2 in the token means three frames in all.
    run_left_ = static_cast<std::uint32_t>(token >> run_shift);
    return Next::Frame;
}

}  // namespace hexbuster::replay
