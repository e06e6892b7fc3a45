#include "recources.hpp"

#include <cassert>
#include <string>

#include "enemy_plugin.hpp"

namespace {

struct ScoreWindow {
    std::uint32_t low;
    std::uint32_t high;
    std::uint32_t achievement;
};
// A kill adds at most 5 points and each window is 10 wide, so kills alone never skip one.
constexpr ScoreWindow score_windows[] = {{300, 309, 5}, {600, 609, 6}, {800, 809, 7}};

constexpr std::uint32_t points_for(const EnemyKind& kind) { return kind.is_monster_face() ? 5 : 3; }

}  // namespace

void Global::increase_score(const EnemyKind& kind, engine::Text& score_text) {
    score += points_for(kind);
    assert(score_text.sections.size() > 1 && "the score text shows the score in section 1");
    score_text.sections[1].value = std::to_string(score);
    for (const ScoreWindow& window : score_windows) {
        if (score >= window.low && score <= window.high) {
            engine::bridge::post_achievement(window.achievement);
            return;
        }
    }
}

void AppState::handle(engine::World& world, engine::Commands&) {
    auto& state = world.resource<AppState>();
    state.end_timer.tick(world.resource<engine::Time>().delta);
    // A one-shot timer just finishes in exactly one tick, so the report goes out once per game.
    if (!state.game_over || !state.end_timer.just_finished()) return;
    engine::bridge::update_score(world.resource<Global>().score);
    engine::bridge::end_game();
    world.resource<engine::AppExit>().request(0);
}

void load_recources(engine::World& world, engine::Commands& commands) {
    auto& server = world.resource<engine::AssetServer>();

    Images images;
    images.bullet = server.load_image("bullet.png");
    images.heart = server.load_image("heart.png");
    images.player = server.load_image("player.png");
    images.reload = server.load_image("reload.png");
    images.aim_helper = server.load_image("aim_helper.png");
    images.aim_helper_red = server.load_image("aim_helper_red.png");
    images.background = server.load_image("background.png");
    images.troll_hurt = server.load_image("enemies/troll_face/hurt.png");
    images.troll_close = server.load_image("enemies/troll_face/close.png");
    images.troll_far = server.load_image("enemies/troll_face/far.png");
    images.troll_jumpscare = server.load_image("enemies/troll_face/jumpscare.png");
    images.monster_main = server.load_image("enemies/monster_face/main.png");
    images.monster_hurt = server.load_image("enemies/monster_face/hurt.png");
    images.riffle = server.load_image("riffle.png");
    images.shadow = server.load_image("shadow.png");
    commands.insert_resource(images);

    Sounds sounds;
    sounds.background = server.load_sound("background.ogg");
    sounds.gun_shoot = server.load_sound("gun_shoot.ogg");
    sounds.reload = server.load_sound("reload.ogg");
    sounds.empty = server.load_sound("empty.ogg");
    sounds.hurt_1 = server.load_sound("hurt_1.ogg");
    sounds.hurt_2 = server.load_sound("hurt_2.ogg");
    sounds.hurt_3 = server.load_sound("hurt_3.ogg");
    sounds.troll_jumpscare = server.load_sound("enemies/troll_face/jumpscare.ogg");
    sounds.troll_pre_jumpscare = server.load_sound("enemies/troll_face/pre_jumpscare.ogg");
    sounds.troll_hurt_1 = server.load_sound("enemies/troll_face/hurt_1.ogg");
    sounds.troll_hurt_2 = server.load_sound("enemies/troll_face/hurt_2.ogg");
    sounds.monster_hurt = server.load_sound("enemies/monster_face/hurt.ogg");
    sounds.monster_death = server.load_sound("enemies/monster_face/death.ogg");
    commands.insert_resource(sounds);

    commands.insert_resource(AppState{});
    commands.insert_resource(Global{});
}

void ResourcesPlugin::build(engine::App& app) const {
    app.add_system(engine::Stage::PreStart, "load_recources", load_recources);
    app.add_system(engine::Stage::Frame, "AppState::handle", AppState::handle);
}
