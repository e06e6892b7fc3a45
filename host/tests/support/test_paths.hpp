#pragma once
// Where the host's tests find their fixtures and helpers; defined in a unit that
// hexbuster_test_paths (cmake/TestPaths.cmake) generates, so that no test source carries a clone's
// path and the compiler cache serves them in every clone.

namespace test_paths {

extern const char* const fixture_pages;    // the tests' page set (host/tests/fixtures/pages)
extern const char* const loopback_server;  // the backend stand-in (support/loopback_server.py)
extern const char* const sound_fixture;    // a short MP3 tone (host/tests/sound/fixtures)

}  // namespace test_paths
