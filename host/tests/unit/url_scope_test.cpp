#include "net/url_scope.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hexbuster::net {
namespace {

struct ScopeCase {
    std::string name;
    std::string url;
    bool inside;
};

constexpr std::string_view kBase = "http://127.0.0.1:8787";

class BackendScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(BackendScope, LetsThroughOnlyPathsOfTheBackend) {
    EXPECT_EQ(is_under(kBase, GetParam().url), GetParam().inside) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendScope,
    testing::Values(
        ScopeCase{"root", "http://127.0.0.1:8787/", true},
        ScopeCase{"path", "http://127.0.0.1:8787/users/ada/score/300", true},
        ScopeCase{"query", "http://127.0.0.1:8787/users?x=http://evil.example/", true},
        ScopeCase{"at_in_path", "http://127.0.0.1:8787/x@evil.example/", true},
        ScopeCase{"base_without_slash", "http://127.0.0.1:8787", false},
        ScopeCase{"host_with_base_as_prefix", "http://127.0.0.1:8787.evil.example/", false},
        ScopeCase{"longer_port", "http://127.0.0.1:87870/", false},
        ScopeCase{"userinfo", "http://127.0.0.1:8787@evil.example/", false},
        ScopeCase{"other_scheme", "https://127.0.0.1:8787/users", false},
        ScopeCase{"file_scheme", "file:///etc/passwd", false},
        ScopeCase{"other_host", "http://example.com/users", false},
        ScopeCase{"query_right_after_base", "http://127.0.0.1:8787?x", false},
        ScopeCase{"fragment_right_after_base", "http://127.0.0.1:8787#/x", false},
        ScopeCase{"backslash_after_base", "http://127.0.0.1:8787\\@evil.example/", false},
        ScopeCase{"empty", "", false}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace hexbuster::net
