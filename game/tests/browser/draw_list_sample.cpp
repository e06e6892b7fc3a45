// A draw list with every kind of item, flattened by the module's own encoder, for the loader's
// decoder to read back (game/loader/drawList.test.ts holds the same values).
#include <cstdint>
#include <vector>

#include "../../engine/src/platform/web/web_platform.hpp"

extern "C" __attribute__((export_name("sample_draw_list"))) const uint32_t* sample_draw_list() {
    using engine::Color;
    using Kind = engine::DrawList::Item::Kind;
    static const engine::DrawList list = [] {
        engine::DrawList l;
        l.clear_color = Color::rgba(0.25f, 0.5f, 0.75f, 1);
        l.has_camera = true;
        l.sprites.push_back(
            {7, -12.5f, 40, 1, 0.5f, 2, 3, 64, 32, Color::rgba(1, 0.5f, 0, 0.25f), true, false});
        l.sprites.push_back({9, 1, 2, 3, -1.5f, 1, 1, 16, 16, Color::white(), false, true});
        l.texts.push_back(
            {-350,
             385,
             0,
             {{"Health: ", 20, Color::white()}, {"5 ♥", 24.5f, Color::rgb(1, 0, 0)}}});
        l.items = {{Kind::Sprite, 1}, {Kind::Text, 0}, {Kind::Sprite, 0}};
        return l;
    }();
    static std::vector<uint32_t> words;
    engine::web::encode_draw_list(list, words);
    return words.data();
}
