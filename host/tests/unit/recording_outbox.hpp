#pragma once

#include <string>
#include <vector>

#include "outbox/post_outbox.hpp"

namespace hexbuster::testing_support {

// Records the logins the outbox is told about; its report names the user it was asked for.
class RecordingOutbox final : public outbox::PostOutbox {
  public:
    explicit RecordingOutbox(std::vector<std::string>& log) : log_(log) {}

    void signed_in(std::string_view username) override {
        log_.push_back("signed in " + std::string(username));
    }
    nlohmann::json take_report(std::string_view username) override {
        return {{"reportFor", username}};
    }

  private:
    std::vector<std::string>& log_;
};

}  // namespace hexbuster::testing_support
