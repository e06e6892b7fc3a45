// The scene every game starts with: twelve entities exactly as laid out, and achievement 1 posted.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "aim_helper_plugin.hpp"
#include "engine/engine.hpp"
#include "gameplay_fixture.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"
#include "sim_process.hpp"

namespace {

using engine::Color;
using engine::Entity;
using engine::Visibility;

// The turn is 60 degrees, kept in float because expect_at compares rotations exactly. An angle
// worked out in double and narrowed afterwards could differ in its last bit and fail the
// comparison.
constexpr float pi_3 = engine::math::pi / 3.0f;

/// The game's markers an entity carries, by name.
std::set<std::string> markers(engine::World& world, Entity entity) {
    // A set makes the order of the checks below irrelevant, and comparing whole sets catches a
    // surplus marker as well as a missing one.
    std::set<std::string> found;
    // The typed null pointer serves to deduce M and is never dereferenced. A new marker needs a
    // line below, otherwise an entity carrying it still compares equal to a table row that leaves
    // it out.
    const auto note = [&]<class M>(const char* name, M*) {
        if (world.has<M>(entity)) found.insert(name);
    };
    note("Player", static_cast<Player*>(nullptr));
    note("AimHelper", static_cast<AimHelper*>(nullptr));
    note("HealthCount", static_cast<HealthCount*>(nullptr));
    note("BulletCount", static_cast<BulletCount*>(nullptr));
    note("GlobalScoreText", static_cast<GlobalScoreText*>(nullptr));
    note("RiffleModeEnabled", static_cast<RiffleModeEnabled*>(nullptr));
    note("RiffleModeDisabled", static_cast<RiffleModeDisabled*>(nullptr));
    note("RiffleMode", static_cast<RiffleMode*>(nullptr));
    return found;
}

// An empty result means that the entity has no Visibility component at all, which the tests keep
// apart from a component set to Visible.
std::optional<Visibility> visibility(engine::World& world, Entity entity) {
    const auto* v = world.get<Visibility>(entity);
    return v ? std::optional(*v) : std::nullopt;
}

// All comparisons are exact, with no tolerance. A turn of 0 is checked against the identity
// quaternion itself, and the scale must be 1 on every axis because the tables have no column for
// it.
void expect_at(const engine::Transform& transform, engine::Vec3 at, float turn) {
    EXPECT_EQ(transform.translation, at);
    EXPECT_EQ(transform.rotation,
              turn == 0 ? engine::Quat::identity() : engine::Quat::from_rotation_z(turn));
    EXPECT_EQ(transform.scale, (engine::Vec3{1, 1, 1}));
}

// One row describes one sprite entity. The image name is the key it is looked up by, and turn is
// in radians about the z axis.
struct ExpectedSprite {
    const char* image;
    engine::Vec3 at;
    float turn;
    float alpha;
    std::set<std::string> markers;
};

TEST(Scene, SpritesStandWhereTheSceneLaysThemOut) {
    const ExpectedSprite expected[] = {
        {"background.png", {0, 0, 0}, 0, 1.0f, {}},
        {"player.png", {0, 0, 2}, 0, 1.0f, {"Player"}},
        {"aim_helper.png", {3, -8, 1}, 0, 0.05f, {"AimHelper"}},
        {"heart.png", {-370, 375, 10}, 0, 0.8f, {}},
        {"bullet.png", {-305, 375, 10}, pi_3, 0.8f, {}},
        {"riffle.png", {225, -360, 10}, pi_3, 0.8f, {"RiffleMode"}},
    };
    // No frame is run before the checks, so they see the world as constructing Game leaves it.
    gameplay::Game game;
    auto& world = game.world();
    const auto& assets = world.resource<engine::AssetServer>();
    // The count is checked first. Together with the lookup below, which wants exactly one entity
    // for each of the six different images, it rules out a sprite that the table does not list.
    ASSERT_EQ(world.view<engine::Sprite>().count(), std::size(expected));
    for (const auto& want : expected) {
        SCOPED_TRACE(want.image);
        // Entities are found by asset path, so the test does not depend on the order in which they
        // are spawned. Collecting every match makes a duplicate show up as a size of 2 instead of
        // being passed over.
        std::vector<Entity> found;
        world.view<engine::Sprite>().each([&](Entity entity, engine::Sprite& sprite) {
            if (assets.path(sprite.image) == want.image) found.push_back(entity);
        });
        // This has to be an ASSERT, because found[0] is read below and must not be reached with an
        // empty vector.
        ASSERT_EQ(found.size(), 1u);
        const auto& sprite = *world.get<engine::Sprite>(found[0]);
        EXPECT_EQ(sprite.color, Color::white(want.alpha));
        EXPECT_FALSE(sprite.flip_x);
        EXPECT_FALSE(sprite.flip_y);
        expect_at(*world.get<engine::Transform>(found[0]), want.at, want.turn);
        EXPECT_EQ(markers(world, found[0]), want.markers);
        EXPECT_EQ(visibility(world, found[0]), std::nullopt) << "sprites inherit their visibility";
    }
}

// An empty shown means that the text must carry no Visibility component, while Visible and Hidden
// must be set explicitly on the entity.
struct ExpectedText {
    std::vector<engine::TextSection> sections;
    engine::Vec3 at;
    std::set<std::string> markers;
    std::optional<Visibility> shown;
};

TEST(Scene, HudTextsCarryTheirSectionsMarkersAndVisibility) {
    const Color white = Color::white();
    // "Ready" and "Kill " stand at the same position, (245, -360, 10). Their opposite visibilities
    // keep them from being drawn over each other at the start.
    const ExpectedText expected[] = {
        {{{"5", 20, white},
          {"     ", 20, white},
          {"20", 20, white},
          {"/20", 20, Color::white(0.3f)}},
         {-350, 385, 10},
         {"HealthCount", "BulletCount"},
         std::nullopt},
        {{{"Score : ", 20, white}, {"0", 20, white}},
         {-380, 360, 10},
         {"GlobalScoreText"},
         std::nullopt},
        {{{"Ready", 17, Color::rgba(0.2f, 1.0f, 0.2f, 1.0f)}},
         {245, -360, 10},
         {"RiffleModeEnabled"},
         Visibility::Visible},
        {{{"Riffle Mode", 20, white}}, {245, -340, 10}, {"RiffleMode"}, Visibility::Visible},
        {{{"Kill ", 17, Color::white(0.7f)},
          {"0", 17, Color::rgba(1.0f, 0.2f, 0.2f, 1.0f)},
          {"/2", 17, white}},
         {245, -360, 10},
         {"RiffleModeDisabled"},
         Visibility::Hidden},
    };
    gameplay::Game game;
    auto& world = game.world();
    ASSERT_EQ(world.view<engine::Text>().count(), std::size(expected));
    for (const auto& want : expected) {
        // The first section's value is the lookup key, so it must be different in every row. A new
        // text that begins with "5", for example, would make the search find two entities.
        SCOPED_TRACE(want.sections.front().value);
        std::vector<Entity> found;
        world.view<engine::Text>().each([&](Entity entity, engine::Text& text) {
            if (text.sections.front().value == want.sections.front().value) found.push_back(entity);
        });
        ASSERT_EQ(found.size(), 1u);
        const auto& sections = world.get<engine::Text>(found[0])->sections;
        // The loop below uses one index for both lists, so their lengths must agree before it
        // runs.
        ASSERT_EQ(sections.size(), want.sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].value, want.sections[i].value) << "section " << i;
            EXPECT_EQ(sections[i].font_size, want.sections[i].font_size) << "section " << i;
            EXPECT_EQ(sections[i].color, want.sections[i].color) << "section " << i;
        }
        expect_at(*world.get<engine::Transform>(found[0]), want.at, 0);
        EXPECT_EQ(markers(world, found[0]), want.markers);
        EXPECT_EQ(visibility(world, found[0]), want.shown);
    }
    // The "5" checked above is just displayed text. The number held in HealthCount is separate
    // state, so it is checked separately. Element 0 of the tuple from single() is the entity, and
    // the component follows at index 1.
    const auto health = world.view<HealthCount>().single();
    ASSERT_TRUE(health);
    EXPECT_EQ(std::get<1>(*health).value, 5);
}

TEST(Scene, OneDefaultCameraAndTheFullPlayerAtStart) {
    gameplay::Game game;
    auto& world = game.world();
    // With two component types the tuple holds the entity, the camera and the transform, hence the
    // indices 1 and 2. Both are compared with the engine's own defaults instead of literals, so
    // the test follows a change of those defaults.
    const auto camera = world.view<engine::Camera2d, engine::Transform>().single();
    ASSERT_TRUE(camera);
    EXPECT_EQ(std::get<1>(*camera).clear_color, engine::Camera2d{}.clear_color);
    EXPECT_EQ(std::get<2>(*camera).translation, engine::camera2d_transform().translation);

    const auto player = world.view<Player>().single();
    ASSERT_TRUE(player);
    const Player& p = std::get<1>(*player);
    EXPECT_EQ(p.state, PlayerState::Idle);
    EXPECT_EQ(p.bullets, 20);
    // The count starts at -1 while the kill counter in the HUD reads "0", so the two must not be
    // assumed equal at the start.
    EXPECT_EQ(p.riffle_kills, -1);
    EXPECT_TRUE(p.riffle_mode);
    EXPECT_FALSE(p.fast_fire_used);
    // This is 2 pi rounded to the nearest float, and the comparison is exact.
    EXPECT_EQ(p.rotation_speed, 6.2831855f);
    EXPECT_EQ(p.timer.duration(), engine::Duration{});
    EXPECT_EQ(p.shoot_timer.duration(), engine::Duration::from_millis(300));
}

TEST(Scene, TheStartPostsAchievementOneOnce) {
    gameplay::Game game;
    const auto& calls = game.platform().bridge_calls();
    // The size check guards calls[0] and also proves that the start makes no other bridge call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "postAchievement");
    EXPECT_EQ(calls[0].arg, 1u);
    // Step 0 means the call was made before any fixed step had run. This test never calls update,
    // so constructing Game is enough to trigger it.
    EXPECT_EQ(calls[0].step, 0u);
}

TEST(Scene, TheRunnerAfterTheStartStageShowsTheSceneAndTheAchievement) {
    // Zero steps leave the start stage as the only thing that has run, so the trace should repeat
    // what the tests above read directly from the world.
    const auto result = sim_process::native_sim(R"({"steps": 0})");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto trace = result.json();
    // Six sprites, five texts and one camera make twelve. The player and the aim helper are among
    // the sprites and add nothing to the count.
    EXPECT_EQ(trace["entities"], 12);
    EXPECT_EQ(trace["bridge"],
              nlohmann::json::parse(R"([{"step": 0, "call": "postAchievement", "arg": 1}])"));
    // The whole object is compared, so a HUD field added to the trace or dropped from it fails
    // here too.
    EXPECT_EQ(trace["hud"], nlohmann::json::parse(R"({
        "health": "5", "health_count": 5, "health_color": [1.0, 1.0, 1.0], "bullets": "20", "bullets_alpha": 1.0,
        "score": "0", "ready_visible": true, "kill_counter_visible": false, "kill_counter": "0"})"));
    EXPECT_EQ(trace["player"]["image"], "player.png");
    EXPECT_EQ(trace["aim_helper"]["image"], "aim_helper.png");
    // The game holds the alpha as the float 0.05f, but the trace must give a number that parses to
    // the double 0.05. The widened float, about 0.0500000007, would not be equal.
    EXPECT_EQ(trace["aim_helper"]["alpha"], 0.05);
    EXPECT_EQ(trace["enemies"].size(), 0u);
}

}  // namespace
