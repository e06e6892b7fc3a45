// The listener under hostile input: framing that two parsers could read differently, requests
// that never end, more connections than descriptors, and a log nobody reads.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/http_client.hpp"
#include "support/server_process.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {
namespace {

// How many whole replies `raw` holds, one after another by their Content-Length.
int count_replies(const std::string& raw) {
    // Walks from reply to reply. With a blank line found at 86 and a Content-Length of 15, the
    // next reply is looked for at 86 + 4 + 15 = 105. At the very end of `raw` the comparison sees
    // an empty string and the loop stops.
    int replies = 0;
    for (std::size_t at = 0; raw.compare(at, 5, "HTTP/") == 0; ++replies) {
        const auto header_end = raw.find("\r\n\r\n", at);
        // A head that was cut short doesn't count as a reply.
        if (header_end == std::string::npos) break;
        const auto head = parse_reply(raw.substr(at, header_end + 4 - at));
        const auto length = head.headers.find("content-length");
        // Without a Content-Length the body is taken as empty, so the next reply would start right
        // after the blank line.
        at = header_end + 4 + (length == head.headers.end() ? 0 : std::stoul(length->second));
    }
    return replies;
}

// `request` holds the exact bytes to write, including whatever follows the refused part. Whatever
// the status, only one reply may come back.
struct FramingCase {
    const char* name;
    std::string request;
    int status;
};

const std::string login_body = R"({"username":"nobody","password":"secret-words"})";
// Were the body of the refused request read as a next request, this would be answered too.
const std::string smuggled = "GET /users HTTP/1.1\r\nHost: x\r\n\r\n";

std::string chunked(const std::string& encoding_lines, const std::string& chunks) {
    // Each line in `encoding_lines` brings its own CRLF; the bare one added here ends the head.
    // `Connection: close` makes the server hang up after an accepted request as well, which the
    // test needs to read to the end.
    return "POST /user/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + encoding_lines +
           "\r\n" + chunks;
}

std::string hex(std::size_t number) {
    char text[20];
    // Chunk sizes are written in hexadecimal without a prefix. A 64-bit number takes at most 16
    // digits, so 20 bytes are enough with the terminator.
    std::snprintf(text, sizeof text, "%zx", number);
    return text;
}

// `login_body` is 41 bytes long, so its size line reads 29. The closing CRLF belongs to the chunk
// and isn't counted in the size.
const std::string login_chunk = hex(login_body.size()) + "\r\n" + login_body + "\r\n";
// A chunk of size zero and an empty line end the body. The trailer case starts from `login_chunk`
// instead, because its fields go between those two.
const std::string one_chunk = login_chunk + "0\r\n\r\n";

// Most refused cases put `smuggled` where a parser that misjudged the body would find the next
// request. Agreement between duplicates doesn't help: two lengths of 0, or the same encoding field
// twice, are still refused.
const std::vector<FramingCase> framing_cases{
    {"chunked body is read", chunked("Transfer-Encoding: chunked\r\n", one_chunk), 401},
    {"chunked in capitals is read", chunked("Transfer-Encoding: Chunked\r\n", one_chunk), 401},
    {"chunked with a trailer is read",
     chunked("Transfer-Encoding: chunked\r\n", login_chunk + "0\r\nX-T: 1\r\n\r\n"), 401},
    {"gzip", chunked("Transfer-Encoding: gzip\r\n", smuggled), 400},
    {"xchunked", chunked("Transfer-Encoding: xchunked\r\n", smuggled), 400},
    {"chunked then identity", chunked("Transfer-Encoding: chunked, identity\r\n", smuggled), 400},
    {"gzip then chunked", chunked("Transfer-Encoding: gzip, chunked\r\n", one_chunk + smuggled),
     400},
    {"two encoding fields",
     chunked("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", one_chunk + smuggled),
     400},
    {"length beside chunked",
     chunked("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", one_chunk + smuggled), 400},
    {"two lengths", chunked("Content-Length: 0\r\nContent-Length: 0\r\n", smuggled), 400},
    {"HTTP/1.1 without Host", "GET /users HTTP/1.1\r\nConnection: close\r\n\r\n" + smuggled, 400},
    {"two Host fields", "GET /users HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + smuggled, 400},
    {"HTTP/1.0 chunked",
     "POST /user/login HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n" + one_chunk + smuggled, 400},
    {"HTTP/1.0 without Host is fine", "GET /users HTTP/1.0\r\n\r\n", 200},
};

TEST(ListenerFraming, OnlyPlainFramingIsAcceptedAndARefusalEndsTheConnection) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    for (const auto& test : framing_cases) {
        // A connection for each case, since the server ends it after the reply.
        Connection connection(server.port());
        connection.write(test.request);
        const auto raw = connection.read_to_end();
        ASSERT_FALSE(raw.empty()) << test.name;
        const auto reply = parse_reply(raw.substr(0, raw.find("\r\n\r\n") + 4));
        EXPECT_EQ(reply.status, test.status) << test.name << "\n" << raw;
        // One reply exactly: a count of 2 means that leftover bytes were taken for a request of
        // their own.
        EXPECT_EQ(count_replies(raw), 1) << test.name << ": a second request was answered\n" << raw;
        if (test.status == 400) {
            EXPECT_NE(raw.find(R"({"error":")"), std::string::npos) << test.name << "\n" << raw;
        }
    }
}

// `start` stops in the middle of some part of a request, and `repeated` adds to that part without
// finishing it.
struct EndlessCase {
    const char* name;
    std::string start;
    std::string repeated;  // sent again and again after `start`
};

const std::string chunked_login =
    "POST /user/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";

// Each case grows another part that has to be bounded. "trailer fields" repeats short, complete
// lines, so a limit on line length alone wouldn't stop it; their total has to be limited as well.
const std::vector<EndlessCase> endless_cases{
    {"chunk-size line", chunked_login + "1;", std::string(64 * 1024, 'a')},
    {"trailer line", chunked_login + "0\r\nX-Trailer: ", std::string(64 * 1024, 'a')},
    {"trailer fields", chunked_login + "0\r\n",
     [] {
         // A line is 8 bytes, so 8192 of them make exactly 64 KiB. The block ends on a line
         // boundary, so blocks sent one after another still form whole fields.
         std::string fields;
         while (fields.size() < 64 * 1024) fields += "X-T: a\r\n";
         return fields;
     }()},
    {"header line", "GET /users HTTP/1.1\r\nX-Long: ", std::string(64 * 1024, 'a')},
};

// A thread's first connection costs memory once (its stack, its allocator's caches, under
// ThreadSanitizer their shadow): a few MiB in all, more with more cores. Each case's start and one
// piece of what it repeats, on as many connections in a row as the server has threads, meets every
// listener thread before anything is measured; what remains is what grows with a request's length.
void warm_up(const ServerProcess& server) {
    HttpClient(server.port()).send("GET", "/users");  // the listener's threads run once it answers
    const auto threads = server.thread_count();
    for (const auto& test : endless_cases) {
        for (std::size_t i = 0; i < threads; ++i) {
            Connection connection(server.port());
            connection.write(test.start);
            // More than the server reads of a request: it answers and stops reading; the end of
            // what is sent ends the connection also for a server that would read on.
            ::send(connection.native_handle(), test.repeated.data(), test.repeated.size(),
                   MSG_NOSIGNAL);
            ::shutdown(connection.native_handle(), SHUT_WR);
            connection.read_to_end();
        }
    }
}

TEST(ListenerFraming, AnEndlessRequestIsCutOffWithMemoryBounded) {
    constexpr std::size_t most_sent = 256 * 1024 * 1024;
    // Far below what a server that kept what it read would hold; far above one connection's
    // buffers.
    constexpr std::size_t most_growth = 4 * 1024 * 1024;
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    warm_up(server);
    for (const auto& test : endless_cases) {
        server.reset_peak_resident();
        const auto before = server.peak_resident_bytes();
        Connection connection(server.port());
        connection.write(test.start);
        std::size_t sent = 0;
        while (sent < most_sent) {
            const auto count = ::send(connection.native_handle(), test.repeated.data(),
                                      test.repeated.size(), MSG_NOSIGNAL);
            if (count <= 0) break;  // the server hung up
            sent += static_cast<std::size_t>(count);
        }
        EXPECT_LT(sent, most_sent) << test.name << ": the server kept reading";
        const auto peak = server.peak_resident_bytes();
        EXPECT_LT(peak, before + most_growth)
            << test.name << ": grew by " << (peak - before) / 1024 << " KiB";
    }
    HttpClient other(server.port());
    EXPECT_EQ(other.send("GET", "/users").status, 200);
}

TEST(ListenerLimits, OutOfDescriptorsItWaitsWithoutSpinningAndServesOnceASlotFrees) {
    auto database = TestDatabase::create(Backend::sqlite);
    // 128 descriptors: the server keeps half for connections and the rest for its own files.
    ServerProcess server(database->url(), {}, 128);
    // More than all 128 descriptors. With half of them for connections, 64 are accepted and 86
    // wait in the kernel's queue, where connecting succeeds before the server accepts.
    constexpr std::size_t idle_count = 150;
    std::vector<std::unique_ptr<Connection>> idle;
    idle.reserve(idle_count);
    for (std::size_t i = 0; i < idle_count; ++i)
        idle.push_back(std::make_unique<Connection>(server.port()));
    // Opened last, so it queues behind the idle ones, and its request stays unanswered until they
    // go.
    Connection waiting(server.port());
    waiting.write(request_bytes("GET", "/users", "", ""));

    // A loop that retried accept without pausing would use close to a full second of processor
    // time during this second of sleep.
    const double cpu_before = server.cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(server.cpu_seconds() - cpu_before, 0.5) << "the accept loop spins";

    // Destroying the connections closes them, which gives the server the descriptors it needs to
    // accept `waiting`.
    idle.clear();
    const auto reply = parse_reply(waiting.read_to_end());
    EXPECT_EQ(reply.status, 200);
}

TEST(ListenerLimits, AStalledLogReaderDoesNotStopTheService) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    // From here on nobody takes the server's output, so its pipe fills up and a plain write to it
    // would block.
    server.pause_output();
    Connection connection(server.port());
    const std::string request = "GET /users HTTP/1.1\r\nHost: x\r\n\r\n";
    // Enough log lines to overflow what the pipe and the server can hold; the last check fails if
    // nothing had to be dropped.
    constexpr int requests = 8000;
    // Batches of 100 are pipelined on one connection. All 100 replies are read before the next
    // batch, so unread replies don't pile up and stall both sides.
    for (int sent = 0; sent < requests; sent += 100) {
        std::string batch;
        for (int i = 0; i < 100; ++i) batch += request;
        connection.write(batch);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(connection.read_reply().status, 200) << sent + i;
    }
    // Must come before `stop()`, so that the server can write out what it still holds, with the
    // notice of dropped lines, and exit with 0.
    server.resume_output();
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(server.log().find("lines dropped"), std::string::npos);
}

}  // namespace
}  // namespace hexbuster::testing
