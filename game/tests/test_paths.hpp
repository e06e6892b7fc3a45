#pragma once
// Where the game's tests find the runners the builds made and the sources they read. Only
// test_paths.cpp is compiled with these paths: a path in a compile definition differs in every
// clone, and on every test source it would keep the compiler cache from serving that source.

namespace test_paths {

extern const char* const game_source_dir;  // game/
extern const char* const sim;              // the native runner, hexbuster-sim
extern const char* const sim_wasm;         // the WebAssembly runner (build/wasm)
extern const char* const game_wasm;        // the shipped game module (build/wasm)

}  // namespace test_paths
