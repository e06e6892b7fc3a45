/*
 * Gives the path macros set by the build external linkage under their declared names.
 */
#include "test_paths.hpp"

namespace test_paths {

const char* const game_source_dir = HEXBUSTER_GAME_SOURCE_DIR;
const char* const sim = HEXBUSTER_SIM;
const char* const sim_wasm = HEXBUSTER_SIM_WASM;
const char* const game_wasm = HEXBUSTER_GAME_WASM;

}  // namespace test_paths
