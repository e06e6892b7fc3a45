/*
 * Checks the policy text by substring search: the required directives must be present, and sources
 * that would open it up must be absent.
 */
#include "page_rules/content_security_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hexbuster::page_rules {
namespace {

TEST(ContentSecurityPolicy, AllowsOnlyTheAppsOwnOriginAndNoInlineScript) {
    const std::string policy(kContentSecurityPolicy);
    for (const char* directive :
         {"default-src 'none'", "script-src 'self' 'wasm-unsafe-eval';", "style-src 'self';",
          "img-src 'self';", "font-src 'self';", "media-src 'self';", "connect-src 'self';",
          "object-src 'none'", "frame-ancestors 'none'"}) {
        EXPECT_NE(policy.find(directive), std::string::npos) << directive;
    }
    // 'unsafe-eval' is searched with its quotes, since the permitted 'wasm-unsafe-eval' contains
    // the bare word; "http" covers https as well.
    for (const char* loophole : {"unsafe-inline", "'unsafe-eval'", "*", "data:", "blob:", "http"}) {
        EXPECT_EQ(policy.find(loophole), std::string::npos) << loophole;
    }
}

}  // namespace
}  // namespace hexbuster::page_rules
