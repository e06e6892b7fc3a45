/*
 * Turns the live world and the platform's recordings into JSON for the trace. snapshot calls one
 * helper per part of the state, and those share small converters for timers, vectors, image paths
 * and text sections. The helpers find entities by the components they carry and copy values out,
 * so the result stays as it was when the world moves on. bridge_calls, sounds and log_lines do not
 * touch the world; they list what the headless platform recorded over the run.
 */
#include "snapshot.hpp"

#include <optional>
#include <string_view>

#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace sim {
namespace {

using engine::Entity;
using engine::World;

TraceJson vec3(engine::Vec3 v) {
    return TraceJson::array({v.x, v.y, v.z});
}

// The duration is written next to the elapsed time, so a reader of the trace can work out the time
// left. The two flags come from the timer itself and are not derived from those numbers.
TraceJson timer(const engine::Timer& t) {
    return {{"elapsed", t.elapsed_secs()},
            {"duration", t.duration().as_secs_f32()},
            {"mode", t.mode() == engine::TimerMode::Once ? "once" : "repeating"},
            {"finished", t.finished()},
            {"just_finished", t.just_finished()}};
}

std::string_view image_path(World& world, engine::Handle<engine::Image> image) {
    return world.resource<engine::AssetServer>().path(image);
}

// The switch has no default, so a compiler that checks enum switches can point out a state added
// later. The question mark is reached only by a value without a case.
std::string_view state_name(PlayerState state) {
    switch (state) {
        case PlayerState::Idle:
            return "Idle";
        case PlayerState::Turning:
            return "Turning";
        case PlayerState::Shooting:
            return "Shooting";
        case PlayerState::Reloading:
            return "Reloading";
    }
    return "?";
}

// An entity without a Visibility component counts as shown; only an explicit Hidden gives false.
// Just the entity's own component is looked at, not that of a parent.
bool shown(World& world, Entity entity) {
    const auto* visibility = world.get<engine::Visibility>(entity);
    return visibility == nullptr || *visibility != engine::Visibility::Hidden;
}

/// The section's text, or null when the text has no such section.
TraceJson section_value(const engine::Text& text, std::size_t index) {
    // An index equal to the size is already out of range: a text with two sections has values for
    // 0 and 1 and null for 2.
    if (index >= text.sections.size()) return nullptr;
    return text.sections[index].value;
}

// The difficulty is written as its number, so renumbering its values would change traces.
TraceJson global(const Global& g) {
    return {{"spawn_timer", timer(g.spawn_timer)},
            {"spawn_rate", g.spawn_rate},
            {"spawn_accumulator", g.spawn_accumulator},
            {"spawn_ticks", g.spawn_ticks},
            {"score", g.score},
            {"troll_kills", g.troll_kills},
            {"monster_kills", g.monster_kills},
            {"angry_troll_kills", g.angry_troll_kills},
            {"difficulty", static_cast<int>(g.difficulty)}};
}

TraceJson app_state(const AppState& state) {
    return {{"game_over", state.game_over}, {"end_timer", timer(state.end_timer)}};
}

// Needs exactly one entity with all three components; otherwise the whole part is null rather than
// an object with gaps.
TraceJson player(World& world) {
    const auto found = world.view<Player, engine::Transform, engine::Sprite>().single();
    if (!found) return nullptr;
    const auto& [entity, p, transform, sprite] = *found;
    return {{"id", entity.index},
            {"timer", timer(p.timer)},
            {"shoot_timer", timer(p.shoot_timer)},
            {"rotation_speed", p.rotation_speed},
            {"riffle_mode", p.riffle_mode},
            {"fast_fire_used", p.fast_fire_used},
            {"state", state_name(p.state)},
            {"bullets", static_cast<int>(p.bullets)},
            {"riffle_kills", static_cast<int>(p.riffle_kills)},
            {"rotation", transform.rotation.angle_z()},
            {"image", image_path(world, sprite.image)}};
}

// Lists the entities that have all three components, in the order the view visits them. With no
// enemies the result is an empty array, not null.
TraceJson enemies(World& world) {
    TraceJson list = TraceJson::array();
    world.view<Enemy, engine::Transform, engine::Sprite>().each(
        [&](Entity entity, Enemy& enemy, engine::Transform& transform, engine::Sprite& sprite) {
            const auto& at = transform.translation;
            TraceJson item = {{"id", entity.index},
                              {"kind", enemy.kind.is_monster_face() ? "MonsterFace" : "TrollFace"},
                              {"x", at.x},
                              {"y", at.y},
                              {"z", at.z},
                              {"rotation", transform.rotation.angle_z()},
                              {"hit_points", static_cast<int>(enemy.hit_points)},
                              {"hurt", enemy.hurt},
                              {"speed", enemy.speed},
                              {"image", image_path(world, sprite.image)},
                              {"flip_x", sprite.flip_x},
                              {"flip_y", sprite.flip_y},
                              {"direction", vec3(enemy.direction)},
                              {"size", enemy.size},
                              {"timer", timer(enemy.timer)}};
            // Present only for monster faces, so a reader must test for the key before using it.
            if (enemy.kind.is_monster_face()) item["target"] = vec3(enemy.kind.target);
            list.push_back(std::move(item));
        });
    return list;
}

TraceJson bullets(World& world) {
    TraceJson list = TraceJson::array();
    world.view<Bullet, engine::Transform>().each(
        [&](Entity entity, Bullet& bullet, engine::Transform& transform) {
            const auto& at = transform.translation;
            // The braces build one JSON object, because each element is a pair that starts with a
            // string. An element of another shape would turn the whole entry into an array.
            list.push_back({{"id", entity.index},
                            {"x", at.x},
                            {"y", at.y},
                            {"z", at.z},
                            {"vx", bullet.velocity.x},
                            {"vy", bullet.velocity.y},
                            {"rotation", transform.rotation.angle_z()},
                            {"size", bullet.size}});
        });
    return list;
}

// The marker component only selects the entity; the values come from its transform and sprite.
TraceJson aim_helper(World& world) {
    const auto found = world.view<AimHelper, engine::Transform, engine::Sprite>().single();
    if (!found) return nullptr;
    const auto& [entity, marker, transform, sprite] = *found;
    const auto& at = transform.translation;
    return {{"x", at.x},
            {"y", at.y},
            {"z", at.z},
            {"rotation", transform.rotation.angle_z()},
            {"image", image_path(world, sprite.image)},
            {"alpha", sprite.color.a}};
}

// Looks up each text on its own. When one is not found its keys are left out, but when it is found
// with too few sections its value is null. A health text without sections, for example, gives a
// null health, a health_count and no health_color.
TraceJson hud(World& world) {
    TraceJson out = TraceJson::object();
    if (const auto health = world.view<HealthCount, engine::Text>().single()) {
        const auto& [entity, count, text] = *health;
        out["health"] = section_value(text, 0);
        // The stored count is reported beside the displayed text, so a trace shows when the two
        // differ.
        out["health_count"] = static_cast<int>(count.value);
        if (!text.sections.empty()) {
            const auto& color = text.sections[0].color;
            out["health_color"] = TraceJson::array({color.r, color.g, color.b});
        }
    }
    if (const auto ammunition = world.view<BulletCount, engine::Text>().single()) {
        const auto& [entity, marker, text] = *ammunition;
        // Index 2 is the third section. These fixed indexes must follow the order of the sections
        // in the game's texts.
        out["bullets"] = section_value(text, 2);
        if (text.sections.size() > 2) out["bullets_alpha"] = text.sections[2].color.a;
    }
    if (const auto score = world.view<GlobalScoreText, engine::Text>().single()) {
        // The found tuple holds the entity first and then the components in the order the view
        // names them, so 2 is the Text and, further down, 0 is the entity.
        out["score"] = section_value(std::get<2>(*score), 1);
    }
    if (const auto ready = world.view<RiffleModeEnabled, engine::Text>().single()) {
        out["ready_visible"] = shown(world, std::get<0>(*ready));
    }
    if (const auto counter = world.view<RiffleModeDisabled, engine::Text>().single()) {
        // The counter's text is reported even while it is hidden; visibility is a separate value.
        out["kill_counter_visible"] = shown(world, std::get<0>(*counter));
        out["kill_counter"] = section_value(std::get<2>(*counter), 1);
    }
    return out;
}

/// The W3C codes of the keys held, in the engine's key order.
TraceJson held_keys(World& world) {
    const auto& keyboard = world.resource<engine::Keyboard>();
    TraceJson list = TraceJson::array();
    // Casts each index to a key, which needs the key values to run from 0 to key_count - 1 without
    // gaps.
    for (std::size_t i = 0; i < engine::key_count; ++i) {
        const auto key = static_cast<engine::Key>(i);
        if (keyboard.held(key)) list.push_back(engine::key_code(key));
    }
    return list;
}

std::string_view level_name(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Info:
            return "info";
        case engine::LogLevel::Warn:
            return "warn";
        case engine::LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

// Must leave the world unchanged: a step trace calls this between fixed steps, so a change made
// here would alter the steps that follow and make the traced run differ from an untraced one.
TraceJson snapshot(World& world) {
    TraceJson out = TraceJson::object();
    // A resource that does not exist gives null here, so the other parts are still reported.
    const auto* g = world.try_resource<Global>();
    const auto* state = world.try_resource<AppState>();
    out["global"] = g ? global(*g) : TraceJson(nullptr);
    out["app_state"] = state ? app_state(*state) : TraceJson(nullptr);
    out["player"] = player(world);
    out["enemies"] = enemies(world);
    out["bullets"] = bullets(world);
    out["aim_helper"] = aim_helper(world);
    out["hud"] = hud(world);
    out["keys_held"] = held_keys(world);
    out["jumpscares"] = world.view<Jumpscare>().count();
    out["entities"] = world.entity_count();
    return out;
}

TraceJson bridge_calls(const engine::HeadlessPlatform& platform) {
    TraceJson list = TraceJson::array();
    for (const auto& call : platform.bridge_calls()) {
        TraceJson item = {{"step", call.step}, {"call", call.call}};
        // The key is written only for calls that carry an argument, so an argument of 0 can be
        // told from none.
        if (call.arg) item["arg"] = *call.arg;
        list.push_back(std::move(item));
    }
    return list;
}

TraceJson sounds(const engine::HeadlessPlatform& platform) {
    TraceJson list = TraceJson::array();
    for (const auto& sound : platform.sounds()) {
        // A looping sound is listed like the others, once for each recorded entry; when it stopped
        // is not part of the entry.
        list.push_back({{"step", sound.step},
                        {"path", sound.path},
                        {"volume", sound.volume},
                        {"looping", sound.looping}});
    }
    return list;
}

TraceJson log_lines(const engine::HeadlessPlatform& platform) {
    TraceJson list = TraceJson::array();
    for (const auto& line : platform.logs()) {
        list.push_back(
            {{"step", line.step}, {"level", level_name(line.level)}, {"text", line.text}});
    }
    return list;
}

}  // namespace sim
