/*
 * Loads pictures and sounds into resources, keeps the score and ends the game. Two tables pair
 * each resource field with its file, and load_recources walks them before the scene is set up.
 * Kills then come in through Global::increase_score, which updates the HUD and reports score
 * achievements. Once an enemy's last arrival has set game_over and the end timer in AppState,
 * AppState::handle waits for that timer, sends the final score and asks the app to exit.
 */
#include "recources.hpp"

#include <cassert>
#include <string>
#include <string_view>

#include "achievements/achievement_ids.hpp"
#include "enemy_plugin.hpp"

namespace {

namespace achievements = hexbuster::achievements;

// Both bounds are inclusive. A range is used because the score can jump over a single number: 298
// plus a troll kill gives 301, which lies in the first window.
struct ScoreWindow {
    std::uint32_t low;
    std::uint32_t high;
    std::uint32_t achievement;
};
// A kill adds at most 5 points and each window is 10 wide, so kills alone never skip one.
constexpr ScoreWindow score_windows[] = {{300, 309, achievements::score_300},
                                         {600, 609, achievements::score_600},
                                         {800, 809, achievements::score_800}};

// Points for the kill alone; each earlier hit has already added one in wound.
constexpr std::uint32_t points_for(const EnemyKind& kind) {
    return kind.is_monster_face() ? 5 : 3;
}

template <class Resource, class Asset>
struct AssetFile {
    // A pointer to member, so one loop can fill every listed field. A new field in Images or
    // Sounds needs a row in its table, or the loader leaves its handle at the default.
    engine::Handle<Asset> Resource::*field;
    std::string_view path;
};

// In the order they are requested.
constexpr AssetFile<Images, engine::Image> image_files[] = {
    {&Images::bullet, "bullet.png"},
    {&Images::heart, "heart.png"},
    {&Images::player, "player.png"},
    {&Images::reload, "reload.png"},
    {&Images::aim_helper, "aim_helper.png"},
    {&Images::aim_helper_red, "aim_helper_red.png"},
    {&Images::background, "background.png"},
    {&Images::troll_hurt, "enemies/troll_face/hurt.png"},
    {&Images::troll_close, "enemies/troll_face/close.png"},
    {&Images::troll_far, "enemies/troll_face/far.png"},
    {&Images::troll_jumpscare, "enemies/troll_face/jumpscare.png"},
    {&Images::monster_main, "enemies/monster_face/main.png"},
    {&Images::monster_hurt, "enemies/monster_face/hurt.png"},
    {&Images::riffle, "riffle.png"},
    {&Images::shadow, "shadow.png"},
};

constexpr AssetFile<Sounds, engine::Sound> sound_files[] = {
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

}  // namespace

void Global::increase_score(engine::World& world, const EnemyKind& kind, engine::Text& score_text) {
    score += points_for(kind);
    assert(score_text.sections.size() > 1 && "the score text shows the score in section 1");
    score_text.sections[1].value = std::to_string(score);
    // Looked at only on a kill, after its points are added, so points from hits count towards a
    // window at the next kill. The windows do not overlap, so the first match is the only one.
    for (const ScoreWindow& window : score_windows) {
        if (score >= window.low && score <= window.high) {
            engine::bridge::post_achievement(world, window.achievement);
            return;
        }
    }
}

void AppState::handle(engine::World& world, engine::Commands&) {
    auto& state = world.resource<AppState>();
    // Ticked on every frame, even before the game is over; the game_over test below keeps such a
    // finish from ending the game.
    state.end_timer.tick(world.resource<engine::Time>().delta);
    // A one-shot timer just finishes in exactly one tick, so the report goes out once per game.
    if (!state.game_over || !state.end_timer.just_finished()) return;
    // The score is sent before the end of the game is announced, and the exit is requested last.
    engine::bridge::update_score(world, world.resource<Global>().score);
    engine::bridge::end_game(world);
    world.resource<engine::AppExit>().request(0);
}

void load_recources(engine::World& world, engine::Commands& commands) {
    auto& server = world.resource<engine::AssetServer>();
    Images images;
    for (const auto& [field, path] : image_files) images.*field = server.load_image(path);
    // Handed over through the command queue, so these resources are for later systems, not for the
    // rest of this function.
    commands.insert_resource(images);
    Sounds sounds;
    for (const auto& [field, path] : sound_files) sounds.*field = server.load_sound(path);
    commands.insert_resource(sounds);
    commands.insert_resource(AppState{});
    // Score, kill counts and spawn pacing start from the defaults of Global.
    commands.insert_resource(Global{});
}

void ResourcesPlugin::build(engine::App& app) const {
    app.add_system(engine::Stage::PreStart, "load_recources", load_recources);
    // Runs per frame rather than per fixed step, so the end timer goes by the frame's time.
    app.add_system(engine::Stage::Frame, "AppState::handle", AppState::handle);
}
