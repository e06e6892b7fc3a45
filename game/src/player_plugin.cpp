#include "player_plugin.hpp"

void Player::shoot(bool) {}

void Player::input_check(engine::World&, engine::Commands&) {}
void Player::handle_state(engine::World&, engine::Commands&) {}
void Player::update_timer(engine::World&, engine::Commands&) {}

void Bullet::spawn(engine::Commands&, engine::Handle<engine::Image>, engine::Handle<engine::Sound>,
                   const engine::Transform&) {}

void update_bullet_position(engine::World&, engine::Commands&) {}

void PlayerPlugin::build(engine::App& app) const {
    using engine::Stage;
    app.add_system(Stage::Fixed, "Player::input_check", Player::input_check);
    app.add_system(Stage::Fixed, "Player::handle_state", Player::handle_state);
    app.add_system(Stage::Fixed, "Player::update_timer", Player::update_timer);
    app.add_system(Stage::Fixed, "update_bullet_position", update_bullet_position);
}
