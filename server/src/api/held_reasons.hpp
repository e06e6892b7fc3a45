#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "storage/store.hpp"

namespace hexbuster::api {

// [{"code", "detail"}, …] as the score answer and the owner's profile show why a run is held.
nlohmann::json held_reasons_json(const std::vector<storage::HeldReason>& held);

}  // namespace hexbuster::api
