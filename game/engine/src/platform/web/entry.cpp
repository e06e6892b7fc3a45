// The module's exports: the page's loader starts the game, drives frames and reports decoded
// assets, ended sounds and keys. Each export checks its state and answers instead of trapping.
#include <memory>
#include <string>

#include "engine/app.hpp"
#include "engine/assets.hpp"
#include "engine/input.hpp"
#include "web_platform.hpp"

#define HB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {
std::unique_ptr<engine::App> game;  // the page's one game, alive until the page goes away
engine::web::WebPlatform* page = nullptr;

engine::AssetServer* assets() {
    return game ? &game->world().resource<engine::AssetServer>() : nullptr;
}
}  // namespace

/// Builds the game and runs its start stages; 1 on success, 0 when it was already started.
HB_EXPORT(hb_start) uint32_t hb_start(uint32_t seed_low, uint32_t seed_high) {
    if (game) return 0;
    auto platform = std::make_unique<engine::web::WebPlatform>();
    page = platform.get();
    game =
        std::make_unique<engine::App>(std::move(platform), (uint64_t{seed_high} << 32) | seed_low);
    build_game(*game);
    game->startup();
    return 1;
}

HB_EXPORT(hb_canvas_width) uint32_t hb_canvas_width() {
    return game ? game->window_settings().width : 0;
}
HB_EXPORT(hb_canvas_height) uint32_t hb_canvas_height() {
    return game ? game->window_settings().height : 0;
}

/// Runs one frame of `delta_ms` real time; returns the encoded draw list (see encode_draw_list),
/// or 0 when the game is not running.
HB_EXPORT(hb_frame) const uint32_t* hb_frame(double delta_ms) {
    if (!game || game->exit_requested()) return nullptr;
    game->update(engine::Duration::from_secs_f64(delta_ms / 1000.0));
    return page->frame().data();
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

HB_EXPORT(hb_key) void hb_key(uint32_t key, uint32_t down) {
    if (!game || key >= engine::key_count) return;
    auto& keyboard = game->world().resource<engine::Keyboard>();
    if (down)
        keyboard.press(static_cast<engine::Key>(key));
    else
        keyboard.release(static_cast<engine::Key>(key));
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
