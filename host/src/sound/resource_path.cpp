/*
 * Finds the folder of the running program and joins resource names to it by their text alone,
 * turning each part that could climb out of that folder into a plain name.
 */
#include "sound/resource_path.hpp"

#include <system_error>

namespace hexbuster::sound {

std::optional<std::filesystem::path> executable_folder() {
    // Linux names the running image here; another platform needs its own lookup in this function.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path()) {
        return std::nullopt;
    }
    return executable.parent_path();
}

std::filesystem::path resolve_resource(const std::filesystem::path& folder,
                                       const std::filesystem::path& relative) {
    auto resolved = folder;
    // Appending a rooted path with `/=` would discard `folder`, so the root is recorded as a name
    // and only the relative part is walked below.
    if (relative.has_root_path()) {
        resolved /= "_root_";
    }
    for (const auto& component : relative.relative_path()) {
        if (component == "..") {
            resolved /= "_up_";
        } else if (!component.empty() && component != ".") {
            resolved /= component;
        }
    }
    return resolved;
}

}  // namespace hexbuster::sound
