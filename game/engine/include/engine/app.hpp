#pragma once
// One game application: the world, the schedule, the platform, and the frame loop that serves the
// web and the headless platform alike.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/draw_list.hpp"
#include "engine/embedded_assets.hpp"
#include "engine/platform.hpp"
#include "engine/schedule.hpp"
#include "engine/time.hpp"
#include "engine/window.hpp"
#include "engine/world.hpp"

namespace engine {

class App;

/// Anything with `void build(App&)` that registers systems and resources.
template <class P>
concept Plugin = requires(P plugin, App& app) {
    plugin.build(app);
};

class App {
  public:
    /// Frame deltas above this are cut, so a tab coming back from the background does not run
    /// thousands of fixed steps at once.
    static constexpr Duration max_frame_delta = Duration::from_millis(250);

    /// Inserts the engine's resources: PlatformLink, Time, Keyboard, Window, AssetServer (empty
    /// source), Rng (seeded with `seed`), AppExit.
    explicit App(std::unique_ptr<Platform> platform, uint64_t seed = 0);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    World& world() { return world_; }
    Platform& platform() { return *platform_; }
    const Schedule& schedule() const { return schedule_; }

    // ---- assembly -------------------------------------------------------------------------

    App& set_window(WindowSettings settings);
    const WindowSettings& window_settings() const { return window_settings_; }
    /// The set the AssetServer reads from (install before anything loads).
    App& set_asset_source(std::span<const EmbeddedAsset> source);
    /// Fixed steps per second (60 unless changed).
    App& set_fixed_rate(uint32_t steps_per_second);
    Duration fixed_step() const { return fixed_step_; }
    App& add_system(Stage stage, std::string name, System system);
    template <Plugin P>
    App& add_plugin(P plugin) {
        plugin.build(*this);
        return *this;
    }

    // ---- running --------------------------------------------------------------------------

    /// Runs the pre-start and start stages (each followed by its commands). Once.
    void startup();
    /// One rendered frame of real duration `delta` (clamped to max_frame_delta): the due fixed
    /// steps, then the frame stage, then audio bookkeeping and the draw list for the platform.
    /// Keys fed to the Keyboard before the call count as this frame's.
    void update(Duration delta);
    bool exit_requested();
    uint64_t fixed_steps_run() const { return steps_run_; }
    uint64_t frames_run() const { return frames_run_; }
    const DrawList& draw_list() const { return draw_list_; }

  private:
    void run_stage(Stage stage, Duration delta);
    /// Starts the players spawned since the last call; ends the finished and the despawned ones.
    void start_new_sounds();
    void retire_sounds(double frame_secs);
    void build_draw_list();

    std::unique_ptr<Platform> platform_;
    World world_;
    Schedule schedule_;
    WindowSettings window_settings_;
    Duration fixed_step_;
    Duration accumulator_;
    Duration frame_time_;
    uint64_t steps_run_ = 0;
    uint64_t frames_run_ = 0;
    bool started_ = false;
    DrawList draw_list_;
    uint32_t next_playback_ = 0;
    std::map<uint32_t, Entity> playbacks_;  ///< running playbacks by id
};

/// Resource: the platform of the App that owns the world. Log lines and bridge calls made by the
/// world's systems reach it through here, so two Apps in one process never cross.
struct PlatformLink {
    Platform* platform;
};

}  // namespace engine

/// The game's assembly, defined by the game (game/src/main.cpp); the web entry point and the
/// headless runner create the App with their platform, call this, then drive the loop.
void build_game(engine::App& app);
