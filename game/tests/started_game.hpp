/*
 * The constructor does all the setup in a fixed order. The accessors hand out references into the
 * app it owns, so they must not outlive this object.
 */
#pragma once
// The real game on the headless platform, right after its start stage.
#include <memory>

#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"

class StartedGame {
public:
    explicit StartedGame(std::uint64_t seed = 0) {
        auto platform = std::make_unique<engine::HeadlessPlatform>();
        // Taken before the move below empties the unique_ptr and passes ownership to the app.
        platform_ = platform.get();
        app_ = std::make_unique<engine::App>(std::move(platform), seed);
        build_game(*app_);
        app_->startup();
    }
    engine::App& app() { return *app_; }
    engine::World& world() { return app_->world(); }
    const engine::HeadlessPlatform& platform() const { return *platform_; }
    const engine::AssetServer& assets() { return world().resource<engine::AssetServer>(); }

private:
    engine::HeadlessPlatform* platform_;
    std::unique_ptr<engine::App> app_;
};
