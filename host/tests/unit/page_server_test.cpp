/*
 * Checks how a URL becomes a page: which stored file answers it, with which type and headers, and
 * whether a fallback was reported on the way. The table-driven suite serves its URLs from one
 * shared site that holds a deliberately damaged file, and reads stderr to learn whether the server
 * had to fall back. A separate test builds its own site, because it damages the start page that
 * the shared cases rely on.
 */
#include "pages/page_server.hpp"

#include <gtest/gtest.h>

#include "compressed_pages.hpp"
#include "page_rules/content_security_policy.hpp"

namespace hexbuster::pages {
namespace {

using testing_support::CompressedPages;

const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png data";
// The explicit length is needed because the first byte is NUL: built from the bare literal, the
// string would be empty.
const std::string kWasm = std::string("\0asm\x01\0\0\0", 8);

CompressedPages& site() {
    static CompressedPages pages({
        {"/index.html", "start page"},
        {"/home.html", "home page"},
        {"/home.txt", "home data"},
        {"/login.html", "login page"},
        {"/home/leaderboard.html", "leaderboard page"},
        {"/play/index.html", "play page"},
        {"/play/game_bg.wasm", kWasm},
        {"/broken.js", "lost"},
        {"/logo.svg", kPng},
        {"/caf\xC3\xA9.txt", "accented"},
        {"/bad\xEF\xBF\xBD.txt", "replaced"},
        {"/404.html", "not found page"},
    });
    // A static initializer, so the damage is done once, right after the site is built and before a
    // caller can ask for its table. The cast below only keeps the variable from counting as
    // unused.
    static bool damaged = (pages.damage("/broken.js"), true);
    static_cast<void>(damaged);
    return pages;
}

struct ServeCase {
    std::string name;
    std::string url;
    std::string body;
    std::string content_type;
    // Whether stderr must mention "asset not found"; false demands that the message is absent.
    bool falls_back;
};

class PageServing : public testing::TestWithParam<ServeCase> {};

TEST_P(PageServing, ResolvesThePathWithItsFallbacks) {
    const auto table = site().table();
    const PageServer server(table, "hexbuster://app");
    // The capture spans just the serve() call and is closed before the first assertion, so a
    // failing ASSERT cannot leave stderr captured for the next test.
    testing::internal::CaptureStderr();
    const auto page = server.serve(GetParam().url);
    const std::string error_output = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(page.ok()) << page.error();
    // Built from iterators, so the NUL bytes in the wasm body are compared too.
    EXPECT_EQ(std::string(page.value().body.begin(), page.value().body.end()), GetParam().body);
    EXPECT_EQ(page.value().content_type, GetParam().content_type);
    // Every answer, fallbacks included, carries the same policy and its own type as headers.
    using Headers = std::vector<std::pair<std::string_view, std::string_view>>;
    // Compares whole vectors, so an extra header or a different order fails as well.
    EXPECT_EQ(page.value().headers,
              (Headers{{"Content-Type", GetParam().content_type},
                       {"Access-Control-Allow-Origin", "hexbuster://app"},
                       {"Content-Security-Policy", page_rules::kContentSecurityPolicy}}));
    EXPECT_EQ(error_output.find("asset not found") != std::string::npos, GetParam().falls_back)
        << error_output;
}

// "/home" is answered by /home.html and "/play" by /play/index.html, while an unknown path gets
// the start page even though the site has a /404.html. The type follows the requested path, not
// the bytes: the damaged /broken.js yields the start page as text/javascript, and PNG bytes under
// .svg stay image/svg+xml. A foreign origin also gets the start page, but without the fallback
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageServing,
    testing::Values(
        ServeCase{"bare_origin", "hexbuster://app", "start page", "text/html", false},
        ServeCase{"root", "hexbuster://app/", "start page", "text/html", false},
        ServeCase{"client_route", "hexbuster://app/home", "home page", "text/html", true},
        ServeCase{"nested_route", "hexbuster://app/home/leaderboard", "leaderboard page",
                  "text/html", true},
        ServeCase{"trailing_slash", "hexbuster://app/login/", "login page", "text/html", true},
        ServeCase{"folder_index", "hexbuster://app/play", "play page", "text/html", true},
        ServeCase{"query_and_fragment", "hexbuster://app/home.txt?v=1#top", "home data",
                  "text/plain", false},
        ServeCase{"wasm", "hexbuster://app/play/game_bg.wasm", kWasm, "application/wasm", false},
        ServeCase{"unknown_page_is_start_not_404", "hexbuster://app/no/such/page", "start page",
                  "text/html", true},
        ServeCase{"damaged_file_counts_as_absent", "hexbuster://app/broken.js", "start page",
                  "text/javascript", true},
        ServeCase{"svg_never_sniffed", "hexbuster://app/logo.svg", kPng, "image/svg+xml", false},
        ServeCase{"percent_decoded", "hexbuster://app/h%6Fme.txt", "home data", "text/plain",
                  false},
        ServeCase{"utf8_decoded", "hexbuster://app/caf%C3%A9.txt", "accented", "text/plain", false},
        ServeCase{"invalid_utf8_replaced", "hexbuster://app/bad%FF.txt", "replaced", "text/plain",
                  false},
        ServeCase{"character_glued_to_the_origin", "hexbuster://app\xB9home.txt", "home data",
                  "text/plain", false},
        ServeCase{"other_origin", "https://example.com/home.txt", "start page", "text/html",
                  false}),
    [](const auto& test) { return test.param.name; });

TEST(PageServing, FailsOnlyWhenEvenTheStartPageIsDamaged) {
    CompressedPages pages(std::map<std::string, std::string>{{"/index.html", "start page"}});
    pages.damage("/index.html");
    const auto table = pages.table();
    testing::internal::CaptureStderr();
    const auto page = PageServer(table, "hexbuster://app").serve("hexbuster://app/");
    // The text is not needed, but the call is: it ends the capture and gives stderr back.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(page.ok());
}

}  // namespace
}  // namespace hexbuster::pages
