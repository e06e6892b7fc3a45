/*
 * Drives the app through a scenario and builds the JSON trace. After startup and the scenario's
 * overrides, a loop works out how many fixed steps the next frame will run, lets Script feed in
 * the keys and enemies due by the last of them, and then updates the app. In a step trace the
 * platform's callback takes snapshots during those updates. The final state and the platform's
 * recordings are added after the loop.
 */
#include "run.hpp"

#include <algorithm>
#include <memory>

#include "engine/engine.hpp"
#include "placed_enemy.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"
#include "snapshot.hpp"
#include "step_observing_platform.hpp"

namespace sim {
namespace {

using engine::Duration;

// Sets the count and the text shown for it together, since the snapshot reports both. Without a
// single matching entity it does nothing.
void set_starting_health(engine::World& world, std::int8_t health) {
    const auto found = world.view<HealthCount, engine::Text>().single();
    if (!found) return;
    auto& [entity, count, text] = *found;
    count.value = health;
    if (!text.sections.empty()) text.sections[0].value = std::to_string(health);
}

/// Stops the spawner's clock: its period never completes, so it never owes an enemy.
void stop_random_spawns(engine::World& world) {
    world.resource<Global>().spawn_timer =
        engine::Timer(Duration::from_secs_f64(1.0e9), engine::TimerMode::Repeating);
}

/// Feeds the scripted key changes and placed enemies due by `last_step` into the world.
class Script {
  public:
    // Keeps a reference, so the scenario must outlive the script.
    explicit Script(const Scenario& scenario) : scenario_(scenario) {}

    // Both cursors only move forward, so an entry is applied once, and the lists must already be
    // sorted by step.
    void apply_until(engine::World& world, std::uint64_t last_step) {
        auto& keyboard = world.resource<engine::Keyboard>();
        for (; next_key_ < scenario_.keys.size() && scenario_.keys[next_key_].step <= last_step;
             ++next_key_) {
            const KeyChange& change = scenario_.keys[next_key_];
            // Presses come before releases, so a key named in both lists of one entry ends up
            // released.
            for (const auto key : change.down) keyboard.press(key);
            for (const auto key : change.up) keyboard.release(key);
        }
        engine::Commands commands(world);
        for (;
             next_spawn_ < scenario_.spawn.size() && scenario_.spawn[next_spawn_].step <= last_step;
             ++next_spawn_) {
            place_enemy(commands, world, scenario_.spawn[next_spawn_]);
        }
        commands.apply();
    }

  private:
    const Scenario& scenario_;
    std::size_t next_key_ = 0;
    std::size_t next_spawn_ = 0;
};

}  // namespace

TraceJson run_scenario(const Scenario& scenario) {
    auto owned_platform = std::make_unique<StepObservingPlatform>();
    // Stays usable after the move below, because the app then owns the same object.
    StepObservingPlatform& platform = *owned_platform;
    engine::App app(std::move(owned_platform), scenario.seed);
    build_game(app);
    app.startup();

    engine::World& world = app.world();
    // Done after startup so that the start stage cannot overwrite these settings.
    if (scenario.health) set_starting_health(world, *scenario.health);
    if (!scenario.random_spawn) stop_random_spawns(world);

    TraceJson snapshots = TraceJson::array();
    if (scenario.trace == TraceMode::Steps) {
        platform.on_step_ended([&](std::uint64_t step) {
            TraceJson state = {{"step", step}};
            state.update(snapshot(world));
            snapshots.push_back(std::move(state));
        });
    }

    // The app keeps its own accumulator; this one mirrors it (same integer arithmetic) to know in
    // advance which steps a frame will run.
    const Duration step = app.fixed_step();
    const Duration frame =
        std::min(Duration::from_secs_f64(scenario.frame_ms / 1000.0), engine::App::max_frame_delta);
    Duration accumulator{};
    Script script(scenario);
    while (app.fixed_steps_run() < scenario.steps && !app.exit_requested()) {
        const std::uint64_t done = app.fixed_steps_run();
        Duration delta = frame;
        // Whole steps that fit in the saved time plus this frame. With a 16 ms step and 40 ms
        // frames, the first frame runs 2 and saves 8 ms, and the second runs 48 / 16 = 3 and saves
        // nothing.
        auto due = static_cast<std::uint64_t>((accumulator + delta).nanos / step.nanos);
        // Shortens the last frame: with 10 steps wanted, 8 done and 3 due, due becomes 2 and delta
        // is two steps less the time already saved.
        if (done + due > scenario.steps) {
            due = scenario.steps - done;
            delta = Duration{step.nanos * static_cast<std::int64_t>(due)} - accumulator;
        }
        accumulator = accumulator + delta - Duration{step.nanos * static_cast<std::int64_t>(due)};
        // Steps count from 0, so 8 done and 2 due means steps 8 and 9. A frame that runs no step
        // applies nothing.
        if (due > 0) script.apply_until(world, done + due - 1);
        app.update(delta);
    }

    const auto& recorded = platform.recorded();
    TraceJson document = {
        {"steps", app.fixed_steps_run()}, {"frames", app.frames_run()}, {"seed", scenario.seed}};
    document.update(snapshot(world));
    document["bridge"] = bridge_calls(recorded);
    document["sounds"] = sounds(recorded);
    document["log"] = log_lines(recorded);
    document["exited"] = app.exit_requested();
    if (scenario.trace == TraceMode::Steps) document["snapshots"] = std::move(snapshots);
    return document;
}

}  // namespace sim
