/*
 * Declares the calls that leave the module for the page. Text and asset bytes cross as an address
 * and a length.
 */
#pragma once
// Functions the page supplies to the module (module "env"); game/loader/imports.ts implements them.
#include <cstdint>

// The import name is the argument's exact spelling, so renaming one here breaks the link with the
// page, while the C++ name after it is free to change.
#define HB_IMPORT(name) extern "C" __attribute__((import_module("env"), import_name(#name)))

HB_IMPORT(postAchievement) void page_post_achievement(uint32_t id);
HB_IMPORT(updateScore) void page_update_score(uint32_t score);
HB_IMPORT(endGame) void page_end_game();

HB_IMPORT(hb_log) void page_log(uint32_t level, const char* text, uint32_t length);
HB_IMPORT(hb_decode_image)
void page_decode_image(uint32_t id, const uint8_t* bytes, uint32_t length);
HB_IMPORT(hb_decode_sound)
void page_decode_sound(uint32_t id, const uint8_t* bytes, uint32_t length);
HB_IMPORT(hb_play_sound)
void page_play_sound(uint32_t playback, uint32_t sound, float volume, uint32_t looping);
HB_IMPORT(hb_stop_sound) void page_stop_sound(uint32_t playback);

#undef HB_IMPORT
