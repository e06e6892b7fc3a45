/*
 * Drives one world through time on top of a platform. The constructor fills the world with its
 * resources, the setters adjust them and return the app for chaining, and startup() must run once
 * before the first update(). Each update() turns real time into zero or more fixed steps, then
 * runs one frame stage, retires sounds and presents a draw list. Systems and the loop communicate
 * through world resources such as Time, Keyboard and AppExit.
 */
#include "engine/app.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/assets.hpp"
#include "engine/exit.hpp"
#include "engine/input.hpp"
#include "engine/rng.hpp"

namespace engine {

App::App(std::unique_ptr<Platform> platform, uint64_t seed)
    : platform_(std::move(platform)), fixed_step_(Duration::from_secs_f64(1.0 / 60.0)) {
    assert(platform_);
    // A raw pointer for code that has only the world; platform_ keeps ownership.
    world_.insert_resource(PlatformLink{platform_.get()});
    world_.insert_resource(Time{});
    world_.insert_resource(Keyboard{});
    world_.insert_resource(Window{});
    world_.insert_resource(AssetServer({}, *platform_));
    world_.insert_resource(Rng(seed));
    world_.insert_resource(AppExit{});
}

App& App::set_window(WindowSettings settings) {
    window_settings_ = settings;
    Window& window = world_.resource<Window>();
    window.scale_factor = window_settings_.scale_factor;
    window.physical_width = static_cast<float>(window_settings_.width) * window.scale_factor;
    window.physical_height = static_cast<float>(window_settings_.height) * window.scale_factor;
    return *this;
}

App& App::set_asset_source(std::span<const EmbeddedAsset> source) {
    // Handles are indices into one server's slots, so set the source before anything is loaded.
    world_.insert_resource(AssetServer(source, *platform_));
    return *this;
}

App& App::set_fixed_rate(uint32_t steps_per_second) {
    assert(steps_per_second > 0);
    fixed_step_ = Duration::from_secs_f64(1.0 / steps_per_second);
    return *this;
}

App& App::add_system(Stage stage, std::string name, System system) {
    schedule_.add(stage, std::move(name), system);
    return *this;
}

void App::run_stage(Stage stage, Duration delta) {
    Time& time = world_.resource<Time>();
    time.delta = delta;
    schedule_.run(stage, world_);
    // Runs after every stage, so a player spawned in a fixed step starts its sound under that
    // step's number.
    start_new_sounds();
}

void App::startup() {
    assert(!started_ && "startup runs once");
    started_ = true;
    platform_->set_step(0);
    run_stage(Stage::PreStart, {});
    run_stage(Stage::Start, {});
}

void App::update(Duration delta) {
    assert(started_ && "startup() first");
    // Checked only on entry: an exit requested during an update still lets that update finish and
    // present.
    if (exit_requested()) return;
    delta = std::clamp(delta, Duration{}, max_frame_delta);

    accumulator_ += delta;
    const uint64_t steps_before = steps_run_;
    // At 60 steps a second, a 40 ms frame runs two steps and leaves about 6.7 ms for the next
    // update.
    while (accumulator_ >= fixed_step_) {
        accumulator_ -= fixed_step_;
        platform_->set_step(steps_run_);
        // Multiplied out from the step count, so fixed time is the end of the current step and
        // depends on no frame lengths. The frame stage below sees the summed frame time instead.
        world_.resource<Time>().elapsed = {fixed_step_.nanos *
                                           static_cast<int64_t>(steps_run_ + 1)};
        run_stage(Stage::Fixed, fixed_step_);
        ++steps_run_;
    }

    platform_->set_step(steps_run_);
    frame_time_ += delta;
    world_.resource<Time>().elapsed = frame_time_;
    run_stage(Stage::Frame, delta);

    retire_sounds(delta.as_secs_f64());
    build_draw_list();
    platform_->present(draw_list_);
    // A press waits for the next fixed step: on a fast screen most frames run none.
    if (steps_run_ != steps_before) world_.resource<Keyboard>().end_frame();
    ++frames_run_;
}

bool App::exit_requested() {
    return world_.resource<AppExit>().requested;
}

}  // namespace engine
