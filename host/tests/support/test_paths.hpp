#pragma once
// Where the host's tests find their fixtures and helpers. Only test_paths.cpp is compiled with
// these paths: a path in a compile definition differs in every clone, and on every test source
// it would keep the compiler cache from serving that source.

namespace test_paths {

extern const char* const fixture_pages;    // the tests' page set (host/tests/fixtures/pages)
extern const char* const contracts_dir;    // the case tables shared with the web tests
extern const char* const loopback_server;  // the backend stand-in (support/loopback_server.py)
extern const char* const sound_fixture;    // a short MP3 tone (host/tests/sound/fixtures)

}  // namespace test_paths
