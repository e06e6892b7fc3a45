#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/outcome.hpp"

namespace hexbuster::sound::detail {

enum class Repeat { once, forever };

// Decodes `file`, scales it by `gain` and plays it on the default output, blocking until it has
// played out (never, for `Repeat::forever`). Answers why it stayed silent or broke off, if it did.
std::optional<Failure> play(const std::filesystem::path& file, float gain, Repeat repeat);

}  // namespace hexbuster::sound::detail
