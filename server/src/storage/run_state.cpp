/*
 * Translates run states to their stored words and back through one table, so that both directions
 * agree.
 */
#include <array>
#include <utility>

#include "storage/store.hpp"

namespace hexbuster::storage {
namespace {

constexpr std::array<std::pair<RunState, std::string_view>, 4> names{{
    {RunState::public_run, "public"},
    {RunState::held, "held"},
    {RunState::rejected, "rejected"},
    {RunState::removed, "removed"},
}};

}  // namespace

std::string_view run_state_name(RunState state) {
    for (const auto& [known, name] : names)
        if (known == state) return name;
    return "held";
}

std::optional<RunState> run_state_named(std::string_view name) {
    for (const auto& [state, known] : names)
        if (known == name) return state;
    // An unknown word is left to the caller to judge; the store's readers take it as held.
    return std::nullopt;
}

}  // namespace hexbuster::storage
