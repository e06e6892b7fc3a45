#include "aim_helper_plugin.hpp"

void AimHelper::update_rotation(engine::World&, engine::Commands&) {}
void AimHelper::update_detection(engine::World&, engine::Commands&) {}

void AimHelperPlugin::build(engine::App& app) const {
    using engine::Stage;
    app.add_system(Stage::Fixed, "AimHelper::update_detection", AimHelper::update_detection);
    app.add_system(Stage::Fixed, "AimHelper::update_rotation", AimHelper::update_rotation);
}
