// The game's resources: every asset the game names exists in the embedded set in the right format
// and size, and the four resources start with their initial values.
#include "recources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"
#include "gameplay_fixture.hpp"

namespace {

using engine::Handle;
using engine::LoadState;

// The member pointer lets one loop check every handle of Images against its path and its size in
// pixels.
struct ExpectedImage {
    Handle<engine::Image> Images::*field;
    std::string_view path;
    std::uint32_t width;
    std::uint32_t height;
};

// Looks up each handle through the asset server, so the test covers both the path the game asked
// for and the picture that was decoded from it.
TEST(Recources, EveryImageIsAPngOfItsOwnPixelSize) {
    const ExpectedImage expected[] = {
        {&Images::bullet, "bullet.png", 21, 7},
        {&Images::heart, "heart.png", 20, 17},
        {&Images::aim_helper, "aim_helper.png", 1200, 4},
        {&Images::aim_helper_red, "aim_helper_red.png", 1200, 4},
        {&Images::background, "background.png", 800, 800},
        {&Images::player, "player.png", 49, 43},
        {&Images::riffle, "riffle.png", 40, 40},
        {&Images::shadow, "shadow.png", 820, 820},
        {&Images::reload, "reload.png", 39, 43},
        {&Images::troll_hurt, "enemies/troll_face/hurt.png", 55, 64},
        {&Images::troll_close, "enemies/troll_face/close.png", 53, 64},
        {&Images::troll_far, "enemies/troll_face/far.png", 53, 64},
        {&Images::troll_jumpscare, "enemies/troll_face/jumpscare.png", 53, 64},
        {&Images::monster_main, "enemies/monster_face/main.png", 58, 64},
        {&Images::monster_hurt, "enemies/monster_face/hurt.png", 57, 64},
    };
    gameplay::Game game;
    const auto& assets = game.world().resource<engine::AssetServer>();
    const Images& images = game.world().resource<Images>();
    for (const auto& want : expected) {
        SCOPED_TRACE(want.path);
        // Applies the row's member pointer to the resource, which picks the handle that the row
        // describes.
        const auto handle = images.*want.field;
        EXPECT_EQ(assets.path(handle), want.path);
        // Stops the test if the image is not loaded, since the lines below dereference it.
        ASSERT_EQ(assets.state(handle), LoadState::Loaded);
        EXPECT_EQ(assets.image(handle)->width, want.width);
        EXPECT_EQ(assets.image(handle)->height, want.height);
    }
}

// Like ExpectedImage, but without measures: length and channel count have the same bounds for all
// sounds and are checked in the loop.
struct ExpectedSound {
    Handle<engine::Sound> Sounds::*field;
    std::string_view path;
};

/// The channel count of an Ogg Vorbis stream, from the identification header in its first page.
int vorbis_channels(std::span<const std::uint8_t> bytes) {
    // An Ogg page starts with 27 fixed bytes, the last of which counts the entries of the segment
    // table. This length is checked first, so the reads of the first 4 bytes and of byte 26 stay
    // inside the file.
    constexpr std::size_t page_header = 27;
    if (bytes.size() < page_header || !std::equal(bytes.begin(), bytes.begin() + 4, "OggS"))
        return 0;
    // The table has one byte per segment and the packet follows it. With one segment the packet
    // starts at 27 + 1 = 28.
    const std::size_t packet = page_header + bytes[26];  // after the segment table
    constexpr std::string_view vorbis_id = "\x01vorbis";
    // Twelve bytes of the packet must be there, because the last one read is at offset 11.
    // Anything that is no Vorbis stream gives 0, which no caller takes for stereo.
    if (bytes.size() < packet + 12 ||
        !std::equal(vorbis_id.begin(), vorbis_id.end(), bytes.begin() + packet))
        return 0;
    // The packet type takes 1 byte, the word vorbis 6 and the version 4, so the channel count is
    // at offset 11. With a packet at 28 that is byte 39 of the file.
    return bytes[packet + 11];
}

// Checks each sound twice: the loaded sound must last longer than 50 ms, and the embedded file's
// own header must name two channels.
TEST(Recources, EverySoundIsAStereoOggVorbisStream) {
    const ExpectedSound expected[] = {
        {&Sounds::background, "background.ogg"},
        {&Sounds::gun_shoot, "gun_shoot.ogg"},
        {&Sounds::reload, "reload.ogg"},
        {&Sounds::empty, "empty.ogg"},
        {&Sounds::hurt_1, "hurt_1.ogg"},
        {&Sounds::hurt_2, "hurt_2.ogg"},
        {&Sounds::hurt_3, "hurt_3.ogg"},
        {&Sounds::troll_jumpscare, "enemies/troll_face/jumpscare.ogg"},
        {&Sounds::troll_pre_jumpscare, "enemies/troll_face/pre_jumpscare.ogg"},
        {&Sounds::troll_hurt_1, "enemies/troll_face/hurt_1.ogg"},
        {&Sounds::troll_hurt_2, "enemies/troll_face/hurt_2.ogg"},
        {&Sounds::monster_hurt, "enemies/monster_face/hurt.ogg"},
        {&Sounds::monster_death, "enemies/monster_face/death.ogg"},
    };
    gameplay::Game game;
    const auto& assets = game.world().resource<engine::AssetServer>();
    const Sounds& sounds = game.world().resource<Sounds>();
    const auto embedded = engine::embedded_assets();
    for (const auto& want : expected) {
        SCOPED_TRACE(want.path);
        const auto handle = sounds.*want.field;
        EXPECT_EQ(assets.path(handle), want.path);
        ASSERT_EQ(assets.state(handle), LoadState::Loaded);
        EXPECT_GT(assets.sound(handle)->duration_secs, 0.05f);
        // The handle leads to the loaded sound, not to the file, so the raw bytes are searched by
        // path in the embedded set.
        const auto file = std::find_if(
            embedded.begin(), embedded.end(),
            [&](const engine::EmbeddedAsset& asset) { return asset.path == want.path; });
        // Without this stop, a path that is not embedded would make the next line dereference the
        // end of the set.
        ASSERT_NE(file, embedded.end());
        EXPECT_EQ(vorbis_channels(file->bytes), 2);
    }
}

// Lists the ids in the expected order of requests, which is not the order of the tables above:
// riffle and shadow come after the enemy pictures.
TEST(Recources, ImagesAreRequestedInTheirOrderThenTheSounds) {
    gameplay::Game game;
    const Images& i = game.world().resource<Images>();
    const Sounds& s = game.world().resource<Sounds>();
    // The asset server numbers requests in the order they come.
    const std::uint32_t order[] = {
        i.bullet.id,       i.heart.id,          i.player.id,          i.reload.id,
        i.aim_helper.id,   i.aim_helper_red.id, i.background.id,      i.troll_hurt.id,
        i.troll_close.id,  i.troll_far.id,      i.troll_jumpscare.id, i.monster_main.id,
        i.monster_hurt.id, i.riffle.id,         i.shadow.id,          s.background.id,
        s.gun_shoot.id,    s.reload.id,         s.empty.id,           s.hurt_1.id,
        s.hurt_2.id,       s.hurt_3.id,         s.troll_jumpscare.id, s.troll_pre_jumpscare.id,
        s.troll_hurt_1.id, s.troll_hurt_2.id,   s.monster_hurt.id,    s.monster_death.id,
    };
    // Sorted alone would accept equal ids, as in 1, 2, 2. Together with the check for equal
    // neighbours it means that the ids strictly rise; gaps between them are allowed.
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
    EXPECT_EQ(std::adjacent_find(std::begin(order), std::end(order)), std::end(order));
}

TEST(Recources, TheJumpscareShowsTheClosePicture) {
    const auto embedded = engine::embedded_assets();
    const auto bytes_of = [&](std::string_view path) {
        const auto file =
            std::find_if(embedded.begin(), embedded.end(),
                         [&](const engine::EmbeddedAsset& asset) { return asset.path == path; });
        // A missing file gives an empty vector instead of a failure, so the caller has to rule
        // that out.
        return file == embedded.end()
                   ? std::vector<std::uint8_t>{}
                   : std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end());
    };
    const auto close = bytes_of("enemies/troll_face/close.png");
    // Two missing files would compare as equal, so the first must be shown to have content before
    // the comparison means anything.
    ASSERT_FALSE(close.empty());
    EXPECT_EQ(bytes_of("enemies/troll_face/jumpscare.png"), close);
}

// Reads the two resources from a new game. Not all counters start at zero: the accumulator, the
// spawn ticks and the difficulty start at 1.
TEST(Recources, GlobalAndAppStateStartWithTheirInitialValues) {
    gameplay::Game game;
    const Global& global = game.world().resource<Global>();
    EXPECT_EQ(global.spawn_timer.mode(), engine::TimerMode::Repeating);
    EXPECT_EQ(global.spawn_timer.duration(), engine::Duration::from_millis(1000));
    // An exact comparison of floats: the field must hold the very value of 0.2f, without any
    // rounding from a calculation.
    EXPECT_EQ(global.spawn_rate, 0.2f);
    EXPECT_EQ(global.spawn_accumulator, 1.0f);
    EXPECT_EQ(global.spawn_ticks, 1u);
    EXPECT_EQ(global.score, 0u);
    EXPECT_EQ(global.troll_kills, 0u);
    EXPECT_EQ(global.monster_kills, 0u);
    EXPECT_EQ(global.angry_troll_kills, 0u);
    EXPECT_EQ(global.difficulty, 1);

    const AppState& state = game.world().resource<AppState>();
    EXPECT_FALSE(state.game_over);
    // The end timer runs once and starts with a default duration, while the spawn timer above
    // repeats every 1000 ms.
    EXPECT_EQ(state.end_timer.mode(), engine::TimerMode::Once);
    EXPECT_EQ(state.end_timer.duration(), engine::Duration{});
}

// Builds the game without starting it, so the systems are only registered and none of them runs.
TEST(Recources, TheGameRegistersEverySystemInItsStage) {
    engine::App app(std::make_unique<engine::HeadlessPlatform>());
    build_game(app);
    const auto names = [&](engine::Stage stage) {
        // A multiset ignores the order of registration but keeps duplicates, so a system added
        // twice to a stage makes the comparison fail.
        std::multiset<std::string> found;
        for (const auto& entry : app.schedule().systems(stage)) found.insert(entry.name);
        return found;
    };
    using Set = std::multiset<std::string>;
    EXPECT_EQ(names(engine::Stage::PreStart), Set{"load_recources"});
    EXPECT_EQ(names(engine::Stage::Start), Set{"setup"});
    EXPECT_EQ(names(engine::Stage::Frame), Set{"AppState::handle"});
    // The parentheses around the set are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas between the braces.
    EXPECT_EQ(
        names(engine::Stage::Fixed),
        (Set{"Player::input_check", "Player::handle_state", "Player::update_timer",
             "update_bullet_position", "AimHelper::update_detection", "AimHelper::update_rotation",
             "Enemy::handle_collision", "Enemy::update_position", "Enemy::handle_by_name",
             "Enemy::handle_timer", "Enemy::random_spawn", "Enemy::update_health"}));
}

}  // namespace
