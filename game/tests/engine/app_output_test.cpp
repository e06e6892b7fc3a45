// What an app hands to its platform: the draw list and the sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"

namespace {

using engine::App;
using engine::Commands;
using engine::World;

// A 3 x 2 PNG header (the headless platform reads only the size) and a 0.5 s Ogg Vorbis stream
// of 8000 Hz (identification packet and a last page with granule 4000).
std::vector<uint8_t> png_bytes() {
    // Signature, then an IHDR chunk announcing 13 bytes: big-endian width 3 and height 2, then
    // five bytes of format flags. The data stops there, without checksum or pixels, so it serves
    // only a reader that takes no more than the size.
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
            'R',  0,   0,   0,   3,    0,    0,    0,    2, 8, 6, 0,  0,   0};
}
std::vector<uint8_t> ogg_bytes(uint32_t samples) {
    // First page header, flagged 2 for the start of a stream. Its last two bytes say that one
    // segment of 30 bytes follows, so the packet built below must be exactly that long.
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                 1,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 1, 30};
    // Packet type 1, the "vorbis" tag, a four-byte version, 2 channels and the start of the sample
    // rate, little-endian: 0x40, 0x1f is 0x1f40 = 8000 Hz.
    const uint8_t id[] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x40, 0x1f, 0, 0};
    page.insert(page.end(), std::begin(id), std::end(id));
    // The 16 bytes above plus 14 zeros make the 30 that the page header promises.
    page.resize(page.size() + 14, 0);
    std::vector<uint8_t> last = {'O', 'g', 'g', 'S', 0, 4};
    // The granule position is 64-bit little-endian, so 4000 (0x0fa0) is written as a0, 0f and six
    // zeros. On the last page it is the stream's total sample count, from which the duration
    // follows.
    for (int i = 0; i < 8; ++i) last.push_back(static_cast<uint8_t>(uint64_t{samples} >> (8 * i)));
    // 27 bytes is the fixed length of an Ogg page header; the zero segment count at its end says
    // that the page has no body.
    last.resize(27, 0);
    page.insert(page.end(), last.begin(), last.end());
    return page;
}

const std::vector<uint8_t> png = png_bytes();
const std::vector<uint8_t> ogg = ogg_bytes(4000);
// Globals of one source file are initialised from top to bottom, so the byte vectors must stay
// above this table. "broken.png" deliberately holds Ogg bytes: the file is found, but cannot be
// read as an image.
const engine::EmbeddedAsset source[] = {{"a.png", png}, {"hit.ogg", ogg}, {"broken.png", ogg}};

// The app owns the platform, and the raw pointer only looks at it, so it may be used only while
// `app` is alive.
struct Fixture {
    engine::HeadlessPlatform* platform;
    std::unique_ptr<App> app;
};

// Builds an app on a recording platform and runs its startup. The asset source has to be set
// before startup(), because the setup system passed in may load assets there.
Fixture make_app(engine::System setup) {
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    // Taken before the move below, which leaves the unique_ptr null.
    auto* recorder = platform.get();
    auto app = std::make_unique<App>(std::move(platform));
    app->set_asset_source(source);
    app->add_system(engine::Stage::Start, "setup", setup);
    app->startup();
    return {recorder, std::move(app)};
}

TEST(Assets, DecodeFromTheEmbeddedSetAndReportMissingOrBrokenFiles) {
    auto [platform, app] = make_app([](World&, Commands&) {});
    auto& assets = app->world().resource<engine::AssetServer>();
    const auto image = assets.load_image("a.png");
    // Loading a path a second time gives back the same handle.
    EXPECT_EQ(assets.load_image("a.png"), image);
    ASSERT_NE(assets.image(image), nullptr);
    EXPECT_EQ(assets.image(image)->width, 3u);
    EXPECT_EQ(assets.image(image)->height, 2u);
    // 4000 samples at 8000 Hz are 0.5 s.
    EXPECT_FLOAT_EQ(assets.sound(assets.load_sound("hit.ogg"))->duration_secs, 0.5f);
    // A failed load still returns a handle, and the failure is read from its state. One file is
    // absent from the set and the other has the wrong content; both end up Failed.
    EXPECT_EQ(assets.state(assets.load_image("missing.png")), engine::LoadState::Failed);
    EXPECT_EQ(assets.state(assets.load_image("broken.png")), engine::LoadState::Failed);
    // One line for each of the two failed loads, so the successful loads and the repeated one
    // logged nothing.
    EXPECT_EQ(platform->logs().size(), 2u);
}

// Things are spawned out of depth order (z 5, 1, 9, 3, 2) so that the result can't pass by keeping
// spawn order. The hidden sprite at 9 and the one whose image failed at 3 drop out, which leaves z
// 1, 2 and 5.
TEST(DrawList, HoldsVisibleLoadedThingsBackToFront) {
    auto [platform, app] = make_app([](World& world, Commands& commands) {
        auto& assets = world.resource<engine::AssetServer>();
        const auto picture = assets.load_image("a.png");
        commands.spawn(engine::camera2d_transform(), engine::Camera2d{});
        commands.spawn(engine::Transform::from_xyz(1, 2, 5), engine::Sprite{picture});
        commands.spawn(engine::Transform::from_xyz(0, 0, 1),
                       engine::Sprite{picture, engine::Color::white(0.5f), true});
        commands.spawn(engine::Transform::from_xyz(0, 0, 9), engine::Sprite{picture},
                       engine::Visibility::Hidden);
        commands.spawn(engine::Transform::from_xyz(0, 0, 3),
                       engine::Sprite{assets.load_image("missing.png")});
        commands.spawn(engine::Transform::from_xyz(-10, 20, 2),
                       engine::Text{{{"Score : ", 20, engine::Color::white()},
                                     {"0", 20, engine::Color::white()}}},
                       engine::Visibility::Visible);
    });
    app->update(app->fixed_step());
    const engine::DrawList& list = platform->last_draw_list();
    ASSERT_TRUE(list.has_camera);
    ASSERT_EQ(list.items.size(), 3u);
    using Kind = engine::DrawList::Item::Kind;
    EXPECT_EQ(list.items[0].kind, Kind::Sprite);
    // An item holds only a kind and an index; the kind tells whether the index points into
    // `sprites` or `texts`. Check the kind before following the index.
    EXPECT_EQ(list.sprites[list.items[0].index].z, 1);
    EXPECT_TRUE(list.sprites[list.items[0].index].flip_x);
    EXPECT_EQ(list.sprites[list.items[0].index].color.a, 0.5f);
    EXPECT_EQ(list.items[1].kind, Kind::Text);
    EXPECT_EQ(list.texts[list.items[1].index].sections[0].value, "Score : ");
    // The sprite was spawned without a size, so the width of 3 comes from the loaded image.
    EXPECT_EQ(list.sprites[list.items[2].index].width, 3);
    EXPECT_EQ(list.sprites[list.items[2].index].x, 1);
}

// The sprite is visible and its image loads, so the missing camera is the only reason for the
// empty list.
TEST(DrawList, IsEmptyWithoutACamera) {
    auto [platform, app] = make_app([](World& world, Commands& commands) {
        commands.spawn(engine::Transform{},
                       engine::Sprite{world.resource<engine::AssetServer>().load_image("a.png")});
    });
    app->update(app->fixed_step());
    EXPECT_FALSE(platform->last_draw_list().has_camera);
    EXPECT_TRUE(platform->last_draw_list().items.empty());
}

// The sound lasts 0.5 s, which is 30 fixed steps of 1/60 s. The checks sit on both sides of that
// limit: both players exist after 29 steps, and only the looping one after 30.
TEST(Audio, OneShotPlayersAreRemovedWhenTheirSoundEndsAndLoopsStay) {
    auto [platform, app] = make_app([](World& world, Commands& commands) {
        const auto hit = world.resource<engine::AssetServer>().load_sound("hit.ogg");
        commands.spawn(engine::AudioPlayer{hit, {engine::PlaybackMode::Once, 0.3f}});
        commands.spawn(engine::AudioPlayer{hit, {engine::PlaybackMode::Loop, 0.1f}});
    });
    // Both sounds have reached the platform by the end of startup, before the first update.
    ASSERT_EQ(platform->sounds().size(), 2u);
    EXPECT_EQ(platform->sounds()[0].path, "hit.ogg");
    EXPECT_FLOAT_EQ(platform->sounds()[0].volume, 0.3f);
    EXPECT_FALSE(platform->sounds()[0].looping);
    EXPECT_TRUE(platform->sounds()[1].looping);

    const auto step = app->fixed_step();
    for (int frame = 0; frame < 29; ++frame) app->update(step);  // 0.483 s
    EXPECT_EQ(app->world().view<engine::AudioPlayer>().count(), 2u);
    app->update(step);  // 0.5 s
    EXPECT_EQ(app->world().view<engine::AudioPlayer>().count(), 1u);
    // Two more seconds, four lengths of the sound. The loop must neither lose its player nor be
    // handed to the platform again, so the count of sounds stays at 2.
    for (int frame = 0; frame < 120; ++frame) app->update(step);
    EXPECT_EQ(app->world().view<engine::AudioPlayer>().count(), 1u);
    EXPECT_EQ(platform->sounds().size(), 2u);
}

TEST(Bridge, CallsAreRecordedWithTheStepTheyHappenedIn) {
    auto [platform, app] =
        make_app([](World& world, Commands&) { engine::bridge::post_achievement(world, 1); });
    // Runs once per fixed step and acts on its third run, when the counter reads 2 before the
    // increment. The platform numbers steps from 0 as well, so both calls belong to step 2.
    app->add_system(engine::Stage::Fixed, "third", [](World& world, Commands&) {
        static int step = 0;
        if (step++ == 2) {
            engine::bridge::update_score(world, 42);
            engine::bridge::end_game(world);
        }
    });
    for (int frame = 0; frame < 5; ++frame) app->update(app->fixed_step());
    const auto& calls = platform->bridge_calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, "postAchievement");
    // The achievement is posted during startup, before a fixed step has run, and is recorded under
    // step 0.
    EXPECT_EQ(calls[0].step, 0u);
    EXPECT_EQ(calls[0].arg, 1u);
    EXPECT_EQ(calls[1].call, "updateScore");
    EXPECT_EQ(calls[1].step, 2u);
    EXPECT_EQ(calls[2].call, "endGame");
    // The argument is optional, and a call without one is recorded as empty rather than as 0.
    EXPECT_FALSE(calls[2].arg);
}

TEST(Bridge, TwoAppsInOneProcessEachReachOnlyTheirOwnPlatform) {
    // A game's calls go to the platform of the app owning its world, whichever app was made or
    // run last: a test or a server holding two games must not see one's calls land in the other.
    auto first = make_app([](World& world, Commands&) {
        engine::bridge::post_achievement(world, 1);
        engine::log::info(world, "first");
    });
    auto second = make_app([](World& world, Commands&) {
        engine::bridge::post_achievement(world, 2);
        engine::log::info(world, "second");
    });
    first.app->update(first.app->fixed_step());
    second.app->update(second.app->fixed_step());
    // These calls come from outside a system, with just the world to identify the app. The second
    // app was both made and run last, so routing by the latest app would put 10 among the second
    // platform's calls.
    engine::bridge::update_score(first.app->world(), 10);
    engine::log::warn(first.app->world(), "first again");
    engine::bridge::update_score(second.app->world(), 20);

    const auto calls_of = [](const engine::HeadlessPlatform& platform) {
        std::vector<uint32_t> args;
        // A call without an argument would show up as 0; the calls made here all carry one.
        for (const auto& call : platform.bridge_calls()) args.push_back(call.arg.value_or(0));
        return args;
    };
    const auto lines_of = [](const engine::HeadlessPlatform& platform) {
        std::vector<std::string> lines;
        for (const auto& line : platform.logs()) lines.push_back(line.text);
        return lines;
    };
    EXPECT_EQ(calls_of(*first.platform), (std::vector<uint32_t>{1, 10}));
    EXPECT_EQ(calls_of(*second.platform), (std::vector<uint32_t>{2, 20}));
    EXPECT_EQ(lines_of(*first.platform), (std::vector<std::string>{"first", "first again"}));
    EXPECT_EQ(lines_of(*second.platform), (std::vector<std::string>{"second"}));
}

}  // namespace
