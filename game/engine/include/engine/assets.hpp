#pragma once
// Assets are requested by path from the embedded asset set; a handle is valid at once while the
// platform decodes in the background (PNG by the browser, Ogg Vorbis by Web Audio).
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/embedded_assets.hpp"

namespace engine {

class Platform;

enum class LoadState : uint8_t { Loading, Loaded, Failed };

/// A decoded picture; drawn at its own pixel size.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
};
/// A decoded sound.
struct Sound {
    float duration_secs = 0;
};

/// Cheap copyable reference to an asset that may still be loading.
template <class A>
struct Handle {
    static constexpr uint32_t invalid = UINT32_MAX;
    uint32_t id = invalid;

    bool valid() const { return id != invalid; }
    friend bool operator==(Handle, Handle) = default;
};

/// Resource: loads assets from the embedded set by path (relative to the asset folder, e.g.
/// "enemies/troll_face/far.png"). Loading the same path twice gives the same handle.
class AssetServer {
  public:
    AssetServer(std::span<const EmbeddedAsset> source, Platform& platform)
        : source_(source), platform_(&platform) {}

    Handle<Image> load_image(std::string_view path);
    Handle<Sound> load_sound(std::string_view path);

    LoadState state(uint32_t id) const {
        assert(id < slots_.size());
        return slots_[id].state;
    }
    template <class A>
    LoadState state(Handle<A> handle) const {
        return state(handle.id);
    }
    /// The decoded image, or nullptr while loading or after a failure.
    const Image* image(Handle<Image> handle) const;
    const Sound* sound(Handle<Sound> handle) const;
    /// The path a handle was loaded from ("" for an invalid handle).
    std::string_view path(uint32_t id) const;
    template <class A>
    std::string_view path(Handle<A> handle) const {
        return path(handle.id);
    }

    // Platform side: results of a decode started by the server (unknown ids are ignored).
    void image_decoded(uint32_t id, Image image);
    void sound_decoded(uint32_t id, Sound sound);
    void decode_failed(uint32_t id, std::string_view reason);

  private:
    enum class Kind : uint8_t { Image, Sound };
    struct Slot {
        std::string path;
        Kind kind;
        LoadState state = LoadState::Loading;
        Image image;
        Sound sound;
    };
    uint32_t load(std::string_view path, Kind kind);

    std::span<const EmbeddedAsset> source_;
    Platform* platform_;
    std::vector<Slot> slots_;
};

}  // namespace engine
