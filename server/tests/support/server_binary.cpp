/*
 * Turns the path from the compile definition into a linkable constant.
 */
#include "support/server_binary.hpp"

namespace hexbuster::testing {

const char* const server_binary = HEXBUSTER_SERVER_BINARY;

}  // namespace hexbuster::testing
