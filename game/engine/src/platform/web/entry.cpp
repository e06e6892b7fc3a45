// The module's exports: the page's loader starts the game (to play it, recorded, or to watch a
// recording), drives frames and reports decoded assets, ended sounds and keys. Each export checks
// its state and answers instead of trapping.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.hpp"
#include "engine/assets.hpp"
#include "engine/draw_list_layout.hpp"
#include "engine/input.hpp"
#include "replay/recorder.hpp"
#include "replay/recording.hpp"
#include "replay/rules_identity.hpp"
#include "web_platform.hpp"

#define HB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using hexbuster::replay::Frame;
using hexbuster::replay::RecordingReader;

/// A recording (or a watched one) stops growing here: hours of play take a few hundred kilobytes.
constexpr std::size_t max_recording_bytes = 16u << 20;
/// Watched frames played in one call at most, so a recording of many empty frames cannot stall
/// the page; the rest follows in later calls.
constexpr int max_watched_frames_per_call = 1000;

std::unique_ptr<engine::App> game;  // the page's one game, alive until the page goes away
engine::web::WebPlatform* page = nullptr;
std::unique_ptr<hexbuster::replay::Recorder> recorder;  // while the game is played
std::vector<uint8_t> exported;                          // hb_recording's answer
std::vector<uint8_t> incoming;                          // hb_alloc's buffer

/// A recording being watched: its frames play as the real time they took passes again.
struct Watch {
    std::vector<uint8_t> bytes;
    std::optional<RecordingReader> reader;
    Frame next;
    bool has_next = false;
    int64_t watched_nanos = 0;  ///< real time since the watch began
    int64_t played_nanos = 0;   ///< recorded time of the frames played so far
};
std::unique_ptr<Watch> watch;

engine::AssetServer* assets() {
    return game ? &game->world().resource<engine::AssetServer>() : nullptr;
}

void start_game(uint64_t seed) {
    auto platform = std::make_unique<engine::web::WebPlatform>();
    page = platform.get();
    game = std::make_unique<engine::App>(std::move(platform), seed);
    build_game(*game);
    game->startup();
}

void read_next_watched(Watch& w) {
    w.has_next = w.reader->next(w.next) == RecordingReader::Next::Frame;
}

}  // namespace

/// Builds the game, runs its start stages and starts recording it; 1 on success, 0 when a game
/// was already started (played or watched).
HB_EXPORT(hb_start) uint32_t hb_start(uint32_t seed_low, uint32_t seed_high) {
    if (game) return 0;
    const uint64_t seed = (uint64_t{seed_high} << 32) | seed_low;
    recorder = std::make_unique<hexbuster::replay::Recorder>(seed, max_recording_bytes);
    start_game(seed);
    return 1;
}

HB_EXPORT(hb_canvas_width) uint32_t hb_canvas_width() {
    return game ? game->window_settings().width : 0;
}
HB_EXPORT(hb_canvas_height) uint32_t hb_canvas_height() {
    return game ? game->window_settings().height : 0;
}

/// Runs one frame of `delta_ms` real time and records it; returns the encoded draw list (see
/// encode_draw_list), or 0 when no game is being played.
HB_EXPORT(hb_frame) const uint32_t* hb_frame(double delta_ms) {
    if (!game || !recorder || game->exit_requested()) return nullptr;
    game->update(recorder->frame(delta_ms));
    return page->frame().data();
}

/// The recording of the game played so far: a little-endian u32 byte length, then the bytes (see
/// replay/recording.hpp); length 0 before hb_start. Valid until the next call into the module.
HB_EXPORT(hb_recording) const uint8_t* hb_recording() {
    const std::vector<uint8_t> bytes = recorder ? recorder->bytes() : std::vector<uint8_t>{};
    exported.resize(4 + bytes.size());
    const auto length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        exported[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    // std::copy, not memcpy: before hb_start the recording is empty and its data() may be null.
    std::copy(bytes.begin(), bytes.end(), exported.begin() + 4);
    return exported.data();
}

/// How many leading bytes of hb_recording's recording (after its length) later frames never change:
/// the bytes before the latest frame token, header included, never the checksum. The page vouches
/// for such a prefix while the game goes on. 0 before hb_start.
HB_EXPORT(hb_recording_settled) uint32_t hb_recording_settled() {
    return recorder ? static_cast<uint32_t>(recorder->settled_size()) : 0;
}

/// This build's rules identity, NUL-terminated lower-case hex.
HB_EXPORT(hb_rules_identity) const char* hb_rules_identity() {
    static const std::string identity(hexbuster::replay::rules_identity());
    return identity.c_str();
}

/// A buffer of `length` bytes for the page to copy a recording into (for hb_watch); 0 when the
/// length is beyond any recording. Replaces the previous one.
HB_EXPORT(hb_alloc) uint8_t* hb_alloc(uint32_t length) {
    if (length > max_recording_bytes) return nullptr;
    incoming.assign(length, 0);
    incoming.reserve(1);  // a pointer even for 0 bytes
    return incoming.data();
}

/// Starts watching the recording in hb_alloc's buffer: 1 started; 0 malformed (or not in that
/// buffer, or a game already started); 2 made by other rules than this build's. The keyboard is
/// ignored while watching.
HB_EXPORT(hb_watch) uint32_t hb_watch(const uint8_t* bytes, uint32_t length) {
    if (game || bytes != incoming.data() || length > incoming.size()) return 0;
    auto w = std::make_unique<Watch>();
    w->bytes = std::move(incoming);
    w->bytes.resize(length);
    incoming = {};
    auto opened = RecordingReader::open(w->bytes);
    if (!std::holds_alternative<RecordingReader>(opened)) return 0;
    // Every frame is checked before the first is shown.
    RecordingReader check = std::get<RecordingReader>(opened);
    if (hexbuster::replay::identity_hex(check.header().rules_identity) !=
        hexbuster::replay::rules_identity())
        return 2;
    Frame frame;
    RecordingReader::Next next;
    while ((next = check.next(frame)) == RecordingReader::Next::Frame) {
    }
    if (next == RecordingReader::Next::Malformed) return 0;

    w->reader.emplace(std::get<RecordingReader>(std::move(opened)));
    read_next_watched(*w);
    watch = std::move(w);
    start_game(watch->reader->header().seed);
    return 1;
}

/// Plays the watched frames that fit into the real time elapsed (`delta_ms` more); returns the
/// draw list like hb_frame, or 0 once the recording is played out (or the game ended).
HB_EXPORT(hb_watch_frame) const uint32_t* hb_watch_frame(double delta_ms) {
    if (!game || !watch || game->exit_requested()) return nullptr;
    if (!watch->has_next) return nullptr;
    const double millis = std::isfinite(delta_ms) ? delta_ms : 0.0;
    // Like a played frame, a long pause counts as at most 250 ms.
    watch->watched_nanos += std::clamp(engine::Duration::from_secs_f64(millis / 1000.0),
                                       engine::Duration{}, engine::App::max_frame_delta)
                                .nanos;
    for (int played = 0; played < max_watched_frames_per_call && watch->has_next &&
                         watch->played_nanos + watch->next.delta_nanos <= watch->watched_nanos;
         ++played) {
        hexbuster::replay::play_frame(*game, watch->next);
        watch->played_nanos += watch->next.delta_nanos;
        if (game->exit_requested()) break;
        read_next_watched(*watch);
    }
    // Before the first recorded frame has run there is nothing to draw yet.
    static const uint32_t nothing_drawn[engine::draw_list_layout::header_words] = {};
    return page->frame().empty() ? nothing_drawn : page->frame().data();
}

/// 0 once the game asked to exit; the page then stops its frame loop.
HB_EXPORT(hb_running) uint32_t hb_running() {
    return game && !game->exit_requested() ? 1 : 0;
}

/// The key codes the engine tracks, separated by '\n', in Key order (the page maps event.code).
HB_EXPORT(hb_key_codes) const char* hb_key_codes() {
    static const std::string codes = [] {
        std::string joined;
        for (std::size_t i = 0; i < engine::key_count; ++i) {
            if (i) joined += '\n';
            joined += engine::key_code(static_cast<engine::Key>(i));
        }
        return joined;
    }();
    return codes.c_str();
}

/// A key went down or up; recorded for the coming frame. Ignored while watching.
HB_EXPORT(hb_key) void hb_key(uint32_t key, uint32_t down) {
    if (!game || !recorder || key >= engine::key_count) return;
    recorder->key(game->world().resource<engine::Keyboard>(), static_cast<engine::Key>(key),
                  down != 0);
}

HB_EXPORT(hb_image_decoded) void hb_image_decoded(uint32_t id, uint32_t width, uint32_t height) {
    if (auto* server = assets()) server->image_decoded(id, {width, height});
}

HB_EXPORT(hb_sound_decoded) void hb_sound_decoded(uint32_t id, float duration_secs) {
    if (auto* server = assets()) server->sound_decoded(id, {duration_secs});
}

HB_EXPORT(hb_decode_failed) void hb_decode_failed(uint32_t id) {
    if (auto* server = assets()) server->decode_failed(id, "the browser could not decode it");
}

HB_EXPORT(hb_sound_ended) void hb_sound_ended(uint32_t playback) {
    if (page) page->sound_ended(playback);
}
