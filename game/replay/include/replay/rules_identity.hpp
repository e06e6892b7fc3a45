#pragma once
// The rules identity of this build, in every build (module, native tools, server).
#include <string_view>

namespace hexbuster::replay {

/// The lower-case hex SHA-256 digest of the game's code, assets and build settings, computed when
/// the game is built; the same in the WebAssembly and the native build of the same sources.
std::string_view rules_identity();

}  // namespace hexbuster::replay
