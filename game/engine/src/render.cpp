// The frame's draw list: what is visible, back to front. Drawing never changes game state.
#include <algorithm>

#include "engine/app.hpp"
#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/transform.hpp"
#include "engine/visibility.hpp"

namespace engine {
namespace {
// An entity without a Visibility component counts as visible.
bool hidden(World& world, Entity entity) {
    const Visibility* visibility = world.get<Visibility>(entity);
    return visibility && *visibility == Visibility::Hidden;
}
}  // namespace

void App::build_draw_list() {
    draw_list_.clear();
    const auto camera = world_.view<Transform, Camera2d>().single();
    // With no camera the list stays as clear() left it, without sprites, texts or items.
    if (!camera) return;
    const auto& [camera_entity, camera_transform, camera2d] = *camera;
    draw_list_.has_camera = true;
    draw_list_.clear_color = camera2d.clear_color;
    // Only x and y are made relative to the camera; z stays in world units because it serves as
    // the drawing order.
    const Vec3 eye = camera_transform.translation;

    const AssetServer& assets = world_.resource<AssetServer>();
    struct Keyed {
        float z;
        DrawList::Item item;
    };
    std::vector<Keyed> order;

    world_.view<Transform, Sprite>().each([&](Entity entity, Transform& transform, Sprite& sprite) {
        const Image* image = assets.image(sprite.image);
        // The image is needed for the width and height below, so a sprite whose image the server
        // can't give yet is left out of this frame.
        if (image == nullptr || hidden(world_, entity)) return;
        const Vec3 at = transform.translation;
        // The item stores the sprite's index, taken as the size before the push below; swapping
        // the two pushes would make it point one past its sprite.
        order.push_back(
            {at.z,
             {DrawList::Item::Kind::Sprite, static_cast<uint32_t>(draw_list_.sprites.size())}});
        draw_list_.sprites.push_back(
            {sprite.image.id, at.x - eye.x, at.y - eye.y, at.z, transform.rotation.angle_z(),
             transform.scale.x, transform.scale.y, static_cast<float>(image->width),
             static_cast<float>(image->height), sprite.color, sprite.flip_x, sprite.flip_y});
    });
    world_.view<Transform, Text>().each([&](Entity entity, Transform& transform, Text& text) {
        if (hidden(world_, entity)) return;
        const Vec3 at = transform.translation;
        order.push_back(
            {at.z, {DrawList::Item::Kind::Text, static_cast<uint32_t>(draw_list_.texts.size())}});
        DrawText& drawn = draw_list_.texts.emplace_back();
        drawn.x = at.x - eye.x;
        drawn.y = at.y - eye.y;
        drawn.z = at.z;
        for (const TextSection& section : text.sections)
            drawn.sections.push_back({section.value, section.font_size, section.color});
    });

    // Lowest z comes first, so higher items are drawn over it. Stability keeps collection order on
    // equal z: sprite A at 1, sprite B at 0 and text C at 0 come out as B, C, A, with the text
    // over the sprite.
    std::stable_sort(order.begin(), order.end(),
                     [](const Keyed& a, const Keyed& b) { return a.z < b.z; });
    draw_list_.items.reserve(order.size());
    for (const Keyed& keyed : order) draw_list_.items.push_back(keyed.item);
}

}  // namespace engine
