/*
 * Flattens a draw list into 32-bit words that a reader outside the module can walk using the
 * offsets in draw_list_layout. A header comes first, then one record per item in list order, with
 * a text's sections directly after its own record. Each record is built in a zeroed array and then
 * appended. Text bytes are not copied, only their address and length, so the draw list's strings
 * must stay alive and unchanged until the words have been read.
 */
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/draw_list_layout.hpp"
#include "web_platform.hpp"

namespace engine::web {
namespace layout = draw_list_layout;
namespace {
// Keeps the float's exact bit pattern rather than converting its value: 1.0f becomes 0x3f800000,
// not 1.
uint32_t word(float value) {
    uint32_t bits;  // std::bit_cast is missing from this standard library
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
// Narrowing to one word loses nothing where pointers have 32 bits, as on wasm32.
uint32_t word(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
// Fills four consecutive words from `at`, so the layout must reserve that many for each color.
template <std::size_t N>
void put_color(std::array<uint32_t, N>& words, uint32_t at, Color color) {
    words[at] = word(color.r);
    words[at + 1] = word(color.g);
    words[at + 2] = word(color.b);
    words[at + 3] = word(color.a);
}
template <std::size_t N>
void append(std::vector<uint32_t>& out, const std::array<uint32_t, N>& words) {
    out.insert(out.end(), words.begin(), words.end());
}
}  // namespace

void encode_draw_list(const DrawList& list, std::vector<uint32_t>& out) {
    // The vector is reused between calls, but appending may move its storage, so fetch its data
    // pointer again after each encoding.
    out.clear();
    std::array<uint32_t, layout::header_words> header{};
    header[layout::item_count] = static_cast<uint32_t>(list.items.size());
    header[layout::has_camera] = list.has_camera ? 1 : 0;
    put_color(header, layout::clear_color, list.clear_color);
    append(out, header);
    for (const DrawList::Item& item : list.items) {
        if (item.kind == DrawList::Item::Kind::Sprite) {
            // item.index counts within the array of the item's own kind, not within the whole
            // list.
            const DrawSprite& s = list.sprites[item.index];
            std::array<uint32_t, layout::sprite_words> sprite{};
            sprite[layout::kind] = layout::kind_sprite;
            // Already an integer id, so it is stored as it is, without word().
            sprite[layout::sprite_image] = s.image;
            sprite[layout::sprite_x] = word(s.x);
            sprite[layout::sprite_y] = word(s.y);
            sprite[layout::sprite_rotation] = word(s.rotation);
            sprite[layout::sprite_scale_x] = word(s.scale_x);
            sprite[layout::sprite_scale_y] = word(s.scale_y);
            sprite[layout::sprite_width] = word(s.width);
            sprite[layout::sprite_height] = word(s.height);
            put_color(sprite, layout::sprite_color, s.color);
            // Both flips share one word: neither gives 0, both give the two bits combined.
            sprite[layout::sprite_flips] =
                (s.flip_x ? layout::flip_x_bit : 0u) | (s.flip_y ? layout::flip_y_bit : 0u);
            append(out, sprite);
        } else {
            const DrawText& t = list.texts[item.index];
            std::array<uint32_t, layout::text_words> text{};
            text[layout::kind] = layout::kind_text;
            text[layout::text_x] = word(t.x);
            text[layout::text_y] = word(t.y);
            // Text records vary in length, so a reader needs this count to find the next item: a
            // text with two sections takes text_words + 2 * section_words.
            text[layout::text_section_count] = static_cast<uint32_t>(t.sections.size());
            append(out, text);
            for (const DrawTextSection& s : t.sections) {
                std::array<uint32_t, layout::section_words> section{};
                section[layout::section_font_size] = word(s.font_size);
                put_color(section, layout::section_color, s.color);
                section[layout::section_text_address] = word(s.value.data());
                // The length is in bytes, not characters, and the reader must rely on it instead
                // of looking for a terminator.
                section[layout::section_text_length] = static_cast<uint32_t>(s.value.size());
                append(out, section);
            }
        }
    }
}

}  // namespace engine::web
