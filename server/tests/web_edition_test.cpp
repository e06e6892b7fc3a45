// The browser edition served by the backend (--web): the pages with the desktop page table's
// paths, compression and caching a browser needs, and writes from other sites refused.

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "page_rules/content_security_policy.hpp"
#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/server_process.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The length is given because the literal begins with a zero byte; taken as a C string it would be
// empty.
const std::string wasm_bytes("\0asm\x01\0\0\0", 8);

// A small page set in the form the web build writes it.
const std::map<std::string, std::string> page_files{
    {"index.html", "<!doctype html><title>start</title>"},
    {"home.html", "<!doctype html><title>home</title>"},
    {"login.html", "<!doctype html><title>login</title>"},
    {"home.txt", "home data"},
    {"assets/index-3fa9c2d1.js", "console.log('app')"},
    {"play/index.html", "<!doctype html><title>play</title>"},
    {"play/game_bg.wasm", wasm_bytes},
};

std::string brotli(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = out.size();
    const bool done =
        BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              &size, reinterpret_cast<std::uint8_t*>(out.data()));
    if (!done) throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

// Holds up to 64 KiB of output. Damaged or larger input yields a marker text instead of an
// exception, so the caller's comparison fails and prints it beside the expected page.
std::string unbrotli(const std::string& bytes) {
    std::string out(1 << 16, '\0');
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                &size, reinterpret_cast<std::uint8_t*>(out.data())) !=
        BROTLI_DECODER_RESULT_SUCCESS)
        return "<not a brotli stream>";
    out.resize(size);
    return out;
}

void write_file(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

struct Header {
    std::string name;
    std::string value;
};

// Writes the request by hand, so targets such as "/%zz" or "/home.txt?x=1#y" reach the server
// unaltered. "Connection: close" asks the server to hang up after its answer, which is what
// read_to_end waits for.
HttpReply ask(int port, const std::string& method, const std::string& target,
              const std::vector<Header>& headers = {}, const std::string& body = "") {
    std::string request = method + " " + target + " HTTP/1.1\r\nConnection: close\r\n";
    bool host_given = false;
    for (const auto& [name, value] : headers) {
        request += name;
        request += ": ";
        request += value;
        request += "\r\n";
        host_given = host_given || name == "Host";
    }
    // The default Host names the same address and port as `own` in the origin test.
    if (!host_given) request += "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    Connection connection(port);
    connection.write(request);
    return parse_reply(connection.read_to_end());
}

// Each test gets its own database and page folder and calls start() with its own arguments.
// server_ is declared last and therefore destroyed first, which ends the process before database_
// goes.
class WebEdition : public ::testing::Test {
  protected:
    void SetUp() override {
        database_.emplace(std::move(*TestDatabase::create(Backend::sqlite)));
        folder_ =
            fs::temp_directory_path() /
            ("hexbuster-web-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left under the same name.
        fs::remove_all(folder_);
        // Only compressed files are written (home.html becomes home.html.br), so a plain answer
        // has to be unpacked by the server.
        for (const auto& [path, bytes] : page_files)
            write_file(folder_ / (path + ".br"), brotli(bytes));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Returns once the server listens, so port() is valid only afterwards. If the server does not
    // start, the exception leaves server_ empty.
    void start(std::vector<std::string> arguments) {
        server_.emplace(database_->url(), std::move(arguments));
    }
    int port() const { return server_->port(); }

    std::optional<TestDatabase> database_;
    fs::path folder_;
    std::optional<ServerProcess> server_;
};

struct PageCase {
    const char* target;
    const char* served;  // the page file answered
    const char* content_type;
    bool immutable;
};

TEST_F(WebEdition, AnswersEveryPathAsTheDesktopPageTableDoes) {
    start({"--web", folder_.string()});
    // "/home" and "/login/" find their .html file, "/play" finds the index.html of its folder, and
    // the query and fragment after "/home.txt" are dropped. An unknown path and the malformed
    // escape "/%zz" both answer the start page with a 200, not an error.
    const std::vector<PageCase> cases{
        {"/", "index.html", "text/html", false},
        {"/index.html", "index.html", "text/html", false},
        {"/home", "home.html", "text/html", false},
        {"/login/", "login.html", "text/html", false},
        {"/home.txt?x=1#y", "home.txt", "text/plain", false},
        {"/nowhere/at/all", "index.html", "text/html", false},
        {"/%zz", "index.html", "text/html", false},
        {"/play", "play/index.html", "text/html", false},
        {"/play/game_bg.wasm", "play/game_bg.wasm", "application/wasm", false},
        {"/assets/index-3fa9c2d1.js", "assets/index-3fa9c2d1.js", "text/javascript", true},
    };
    for (const auto& page : cases) {
        for (const bool brotli_accepted : {false, true}) {
            const auto reply = ask(port(), "GET", page.target,
                                   {{"Accept-Encoding", brotli_accepted ? "gzip, br" : "gzip"}});
            const auto label = std::string(page.target) + (brotli_accepted ? " (br)" : "");
            ASSERT_EQ(reply.status, 200) << label;
            const auto& expected = page_files.at(page.served);
            EXPECT_EQ(brotli_accepted ? unbrotli(reply.body) : reply.body, expected) << label;
            EXPECT_EQ(reply.headers.count("content-encoding"), brotli_accepted ? 1U : 0U) << label;
            // A copy, because operator[] needs a map it may change; a missing header then reads as
            // an empty string and fails the comparison below.
            auto headers = reply.headers;
            EXPECT_EQ(headers["content-type"], page.content_type) << label;
            EXPECT_EQ(headers["vary"], "Accept-Encoding") << label;
            // 31536000 seconds are 365 days, expected only for the file under assets/. no-cache
            // lets a browser keep a page but makes it ask again before each use.
            EXPECT_EQ(headers["cache-control"],
                      page.immutable ? "public, max-age=31536000, immutable" : "no-cache")
                << label;
            EXPECT_EQ(headers["content-security-policy"], page_rules::kContentSecurityPolicy)
                << label;
        }
    }
}

TEST_F(WebEdition, ARevalidatedPageIsNotSentAgainAndEachEncodingHasItsOwnValidator) {
    start({"--web", folder_.string()});
    const auto plain = ask(port(), "GET", "/home");
    const auto compressed = ask(port(), "GET", "/home", {{"Accept-Encoding", "br"}});
    const auto plain_tag = plain.headers.at("etag");
    const auto compressed_tag = compressed.headers.at("etag");
    // With one tag for both, a cache could have its Brotli bytes confirmed for a client that asked
    // for plain ones.
    EXPECT_NE(plain_tag, compressed_tag);

    auto again = ask(port(), "GET", "/home", {{"If-None-Match", plain_tag}});
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(again.headers["etag"], plain_tag);
    // If-None-Match uses weak comparison, so the tag still matches with W/ in front, as long as
    // the same encoding is asked for.
    EXPECT_EQ(ask(port(), "GET", "/home",
                  {{"If-None-Match", "W/" + compressed_tag}, {"Accept-Encoding", "br"}})
                  .status,
              304);
    EXPECT_EQ(ask(port(), "GET", "/home", {{"If-None-Match", compressed_tag}}).status, 200)
        << "the compressed form's validator does not stand for the plain one";
    EXPECT_EQ(ask(port(), "GET", "/login", {{"If-None-Match", plain_tag}}).status, 200);
}

// With pages on, the service's own routes still come before the fallback to index.html: GET
// /user/login stays a 405 and /users is JSON, an empty list as the database is new. The fallback
// does not cover POST, hence the 404 for /home.
TEST_F(WebEdition, LeavesTheServiceAsItIs) {
    start({"--web", folder_.string()});
    auto users = ask(port(), "GET", "/users");
    EXPECT_EQ(users.status, 200);
    EXPECT_EQ(users.headers["content-type"], "application/json");
    EXPECT_EQ(users.body, "[]");
    EXPECT_EQ(ask(port(), "GET", "/user/login").status, 405);
    EXPECT_EQ(ask(port(), "POST", "/home").status, 404);
}

TEST_F(WebEdition, IsOffByDefault) {
    start({});
    auto reply = ask(port(), "GET", "/");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.headers["content-type"], "application/json");
}

// A server that exits before it reports a port makes the ServerProcess constructor throw with the
// output so far, so the reason for each refusal can be looked up in the exception's text.
TEST_F(WebEdition, RefusesToStartWithoutAWholePageSet) {
    const auto bad = folder_ / "bad";
    fs::create_directories(bad / "empty");
    write_file(bad / "damaged" / "index.html.br", "not brotli at all");
    for (const auto& [folder, why] : std::vector<std::pair<fs::path, std::string>>{
             {bad / "missing", "no such folder"},
             {bad / "empty", "index.html.br is missing"},
             {bad / "damaged", "not a whole Brotli stream"}}) {
        EXPECT_THROW(
            {
                try {
                    start({"--web", folder.string()});
                } catch (const std::runtime_error& error) {
                    EXPECT_NE(std::string(error.what()).find(why), std::string::npos)
                        << error.what();
                    // Thrown on so that EXPECT_THROW still sees it; swallowed here, it would count
                    // as no exception.
                    throw;
                }
            },
            std::runtime_error)
            << folder;
    }
}

TEST_F(WebEdition, RefusesWritesFromAnotherSiteAndAllowsNoOtherOrigin) {
    start({"--web", folder_.string()});
    const std::string own = "http://127.0.0.1:" + std::to_string(port());
    struct OriginCase {
        const char* name;
        std::vector<Header> headers;
        int status;
    };
    // "other port" and "https twin" differ from the server's own origin in just one part, so a
    // matching host alone is not enough. Browsers send "null" for opaque origins such as sandboxed
    // frames. A request without an Origin, as command-line clients send it, is let through.
    const std::vector<OriginCase> cases{
        {"foreign", {{"Origin", "http://evil.example"}}, 403},
        {"opaque", {{"Origin", "null"}}, 403},
        {"other port", {{"Origin", "http://127.0.0.1:1"}}, 403},
        {"https twin", {{"Origin", "https://127.0.0.1:" + std::to_string(port())}}, 403},
        {"own", {{"Origin", own}}, 201},
        {"none", {}, 201},
    };
    for (const auto& origin : cases) {
        const auto reply =
            ask(port(), "POST", "/user/signin", origin.headers, sign_up_body(origin.name));
        EXPECT_EQ(reply.status, origin.status) << origin.name << ": " << reply.body;
        EXPECT_EQ(reply.headers.count("access-control-allow-origin"), 0U) << origin.name;
        if (origin.status == 403) {
            EXPECT_EQ(reply.headers.count("set-cookie"), 0U) << origin.name;
        }
    }
    // Only the two allowed sign-ups made accounts (the board lists verified scores only, so ask
    // for each profile).
    for (const auto& origin : cases) {
        // A raw space would split the request line, so "other port" is asked for as
        // "other%20port". Only the first space is replaced, which is enough for these names.
        std::string name = origin.name;
        if (const auto space = name.find(' '); space != std::string::npos) {
            name.replace(space, 1, "%20");
        }
        const auto profile = ask(port(), "GET", "/users/" + name + "/profile");
        EXPECT_EQ(profile.status, origin.status == 403 ? 404 : 200) << origin.name;
    }

    const auto preflight =
        ask(port(), "OPTIONS", "/user/signin",
            {{"Origin", "http://evil.example"}, {"Access-Control-Request-Method", "POST"}});
    // Integer division leaves the status class: 204 / 100 is 2. A browser sends the real request
    // only after a 2xx preflight.
    EXPECT_NE(preflight.status / 100, 2);
    EXPECT_EQ(preflight.headers.count("access-control-allow-origin"), 0U);
    const auto read = ask(port(), "GET", "/users", {{"Origin", "http://evil.example"}});
    EXPECT_EQ(read.status, 200) << "reads stay open; browsers keep their answers from other sites";
    EXPECT_EQ(read.headers.count("access-control-allow-origin"), 0U);
}

}  // namespace
}  // namespace hexbuster::testing
