#pragma once
// Where the case tables are; defined in a unit that hexbuster_test_paths (cmake/TestPaths.cmake)
// generates, so that no source carries a clone's path and the compiler cache serves them in every
// clone.

namespace test_paths {

extern const char* const contracts_dir;  // common/contracts

}  // namespace test_paths
