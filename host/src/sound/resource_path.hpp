#pragma once

#include <filesystem>
#include <optional>

namespace hexbuster::sound {

// The folder holding the running executable; empty when the system cannot tell.
std::optional<std::filesystem::path> executable_folder();

// Joins `relative` to `folder` component by component. ".." becomes "_up_" and a root becomes
// "_root_", so the result never leaves `folder`; "." components name the folder itself and vanish.
// The file need not exist.
std::filesystem::path resolve_resource(const std::filesystem::path& folder,
                                       const std::filesystem::path& relative);

}  // namespace hexbuster::sound
