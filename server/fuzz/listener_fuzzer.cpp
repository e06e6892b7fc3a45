// libFuzzer target for how the listener reads a connection: Beast's request parser with the
// listener's limits and bounded read buffer, and the framing rules, over one request after
// another as on a keep-alive connection. Input: the first byte chooses how many bytes arrive
// at a time (1 to 64); the rest is what the client sends.

#include <algorithm>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "http/beast_framing.hpp"
#include "http/request_limits.hpp"

namespace {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using namespace hexbuster;

using Parser = bhttp::request_parser<bhttp::string_body>;

void fresh(std::optional<Parser>& parser) {
    parser.emplace();
    parser->header_limit(http::header_limit);
    parser->body_limit(http::body_limit);
    parser->eager(true);
}

}  // namespace

// Built with BOOST_ENABLE_ASSERT_HANDLER (run): Boost 1.81's chunk parser asserts that the header
// of the last chunk spans at least five bytes, yet a client may send "0\r\n" and then the rest; the
// code after the assertion asks for more input, as it should (Beast corrected the assertion in
// 2024). The server's release build compiles assertions out. Every other Boost assertion still ends
// the run.
namespace boost {

void assertion_failed(const char* expression, const char* function, const char* file, long line) {
    if (std::string_view(expression) == "n >= 5" &&
        std::string_view(file).ends_with("beast/http/impl/basic_parser.ipp")) {
        return;
    }
    std::fprintf(stderr, "%s:%ld: %s: Assertion `%s' failed.\n", file, line, function, expression);
    std::abort();
}

void assertion_failed_msg(const char* expression, const char* message, const char* function,
                          const char* file, long line) {
    std::fprintf(stderr, "%s:%ld: %s: Assertion `%s' failed: %s\n", file, line, function,
                 expression, message);
    std::abort();
}

}  // namespace boost

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 64 + 1;
    const std::uint8_t* sent = data + 1;
    const std::size_t sent_size = size - 1;

    beast::flat_buffer buffer{http::read_buffer_limit};
    std::optional<Parser> parser;
    fresh(parser);
    bool framing_checked = false;
    std::size_t received = 0;
    while (true) {
        beast::error_code error;
        if (buffer.size() > 0) buffer.consume(parser->put(buffer.data(), error));
        if (error == bhttp::error::need_more) error = {};
        if (error) return 0;  // refused: the listener answers and closes
        if (parser->is_header_done() && !framing_checked) {
            if (http::framing_problem(http::framing_of(parser->get()))) return 0;
            framing_checked = true;
        }
        if (parser->is_done()) {
            if (parser->get().body().size() > http::body_limit) __builtin_trap();
            fresh(parser);
            framing_checked = false;
            continue;
        }
        if (received == sent_size) return 0;  // the client stops sending; the listener times out
        const auto space =
            std::min({piece, sent_size - received, buffer.max_size() - buffer.size()});
        if (space == 0) return 0;  // a full buffer: the listener refuses the request
        std::memcpy(buffer.prepare(space).data(), sent + received, space);
        buffer.commit(space);
        received += space;
        if (buffer.size() > http::read_buffer_limit) __builtin_trap();
    }
}
