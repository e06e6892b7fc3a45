/*
 * Gives the path macros linkable names, so that only this unit depends on their values.
 */
#include "test_paths.hpp"

namespace test_paths {

const char* const fixture_pages = HEXBUSTER_FIXTURE_PAGES;
const char* const contracts_dir = HEXBUSTER_CONTRACTS_DIR;
const char* const loopback_server = HEXBUSTER_LOOPBACK_SERVER;
const char* const sound_fixture = HEXBUSTER_SOUND_FIXTURE;

}  // namespace test_paths
