#pragma once
// Where the server's tests find the server they start; defined in a unit that
// hexbuster_test_paths (cmake/TestPaths.cmake) generates, so that no test source carries a clone's
// path and the compiler cache serves them in every clone.

namespace test_paths {

extern const char* const server_binary;  // hexbuster-server of this build

}  // namespace test_paths
