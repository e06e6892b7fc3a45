/*
 * Turns a run's held reasons into a JSON array in the given order, empty when there are none.
 */
#include "api/held_reasons.hpp"

namespace hexbuster::api {

nlohmann::json held_reasons_json(const std::vector<storage::HeldReason>& held) {
    auto list = nlohmann::json::array();
    for (const auto& reason : held)
        list.push_back({{"code", reason.code}, {"detail", reason.detail}});
    return list;
}

}  // namespace hexbuster::api
