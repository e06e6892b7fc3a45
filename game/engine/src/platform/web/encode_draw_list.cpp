#include <cstdint>
#include <cstring>

#include "web_platform.hpp"

namespace engine::web {
namespace {
uint32_t word(float value) {
    uint32_t bits;  // std::bit_cast is missing from this standard library
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
uint32_t word(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
void push_color(std::vector<uint32_t>& out, Color color) {
    out.insert(out.end(), {word(color.r), word(color.g), word(color.b), word(color.a)});
}
}  // namespace

void encode_draw_list(const DrawList& list, std::vector<uint32_t>& out) {
    out.clear();
    out.push_back(static_cast<uint32_t>(list.items.size()));
    out.push_back(list.has_camera ? 1 : 0);
    push_color(out, list.clear_color);
    for (const DrawList::Item& item : list.items) {
        if (item.kind == DrawList::Item::Kind::Sprite) {
            const DrawSprite& s = list.sprites[item.index];
            out.insert(out.end(),
                       {0u, s.image, word(s.x), word(s.y), word(s.rotation), word(s.scale_x),
                        word(s.scale_y), word(s.width), word(s.height)});
            push_color(out, s.color);
            out.push_back((s.flip_x ? 1u : 0u) | (s.flip_y ? 2u : 0u));
        } else {
            const DrawText& t = list.texts[item.index];
            out.insert(out.end(),
                       {1u, word(t.x), word(t.y), static_cast<uint32_t>(t.sections.size())});
            for (const DrawTextSection& section : t.sections) {
                out.push_back(word(section.font_size));
                push_color(out, section.color);
                out.push_back(word(section.value.data()));
                out.push_back(static_cast<uint32_t>(section.value.size()));
            }
        }
    }
}

}  // namespace engine::web
