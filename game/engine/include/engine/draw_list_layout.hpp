#pragma once
// The draw list as the page reads it from the module's memory: little-endian 32-bit words, floats
// as their IEEE bits, texts as (address, byte length) of UTF-8 in the module's memory. The page's
// decoder takes every offset from this file (the web build turns it into TypeScript), so the writer
// and the reader cannot drift apart. Offsets count words from the start of the part they describe.
#include <cstdint>

namespace engine::draw_list_layout {

// The list: a header, then `item_count` items back to front.
inline constexpr uint32_t item_count = 0;
inline constexpr uint32_t has_camera = 1;   // 0 or 1; without a camera nothing but the clear colour
inline constexpr uint32_t clear_color = 2;  // r, g, b, a in linear RGB
inline constexpr uint32_t header_words = 6;

// Every item starts with its kind.
inline constexpr uint32_t kind = 0;
inline constexpr uint32_t kind_sprite = 0;
inline constexpr uint32_t kind_text = 1;

// A sprite: the picture centred on (x, y), turned, scaled, tinted and flipped.
inline constexpr uint32_t sprite_image = 1;  // asset id
inline constexpr uint32_t sprite_x = 2;
inline constexpr uint32_t sprite_y = 3;
inline constexpr uint32_t sprite_rotation = 4;
inline constexpr uint32_t sprite_scale_x = 5;
inline constexpr uint32_t sprite_scale_y = 6;
inline constexpr uint32_t sprite_width = 7;
inline constexpr uint32_t sprite_height = 8;
inline constexpr uint32_t sprite_color = 9;   // r, g, b, a
inline constexpr uint32_t sprite_flips = 13;  // bit 0: flipped in x, bit 1: flipped in y
inline constexpr uint32_t sprite_words = 14;
inline constexpr uint32_t flip_x_bit = 1;
inline constexpr uint32_t flip_y_bit = 2;

// A text: its top-left corner, then `text_section_count` sections laid out left to right.
inline constexpr uint32_t text_x = 1;
inline constexpr uint32_t text_y = 2;
inline constexpr uint32_t text_section_count = 3;
inline constexpr uint32_t text_words = 4;

inline constexpr uint32_t section_font_size = 0;
inline constexpr uint32_t section_color = 1;  // r, g, b, a
inline constexpr uint32_t section_text_address = 5;
inline constexpr uint32_t section_text_length = 6;
inline constexpr uint32_t section_words = 7;

}  // namespace engine::draw_list_layout
