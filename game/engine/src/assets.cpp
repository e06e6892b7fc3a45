/*
 * Maps asset paths to small integer ids and tracks each load from request to result. A load
 * appends a slot and hands the embedded bytes to the platform, which reports back through
 * image_decoded, sound_decoded or decode_failed, at once or later. Until a slot is loaded, the
 * lookups return null, so callers poll with their handle. Slots are not removed here, which keeps
 * an id valid as an index.
 */
#include "engine/assets.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/platform.hpp"

namespace engine {

// Path and kind together form the key: repeated requests share one id, while the same path loaded
// as image and as sound gets two.
uint32_t AssetServer::load(std::string_view path, Kind kind) {
    for (uint32_t id = 0; id < slots_.size(); ++id)
        if (slots_[id].path == path && slots_[id].kind == kind) return id;

    const auto id = static_cast<uint32_t>(slots_.size());
    // The slot must exist before decoding starts, because a platform may report the result from
    // inside the decode call.
    slots_.push_back({std::string(path), kind, LoadState::Loading, {}, {}});
    for (const EmbeddedAsset& asset : source_) {
        if (asset.path != path) continue;
        if (kind == Kind::Image)
            platform_->decode_image(*this, id, path, asset.bytes);
        else
            platform_->decode_sound(*this, id, path, asset.bytes);
        return id;
    }
    // A missing path still gets a slot, so later requests find the failed id and do not warn
    // again.
    decode_failed(id, "not in the embedded asset set");
    return id;
}

Handle<Image> AssetServer::load_image(std::string_view path) {
    return {load(path, Kind::Image)};
}

Handle<Sound> AssetServer::load_sound(std::string_view path) {
    return {load(path, Kind::Sound)};
}

const Image* AssetServer::image(Handle<Image> handle) const {
    if (handle.id >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.id];
    // Null covers a load in progress, a failed one and a handle whose slot holds the other kind.
    return slot.kind == Kind::Image && slot.state == LoadState::Loaded ? &slot.image : nullptr;
}

const Sound* AssetServer::sound(Handle<Sound> handle) const {
    if (handle.id >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.id];
    return slot.kind == Kind::Sound && slot.state == LoadState::Loaded ? &slot.sound : nullptr;
}

std::string_view AssetServer::path(uint32_t id) const {
    return id < slots_.size() ? std::string_view(slots_[id].path) : std::string_view();
}

void AssetServer::image_decoded(uint32_t id, Image image) {
    if (id >= slots_.size()) return;  // not a load of ours: nothing to update
    Slot& slot = slots_[id];
    slot.image = image;
    slot.state = LoadState::Loaded;
}

void AssetServer::sound_decoded(uint32_t id, Sound sound) {
    if (id >= slots_.size()) return;  // not a load of ours: nothing to update
    Slot& slot = slots_[id];
    slot.sound = sound;
    slot.state = LoadState::Loaded;
}

void AssetServer::decode_failed(uint32_t id, std::string_view reason) {
    if (id >= slots_.size()) return;  // not a load of ours: nothing to update
    Slot& slot = slots_[id];
    slot.state = LoadState::Failed;
    platform_->log(LogLevel::Warn,
                   "asset \"" + slot.path + "\" failed to load: " + std::string(reason));
}

}  // namespace engine
