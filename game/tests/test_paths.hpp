#pragma once
// Where the game's tests find the runners the builds made and the sources they read; defined in a
// unit that hexbuster_test_paths (cmake/TestPaths.cmake) generates, so that no test source carries
// a clone's path and the compiler cache serves them in every clone.

namespace test_paths {

extern const char* const game_source_dir;  // game/
extern const char* const sim;              // the native runner, hexbuster-sim
extern const char* const sim_wasm;         // the WebAssembly runner (build/wasm)
extern const char* const game_wasm;        // the shipped game module (build/wasm)

}  // namespace test_paths
