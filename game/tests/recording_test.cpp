// The recording format: what is written reads back frame for frame, and the decoder refuses every
// kind of damage with a reason instead of reading past it.
#include "replay/recording.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "gameplay_fixture.hpp"

namespace {

using hexbuster::replay::Frame;
using hexbuster::replay::Identity;
using hexbuster::replay::KeyTransition;
using hexbuster::replay::RecordingReader;
using hexbuster::replay::RecordingWriter;
using Bytes = std::vector<std::uint8_t>;

// Its eight bytes all differ, so a header that stored them in the wrong order would read back as
// another number.
constexpr std::uint64_t seed = 0x0123456789ABCDEFull;

// Fills the identity with multiples of 7 cut to a byte: 0, 7, 14 and so on. As 7 is odd, no value
// repeats within 256 bytes, so a shifted or swapped byte shows when identities are compared.
Identity some_identity() {
    Identity identity{};
    for (std::size_t i = 0; i < identity.size(); ++i)
        identity[i] = static_cast<std::uint8_t>(i * 7);
    return identity;
}

// One frame as it is handed to the writer: its length in nanoseconds and its key changes in order.
// The same values are later compared with what was read back.
struct Written {
    std::int64_t delta;
    std::vector<KeyTransition> keys;
};

/// Frames as a page produces them: runs of one or two screen lengths, odd long and short ones,
/// key presses and releases that always change the key's state.
std::vector<Written> plausible_frames(std::uint32_t count) {
    // A fixed seed, used with % instead of a library distribution, gives the same frames on every
    // run.
    std::mt19937 random(5);
    std::vector<Written> frames;
    // One bit for each key that is down, kept from frame to frame; this needs key numbers below
    // 64.
    std::uint64_t held = 0;
    const std::int64_t screen[] = {16'666'667, 16'700'000, 16'600'000};
    for (std::uint32_t i = 0; i < count; ++i) {
        Written frame;
        const auto pick = random() % 100;
        // Picks 0 to 89 take one of the first two lengths, 90 to 94 the third, 95 to 97 a random
        // length and 98 or 99 a length of zero. The modulus is one above 250,000,000, so exactly
        // 250 ms can come up too.
        frame.delta = pick < 90   ? screen[random() % 2]
                      : pick < 95 ? screen[2]
                      : pick < 98 ? static_cast<std::int64_t>(random() % 250'000'001)
                                  : 0;
        if (random() % 10 == 0) {
            const auto transitions = 1 + random() % 4;
            for (std::uint32_t k = 0; k < transitions; ++k) {
                const auto key = static_cast<std::uint8_t>(random() % engine::key_count);
                // The new state is the opposite of the held bit, which is then flipped at once. A
                // key drawn twice in one frame goes down and then up again, so the decoder's rule
                // that a transition must change something holds.
                const bool down = !(held >> key & 1);
                held ^= std::uint64_t{1} << key;
                frame.keys.push_back({key, down});
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

Bytes encode(const std::vector<Written>& frames) {
    RecordingWriter writer(some_identity(), seed);
    for (const Written& frame : frames) writer.add_frame(frame.delta, frame.keys);
    return writer.bytes();
}

/// The header, then `body` as the frame data, then a correct checksum.
Bytes with_frame_data(const Bytes& body) {
    // A writer without frames gives the header and a checksum; the resize drops that checksum so
    // that the body can follow the header directly.
    Bytes bytes = RecordingWriter(some_identity(), seed).bytes();
    bytes.resize(hexbuster::replay::header_size);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // The checksum covers header and body and is appended lowest byte first: 0x11223344 becomes 44
    // 33 22 11. Because it is correct, a refusal comes from the frame data and not from the
    // checksum.
    const std::uint32_t crc = hexbuster::replay::crc32(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return bytes;
}

/// Reads every frame; the decoder's refusal, or "" when all frames were read.
std::string read_all(const Bytes& bytes, std::vector<Frame>* frames = nullptr) {
    auto opened = RecordingReader::open(bytes);
    // A recording can be refused here, before any frame is read, or later by next(); callers get
    // the reason the same way.
    if (auto* reason = std::get_if<std::string>(&opened)) return *reason;
    RecordingReader& reader = std::get<RecordingReader>(opened);
    Frame frame;
    for (;;) {
        switch (reader.next(frame)) {
            case RecordingReader::Next::End:
                return "";
            case RecordingReader::Next::Malformed:
                return reader.error();
            case RecordingReader::Next::Frame:
                // Frames are stored as they come, so those read before a malformed one stay in the
                // caller's vector even when a reason is returned.
                if (frames) frames->push_back(frame);
        }
    }
}

TEST(Recording, ReadsBackEveryFrameWithItsDeltaAndKeys) {
    const auto written = plausible_frames(20'000);
    const Bytes bytes = encode(written);
    std::vector<Frame> read;
    // An early refusal stops the test here with its reason, and the size check below keeps the
    // loop from indexing past the written frames.
    ASSERT_EQ(read_all(bytes, &read), "");
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].delta_nanos, written[i].delta);
        EXPECT_EQ(std::vector<KeyTransition>(read[i].keys().begin(), read[i].keys().end()),
                  written[i].keys);
    }
    // Mostly one screen length with few keys: well under two bytes a frame.
    EXPECT_LT(bytes.size(), written.size() * 2);
}

TEST(Recording, ASettledPrefixNeverChangesAndHoldsExactlyTheFramesBeforeTheLatestToken) {
    // Plausible frames include runs (the latest token lengthened in place) and frames with keys.
    const auto written = plausible_frames(3000);
    RecordingWriter writer(some_identity(), seed);
    struct Settled {
        std::size_t length;
        std::size_t frames;  ///< written before it
    };
    std::vector<Settled> settled{{writer.settled_size(), 0}};
    for (std::size_t i = 0; i < written.size(); ++i) {
        writer.add_frame(written[i].delta, written[i].keys);
        // A frame that started a token settled every frame before it.
        if (writer.settled_size() != settled.back().length)
            settled.push_back({writer.settled_size(), i});
    }
    const Bytes full = writer.bytes();
    ASSERT_GT(settled.size(), 100u);
    EXPECT_EQ(settled.front().length, hexbuster::replay::header_size);

    // The reader reaches a frame boundary at every settled length, after exactly those frames.
    auto reader = std::get<RecordingReader>(RecordingReader::open(full));
    std::vector<Settled> boundaries;
    Frame frame;
    std::size_t frames = 0;
    do {
        if (const auto boundary = reader.frame_boundary())
            boundaries.push_back({*boundary, frames});
        ++frames;
    } while (reader.next(frame) == RecordingReader::Next::Frame);
    for (const Settled& s : settled) {
        SCOPED_TRACE(s.length);
        const auto found = std::find_if(boundaries.begin(), boundaries.end(),
                                        [&](const Settled& b) { return b.length == s.length; });
        ASSERT_NE(found, boundaries.end());
        EXPECT_EQ(found->frames, s.frames);
    }
    // The last boundary is the end of the frames, never the checksum.
    EXPECT_EQ(boundaries.back().length, full.size() - 4);

    // A settled prefix with a checksum of its own is a recording of exactly its frames, as they
    // were written: later frames did not change its bytes.
    for (const Settled& s : {settled[settled.size() / 3], settled[settled.size() / 2]}) {
        SCOPED_TRACE(s.length);
        std::vector<Frame> read;
        ASSERT_EQ(
            read_all(with_frame_data(Bytes(full.begin() + hexbuster::replay::header_size,
                                           full.begin() + static_cast<std::ptrdiff_t>(s.length))),
                     &read),
            "");
        ASSERT_EQ(read.size(), s.frames);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].delta_nanos, written[i].delta);
    }
}

// 3600 equal frames are a minute at 60 Hz. Beyond the header and the 4 checksum bytes they must
// take less than 3600 / 15 = 240 bytes, which only works if one byte can stand for a run of
// frames.
TEST(Recording, AnEvenScreenCostsAFractionOfAByteAFrame) {
    const Bytes bytes = encode(std::vector<Written>(3600, Written{16'666'667, {}}));
    EXPECT_LT(bytes.size(), hexbuster::replay::header_size + 4 + 3600 / 15);
}

// A recording without frames is still valid, so the header can be tested alone. The identity also
// has to survive the way to hex text and back.
TEST(Recording, TheHeaderCarriesVersionIdentityAndSeed) {
    auto opened = RecordingReader::open(encode({}));
    ASSERT_TRUE(std::holds_alternative<RecordingReader>(opened));
    const auto& header = std::get<RecordingReader>(opened).header();
    EXPECT_EQ(header.format_version, 1);
    EXPECT_EQ(header.rules_identity, some_identity());
    EXPECT_EQ(header.seed, seed);
    EXPECT_EQ(hexbuster::replay::identity_from_hex(
                  hexbuster::replay::identity_hex(header.rules_identity)),
              some_identity());
}

// A damaged recording and a fragment of the reason expected for it; the name becomes part of the
// test's name.
struct Damage {
    const char* name;
    Bytes recording;
    const char* reason;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.name;
}

Bytes flipped(Bytes bytes, std::size_t at) {
    // The exclusive or flips a single bit, and at() throws if the position lies outside the
    // recording.
    bytes.at(at) ^= 0x10;
    return bytes;
}
Bytes cut(Bytes bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}
// Replaces the checksum after changing the version byte; with the old one the recording would be
// refused for its checksum before the version mattered.
Bytes changed_version() {
    Bytes bytes = cut(encode({}), 4);
    bytes[4] = 2;
    const std::uint32_t crc = hexbuster::replay::crc32(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return bytes;
}

class Damaged : public testing::TestWithParam<Damage> {};

// Damage that was accepted gives an empty refusal, which contains none of the expected fragments
// and so fails too.
TEST_P(Damaged, IsRefusedWithAReason) {
    const std::string refusal = read_all(GetParam().recording);
    EXPECT_NE(refusal.find(GetParam().reason), std::string::npos) << refusal;
}

// Key bytes: (key << 1 | down), bit 7 on the frame's last one.
constexpr std::uint8_t space_down = static_cast<std::uint8_t>(engine::Key::Space) << 1 | 1;
constexpr std::uint8_t space_up = static_cast<std::uint8_t>(engine::Key::Space) << 1;
constexpr std::uint8_t last = 0x80;
// These two go into a frame's first byte: the first announces a delta as a varint, the second
// announces key bytes.
constexpr std::uint8_t new_delta = 7;
constexpr std::uint8_t with_keys = 8;

// Presses and releases alternate, starting with a press, so each one changes the key's state and
// only the 65th breaks a rule. No byte carries the end mark.
Bytes sixty_five_transitions() {
    Bytes body{with_keys};
    for (int i = 0; i < 65; ++i) body.push_back(i % 2 == 0 ? space_down : space_up);
    return with_frame_data(body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Damaged,
    testing::Values(
        Damage{"Empty", {}, "shorter than its header"},
        Damage{"NotARecording", Bytes(60, 'x'), "not a game recording"},
        Damage{"OtherVersion", changed_version(), "format version 2"},
        Damage{"AFlippedByte", flipped(encode(plausible_frames(500)), 300), "checksum"},
        Damage{"CutShort", cut(encode(plausible_frames(500)), 7), "checksum"},
        // zigzag(250 ms + 1 ns - one step) and zigzag(-1 ns - one step).
        Damage{"DeltaBeyond250ms", with_frame_data({new_delta, 0xAC, 0x89, 0xC3, 0xDE, 0x01}),
               "out of range"},
        Damage{"DeltaBelowZero", with_frame_data({new_delta, 0xD7, 0xC0, 0xF2, 0x0F}),
               "out of range"},
        Damage{"OverlongVarint", with_frame_data({new_delta, 0x80, 0x00}), "overlong"},
        Damage{"VarintPast64Bits",
               with_frame_data({new_delta, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                0x7F}),
               "overlong"},
        Damage{"VarintCutShort", with_frame_data({new_delta, 0x80}), "cut short"},
        Damage{"NoTransitions", with_frame_data({with_keys}), "cut short"},
        Damage{"TooManyTransitions", sixty_five_transitions(), "more than 64 key transitions"},
        Damage{"TransitionsCutShort", with_frame_data({with_keys, space_down}), "cut short"},
        Damage{"KeyBeyondTheKnownOnes",
               with_frame_data({with_keys,
                                static_cast<std::uint8_t>(engine::key_count << 1 | 1 | last)}),
               "names no key"},
        Damage{"ReleaseOfAKeyNotHeld", with_frame_data({with_keys, space_up | last}),
               "changes nothing"},
        Damage{"SecondPressOfAHeldKey", with_frame_data({with_keys, space_down, space_down | last}),
               "changes nothing"}),
    gameplay::case_name);

TEST(Recording, AnyCutOfAGoodRecordingIsRefusedOrReadsToItsEnd) {
    // Every prefix with a fixed checksum: the decoder ends, refuses, or reads fewer frames, never
    // more than the frame data holds.
    const Bytes full = encode(plausible_frames(300));
    // Only the frame data is cut; the header and the 4 checksum bytes are left out here and made
    // anew for each prefix.
    const Bytes body(full.begin() + hexbuster::replay::header_size, full.end() - 4);
    for (std::size_t size = 0; size <= body.size(); ++size) {
        std::vector<Frame> frames;
        // The answer is ignored on purpose: a cut between two frames reads to its end, while a cut
        // inside one is refused. The frames collected up to that point count in both cases.
        read_all(with_frame_data(Bytes(body.begin(), body.begin() + size)), &frames);
        EXPECT_LE(frames.size(), 300u);
    }
}

}  // namespace
