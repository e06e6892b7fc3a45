/*
 * Accepts connections, reads HTTP requests with size and time limits, hands them to a handler and
 * writes back its answers, over plain TCP or TLS. Accepting runs on the first event loop, which
 * deals connections out to all loops in turn; a session then stays on its loop's single thread, so
 * its own fields need no lock. Shared state is limited to a connection count, a registry and a
 * draining flag. A session holds itself alive through its pending callbacks and ends when none is
 * left. Listeners must be added before run(), which blocks until a signal arrives and the open
 * connections have drained.
 */
#include "http/http_server.hpp"

// Boost 1.74's Asio uses std::exchange without including <utility> under C++20, so it comes
// first.
// clang-format off
#include <utility>
// clang-format on
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http/beast_framing.hpp"
#include "http/request_limits.hpp"
#include "http/request_log.hpp"

namespace hexbuster::http {
namespace {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Above any route's body limit; read_body applies the route's own.
constexpr std::uint64_t largest_route_body_limit = std::uint64_t{1} << 32;
// Out of descriptors: accepting again at once would only spin.
constexpr auto descriptor_backoff = std::chrono::milliseconds(100);
// A keep-alive connection may wait this long for its next request...
constexpr auto idle_timeout = std::chrono::seconds(30);
// ...but once a request has begun, its header must arrive within this (slow clients cannot hold
// a connection open by trickling bytes)...
constexpr auto header_timeout = std::chrono::seconds(5);
// ...and its body, the TLS handshake or the writing of an answer within this.
constexpr auto transfer_timeout = std::chrono::seconds(10);
// A connection refused before its request was read is drained this long, this much at most.
constexpr auto linger_timeout = std::chrono::seconds(2);
constexpr std::size_t linger_bytes = std::size_t{8} << 20;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// What every connection reaches: the handler, and the registry used to drain on shutdown.
class Connection {
  public:
    virtual ~Connection() = default;
    // Finish the request in flight, if any, then close.
    virtual void drain() = 0;
};

// Touched from several loops and from worker threads, hence the atomics and the mutex. Sessions
// and slots keep a plain reference or pointer to it, so it must outlive them.
struct Shared {
    std::atomic<bool> draining{false};
    std::mutex registry_mutex;
    // Weak pointers, so that being listed does not keep a finished session alive. The raw pointer
    // is the key because a destructor can still use it to find its entry, when shared_from_this()
    // no longer works.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> registry;
    std::atomic<std::size_t> open{0};
    std::function<void()> slot_freed;  // set once before the first accept
    BodyLimit route_body_limit;        // set once before the first accept
};

// One counted connection: taken when accepted, given back when its session ends.
class Slot {
  public:
    explicit Slot(Shared& shared) : shared_(&shared) { ++shared_->open; }
    // May run on whichever thread drops the session last. The count goes down before slot_freed is
    // called, so the accept it triggers already sees the free place.
    ~Slot() {
        if (!shared_) return;
        --shared_->open;
        shared_->slot_freed();
    }
    // The moved-from slot is left with a null pointer and its destructor does nothing, so one
    // connection is given back exactly once however often its slot is handed on.
    Slot(Slot&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;

  private:
    Shared* shared_;
};

using DiscardBuffer = std::array<char, 16384>;

// Reads and drops one chunk, then calls itself with what is left of the budget. The stream is only
// a reference: keep_alive must own it, and is passed along to every further read.
void discard_until_closed(PlainStream& stream, std::shared_ptr<void> keep_alive,
                          std::shared_ptr<DiscardBuffer> chunk, std::size_t budget) {
    stream.async_read_some(net::buffer(*chunk), [&stream, keep_alive, chunk, budget](
                                                    beast::error_code error,
                                                    std::size_t received) mutable {
        // Reaching the budget also ends the drain, so the subtraction below cannot wrap. With
        // 8388608 bytes allowed and full chunks of 16384, the 512th read closes the stream.
        if (error || received >= budget) {
            stream.close();
            return;
        }
        discard_until_closed(stream, std::move(keep_alive), std::move(chunk), budget - received);
    });
}

// unread_request: the answer went out before the request was read to its end (a 413, a malformed
// request). Closing then, with request bytes still in the kernel's buffer, sends a reset that can
// destroy the answer before the client reads it; so stop sending and drop what still comes until
// the client closes, briefly and boundedly.
void close_gracefully(PlainStream& stream, std::shared_ptr<void> keep_alive,
                      bool unread_request = false) {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (!unread_request) {
        stream.close();
        return;
    }
    // Set once, not per read: the deadline covers the whole drain, so a client that keeps sending
    // small pieces is still cut off after two seconds.
    stream.expires_after(linger_timeout);
    discard_until_closed(stream, std::move(keep_alive), std::make_shared<DiscardBuffer>(),
                         linger_bytes);
}

// TLS ends with its own close_notify exchange, which reads what the client still sends.
void close_gracefully(TlsStream& stream, std::shared_ptr<void> keep_alive,
                      bool /*unread_request*/ = false) {
    // The client may never answer the close_notify, so the exchange gets a deadline. The socket is
    // closed whether the shutdown succeeded, failed or timed out.
    beast::get_lowest_layer(stream).expires_after(transfer_timeout);
    stream.async_shutdown([&stream, keep_alive = std::move(keep_alive)](beast::error_code) {
        beast::get_lowest_layer(stream).close();
    });
}

// The message goes into the JSON text as it is, without escaping, so it must not contain quotes,
// backslashes or control characters.
Response error_answer(Status status, const std::string& message) {
    Response response;
    response.status = status;
    response.body = std::string(R"({"error":")") + message + "\"}";
    return response;
}

// One connection's life: handshake if TLS, then wait_for_request, read_header, read_body,
// read_rest_of_request, handle, send and written, which goes back to waiting or closes. Only one
// of these steps is pending at a time. Every callback captures a shared pointer to the session, so
// returning without starting a new operation is what ends it.
template <typename Stream>
class Session final : public Connection, public std::enable_shared_from_this<Session<Stream>> {
  public:
    template <typename... StreamArguments>
    Session(Shared& shared, RequestHandler& handler, Slot slot, std::string client_address,
            StreamArguments&&... arguments)
        : shared_(shared),
          handler_(handler),
          slot_(std::move(slot)),
          client_address_(std::move(client_address)),
          stream_(std::forward<StreamArguments>(arguments)...) {}

    // Takes registry_mutex, so the last reference to a session must never be dropped by code that
    // already holds that mutex.
    ~Session() override {
        const std::lock_guard lock(shared_.registry_mutex);
        shared_.registry.erase(this);
    }

    void start() {
        {
            const std::lock_guard lock(shared_.registry_mutex);
            shared_.registry.emplace(this, this->shared_from_this());
        }
        // Registering comes before this check, while stop() sets the flag before it copies the
        // registry. So a session starting during shutdown is either in that copy and gets drained,
        // or sees the flag here and ends; the other order could miss it.
        if (shared_.draining) return;
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(transfer_timeout);
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (!error) self->wait_for_request();
                                    });
        } else {
            wait_for_request();
        }
    }

    // Called from the thread that runs stop(), so the work is moved to the session's own loop,
    // where busy_ and draining_ are used without a lock. An idle session has its pending read
    // cancelled; a busy one finishes its answer first and then sees draining_.
    void drain() override {
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
            self->draining_ = true;
            if (!self->busy_) beast::get_lowest_layer(self->stream_).cancel();
        });
    }

  private:
    using TrackedExecutor = decltype(net::prefer(std::declval<Stream&>().get_executor(),
                                                 net::execution::outstanding_work_t::tracked));

    /// One request's way back, held by whoever answers it (often a worker thread). The tracked
    /// executor keeps the server's event loop, and so the server, alive while it is held. It is
    /// declared first so that it is released last: a worker that lets go of the answer after the
    /// event loop sent it drops the connection while the server still stands.
    struct Answering {
        Answering(TrackedExecutor tracked, std::shared_ptr<Session> session)
            : executor(std::move(tracked)), connection(std::move(session)) {}
        TrackedExecutor executor;
        std::shared_ptr<Session> connection;
        // Atomic because the handler's thread and a worker may both try to answer.
        std::atomic<bool> answered{false};
    };

    void wait_for_request() {
        busy_ = false;
        // Catches a drain that came while the last answer was being written: that answer may have
        // promised keep-alive, but no further request is read.
        if (draining_) {
            close_gracefully(stream_, this->shared_from_this());
            return;
        }
        if (buffer_.size() > 0) {  // a pipelined request is already here
            read_header();
            return;
        }
        beast::get_lowest_layer(stream_).expires_after(idle_timeout);
        // Waits for the first bytes only, so that the long idle limit can give way to the short
        // header limit once a request has begun. The buffer is empty here, so read_buffer_limit
        // must be at least 4096 or prepare() throws.
        stream_.async_read_some(
            buffer_.prepare(4096),
            [self = this->shared_from_this()](beast::error_code error, std::size_t received) {
                if (error) return;  // closed, idle too long or drained: the session just ends
                self->buffer_.commit(received);
                self->read_header();
            });
    }

    void read_header() {
        busy_ = true;
        started_ = Clock::now();
        // Placeholders for the request log, in case the request is refused before its header could
        // be parsed.
        method_ = "-";
        target_ = "-";
        // A Beast parser reads a single message, so each request needs a new one. Bytes already
        // read beyond the previous request stay in buffer_ and are parsed first.
        parser_.emplace();
        parser_->header_limit(header_limit);
        // A route may allow a larger body; its limit is known once the header is in (read_body).
        // Not boost::none (Beast 1.74 then refuses every body with a Content-Length) nor the
        // largest number (its chunk arithmetic overflows).
        parser_->body_limit(shared_.route_body_limit ? largest_route_body_limit : body_limit);
        beast::get_lowest_layer(stream_).expires_after(header_timeout);
        bhttp::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                if (error) return self->refuse(error);
                self->read_body();
            });
    }

    void read_body() {
        method_ = std::string(parser_->get().method_string());
        target_ = std::string(parser_->get().target());
        // With doubtful framing nobody can tell where this request ends and the next begins, so
        // the connection is not used again after the answer.
        if (const auto problem = framing_problem(framing_of(parser_->get()))) {
            keep_alive_ = false;
            unread_request_ = true;
            return send(error_answer(Status::bad_request, *problem));
        }
        if (shared_.route_body_limit) {
            const auto limit = shared_.route_body_limit(method_, target_);
            // While the header was read, the parser compared Content-Length only with the large
            // general ceiling, so the route's limit is checked here. With a limit of 1048576, a
            // declared 1048577 is refused before any 100 Continue invites the body, and 1048576
            // passes.
            if (parser_->content_length() && *parser_->content_length() > limit)
                return refuse(bhttp::error::body_limit);
            // Covers bodies without a declared length: a chunked body is counted as it arrives and
            // fails with body_limit once it exceeds the route's limit.
            parser_->body_limit(limit);
        }
        // Clients such as libcurl wait for this before sending a larger body.
        if (!parser_->is_done() &&
            beast::iequals(parser_->get()[bhttp::field::expect], "100-continue")) {
            // Shared so that the callback can own it: async_write only refers to the message,
            // which must exist until the write completes.
            auto interim = std::make_shared<bhttp::response<bhttp::empty_body>>(
                bhttp::status::continue_, parser_->get().version());
            beast::get_lowest_layer(stream_).expires_after(transfer_timeout);
            bhttp::async_write(
                stream_, *interim,
                [self = this->shared_from_this(), interim](beast::error_code error, std::size_t) {
                    if (error) return self->refuse(error);
                    self->read_rest_of_request();
                });
            return;
        }
        read_rest_of_request();
    }

    // The deadline is for the whole rest of the request, not for each read. A request without a
    // body is already complete, and the read then finishes without waiting for the client.
    void read_rest_of_request() {
        beast::get_lowest_layer(stream_).expires_after(transfer_timeout);
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) return self->refuse(error);
                              self->handle();
                          });
    }

    // A request that could not be read: answer what the client can act on, then close.
    void refuse(beast::error_code error) {
        // The rest of the request is still unread or its extent unknown, so the connection cannot
        // carry another one, and closing has to drain what still arrives.
        keep_alive_ = false;
        unread_request_ = true;
        if (error == bhttp::error::body_limit)
            return send(error_answer(Status::payload_too_large, "request body too large"));
        if (error == bhttp::error::header_limit) {
            return send(
                error_answer(Status::request_header_fields_too_large, "request header too large"));
        }
        if (error == bhttp::error::buffer_overflow)
            return send(error_answer(Status::bad_request, "request line or chunk too long"));
        // Beast's parse errors share one category; bad_target merely serves to obtain it.
        // end_of_stream and partial_message belong to it too, but mean that the client stopped
        // sending, so they fall through to the plain close.
        if (error.category() == beast::http::make_error_code(bhttp::error::bad_target).category() &&
            error != bhttp::error::end_of_stream && error != bhttp::error::partial_message) {
            return send(error_answer(Status::bad_request, "malformed request"));
        }
        beast::get_lowest_layer(stream_).close();  // timed out or gone: nobody to answer
    }

    void handle() {
        auto message = parser_->release();
        keep_alive_ = message.keep_alive();
        version_ = message.version();
        Request request;
        request.method = method_;
        request.target = target_;
        request.body = std::move(message.body());
        request.client_address = client_address_;
        request.host = std::string(message[bhttp::field::host]);
        request.origin = std::string(message[bhttp::field::origin]);
        request.accept_encoding = std::string(message[bhttp::field::accept_encoding]);
        request.if_none_match = std::string(message[bhttp::field::if_none_match]);
        request.user_agent = std::string(message[bhttp::field::user_agent]);
        if (const auto cookie = message.find(bhttp::field::cookie); cookie != message.end()) {
            request.cookie_header = std::string(cookie->value());
        }
        // The callback's copies share this one object. If the last of them is dropped without an
        // answer, the session goes with it and the connection closes unanswered.
        auto answering = std::make_shared<Answering>(
            net::prefer(stream_.get_executor(), net::execution::outstanding_work_t::tracked),
            this->shared_from_this());
        Respond respond = [answering](Response response) {
            const bool twice = answering->answered.exchange(true);
            assert(!twice && "a request is answered once");
            if (twice) return;
            // Workers may answer from any thread, but the stream belongs to its loop. On that
            // loop's thread send() can run at once; from elsewhere it is queued there.
            net::dispatch(answering->executor,
                          [self = answering->connection, response = std::move(response)]() mutable {
                              self->send(std::move(response));
                          });
        };
        // A handler that throws before answering gets a 500 sent for it. If the answer was already
        // given, the exception is only logged, since a second answer must not go out.
        try {
            handler_(std::move(request), respond);
        } catch (const std::exception& error) {
            log_event(std::string("internal error: ") + error.what());
            if (!answering->answered.load())
                respond(error_answer(Status::internal_server_error, "internal error"));
        }
    }

    void send(Response answer) {
        status_ = answer.status;
        auto message = std::make_shared<bhttp::response<bhttp::string_body>>(
            static_cast<bhttp::status>(static_cast<int>(answer.status)), version_);
        if (answer.status != Status::no_content && answer.status != Status::not_modified)
            message->set(bhttp::field::content_type, answer.content_type);
        if (answer.set_cookie) message->set(bhttp::field::set_cookie, *answer.set_cookie);
        if (answer.allow) message->set(bhttp::field::allow, *answer.allow);
        if (answer.retry_after)
            message->set(bhttp::field::retry_after, std::to_string(answer.retry_after->count()));
        // set() replaces a field of the same name, so an entry here overrides the fields set
        // above, and of two entries with one name the last wins.
        for (const auto& [name, value] : answer.headers) message->set(name, value);
        // Comes after the answer's own headers, so that the Connection field matches what
        // written() will really do.
        message->keep_alive(keep_alive_ && !draining_);
        message->body() = std::move(answer.body);
        // Sets Content-Length from the body. Beast throws here if a 204 or 304 carries a body, so
        // such answers must leave it empty.
        message->prepare_payload();
        beast::get_lowest_layer(stream_).expires_after(transfer_timeout);
        bhttp::async_write(
            stream_, *message,
            [self = this->shared_from_this(), message](beast::error_code error, std::size_t) {
                self->written(error, message->keep_alive());
            });
    }

    void written(beast::error_code error, bool keep_alive) {
        // The time runs from the start of reading the header to the end of the write, so it
        // includes a slow client's share. Failed writes are logged too.
        log_request(method_, target_, status_, Clock::now() - started_);
        if (error) return;
        if (!keep_alive) {
            // No longer busy, so a drain during the closing exchange cancels it instead of waiting
            // for its timeout.
            busy_ = false;
            close_gracefully(stream_, this->shared_from_this(), unread_request_);
            return;
        }
        wait_for_request();
    }

    Shared& shared_;
    RequestHandler& handler_;
    // Declared before stream_ and therefore destroyed after it: the socket's descriptor is
    // released before the slot lets another connection in.
    Slot slot_;
    std::string client_address_;
    Stream stream_;
    beast::flat_buffer buffer_{read_buffer_limit};
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    bool busy_ = false;
    bool draining_ = false;
    bool keep_alive_ = true;
    bool unread_request_ = false;
    // Beast's notation for HTTP/1.1, used when a first request is refused before its version was
    // taken over.
    unsigned version_ = 11;
    std::string method_;
    std::string target_;
    Status status_ = Status::ok;
    Clock::time_point started_;
};

}  // namespace

// One bound address: its acceptor, its handler, and whether it speaks TLS.
struct Listener {
    Listener(net::io_context& context, RequestHandler request_handler, bool use_tls)
        : acceptor(context), backoff(context), handler(std::move(request_handler)), tls(use_tls) {}
    tcp::acceptor acceptor;
    net::steady_timer backoff;
    RequestHandler handler;
    bool tls;
    // Set by accept() when the server is full, cleared by resume_accepting(). Both run on the
    // first context, so it needs no lock.
    bool waiting_for_slot = false;
};

struct HttpServer::Impl {
    Impl(const ListenerSettings& settings, RequestHandler handler)
        : contexts(std::max<std::size_t>(1, settings.threads)),
          signals(contexts.front(), SIGINT, SIGTERM),
          max_connections(std::max<std::size_t>(1, settings.max_connections)) {
        // Without a guard, a loop that has no connection yet would run out of work and return at
        // once. stop() removes them.
        for (auto& context : contexts) guards.push_back(net::make_work_guard(context));
        if (!settings.tls_cert.empty()) load_tls(settings);
        shared.route_body_limit = settings.body_limit;
        // Slots are freed on many threads, while listeners are only handled on the first context;
        // hence the post.
        shared.slot_freed = [this] { net::post(contexts.front(), [this] { resume_accepting(); }); };
        listen(settings.host, settings.port, std::move(handler), tls.has_value());
    }

    // Binds to the first address the host resolves to, and throws if any step fails. Port 0 lets
    // the system pick a free port, which local_endpoint() then reports.
    Listener& listen(const std::string& host, std::uint16_t port, RequestHandler handler,
                     bool use_tls) {
        // Held by pointer, so the references that pending accepts keep stay valid when a later
        // listener makes the vector grow.
        auto& listener = *listeners.emplace_back(
            std::make_unique<Listener>(contexts.front(), std::move(handler), use_tls));
        beast::error_code error;
        tcp::resolver resolver(contexts.front());
        const auto resolved =
            resolver.resolve(host, std::to_string(port),
                             tcp::resolver::passive | tcp::resolver::numeric_service, error);
        if (error || resolved.empty()) {
            throw std::runtime_error("cannot listen on " + host + ": " +
                                     (error ? error.message() : std::string("no address")));
        }
        const tcp::endpoint endpoint = resolved.begin()->endpoint();
        auto& acceptor = listener.acceptor;
        acceptor.open(endpoint.protocol(), error);
        // Lets a restarted server bind its port again while old connections linger in TIME_WAIT.
        if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
        if (!error) acceptor.bind(endpoint, error);
        if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
        if (error) {
            throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) +
                                     ": " + error.message());
        }
        return listener;
    }

    void load_tls(const ListenerSettings& settings) {
        tls.emplace(ssl::context::tls_server);
        // Switches off everything before TLS 1.2.
        tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
        beast::error_code error;
        tls->use_certificate_chain_file(settings.tls_cert, error);
        if (error)
            throw std::runtime_error("cannot load TLS certificate " + settings.tls_cert + ": " +
                                     error.message());
        tls->use_private_key_file(settings.tls_key, ssl::context::pem, error);
        if (error)
            throw std::runtime_error("cannot load TLS key " + settings.tls_key + ": " +
                                     error.message());
    }

    // Runs on the first context, as do all accept completions.
    void accept(Listener& listener) {
        if (!listener.acceptor.is_open()) return;
        // A slot freed just after this check is not missed: its post to this same context runs
        // only after this function has returned, and so finds waiting_for_slot set.
        if (shared.open.load() >= max_connections) {
            // Connections wait in the kernel's backlog until a slot frees.
            listener.waiting_for_slot = true;
            return;
        }
        // Round robin: with 4 contexts, connections go to 0, 1, 2, 3, 0 and so on. The new socket
        // belongs to the chosen context, while the completion below still runs on the acceptor's.
        auto& context = contexts[next_context++ % contexts.size()];
        listener.acceptor.async_accept(
            context.get_executor(), [this, &listener](beast::error_code error, tcp::socket socket) {
                if (!listener.acceptor.is_open()) return;
                if (error == net::error::no_descriptors || error.value() == ENFILE ||
                    error == net::error::no_buffer_space || error == net::error::no_memory) {
                    log_event("out of descriptors or memory while accepting: " + error.message() +
                              "; waiting before the next accept");
                    listener.backoff.expires_after(descriptor_backoff);
                    // The timer's error is ignored: when stop() cancels it, accept() finds the
                    // acceptor closed and returns.
                    listener.backoff.async_wait(
                        [this, &listener](beast::error_code) { accept(listener); });
                    return;
                }
                if (!error) start(listener, std::move(socket));
                accept(listener);
            });
    }

    void resume_accepting() {
        for (auto& listener : listeners) {
            if (!listener->waiting_for_slot) continue;
            // Cleared before accept(), which sets it again if another listener has taken the freed
            // slot meanwhile.
            listener->waiting_for_slot = false;
            accept(*listener);
        }
    }

    void start(Listener& listener, tcp::socket socket) {
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // Fails if the client has already gone; the session then starts with "-" as its address
        // and ends at its first read.
        const auto peer = socket.remote_endpoint(ignored);
        auto address = ignored ? std::string("-") : peer.address().to_string();
        auto executor = socket.get_executor();
        // The slot is taken here, before the caller's next accept() checks the count, so a
        // connection still waiting in the queue is counted too. The session itself is built and
        // started on its own loop.
        net::post(executor, [this, &listener, slot = Slot(shared), address = std::move(address),
                             socket = std::move(socket)]() mutable {
            if (listener.tls) {
                std::make_shared<Session<TlsStream>>(shared, listener.handler, std::move(slot),
                                                     std::move(address), std::move(socket), *tls)
                    ->start();
            } else {
                std::make_shared<Session<PlainStream>>(shared, listener.handler, std::move(slot),
                                                       std::move(address), std::move(socket))
                    ->start();
            }
        });
    }

    // Runs on the first context, like the accepts it ends. The flag must be set before the
    // registry is copied; start() in Session relies on that order.
    void stop() {
        shared.draining = true;
        beast::error_code ignored;
        for (auto& listener : listeners) {
            listener->acceptor.close(ignored);
            listener->backoff.cancel();
        }
        // Declared outside the locked block: one of these may turn out to be the last reference,
        // and the session's destructor locks registry_mutex, which would deadlock if it were still
        // held.
        std::vector<std::shared_ptr<Connection>> open;
        {
            const std::lock_guard lock(shared.registry_mutex);
            for (auto& [raw, weak] : shared.registry) {
                if (auto connection = weak.lock()) open.push_back(std::move(connection));
            }
        }
        for (auto& connection : open) connection->drain();
        // Each loop now returns once its remaining sessions and unanswered requests are done.
        guards.clear();
    }

    // IPv6 addresses get brackets to set their colons apart from the port: ::1 with port 8080
    // becomes [::1]:8080.
    static std::string address_text(const tcp::endpoint& endpoint) {
        const auto address = endpoint.address().to_string();
        return (endpoint.address().is_v6() ? "[" + address + "]" : address) + ":" +
               std::to_string(endpoint.port());
    }

    std::vector<net::io_context> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    net::signal_set signals;
    std::optional<ssl::context> tls;
    std::size_t max_connections;
    std::size_t next_context = 0;
    Shared shared;
    std::vector<std::unique_ptr<Listener>> listeners;
};

HttpServer::HttpServer(const ListenerSettings& settings, RequestHandler handler)
    : impl_(std::make_unique<Impl>(settings, std::move(handler))) {}

HttpServer::~HttpServer() = default;

// Always plain HTTP, even when the main listener speaks TLS. Its connections count towards the
// same limit. Call it before run(), which starts accepting only on the listeners present then.
std::string HttpServer::add_listener(const std::string& host, std::uint16_t port,
                                     RequestHandler handler) {
    return Impl::address_text(
        impl_->listen(host, port, std::move(handler), false).acceptor.local_endpoint());
}

// The first listener always exists, as the constructor adds it or throws. Not for use after
// shutdown has begun: local_endpoint() throws on a closed acceptor.
std::string HttpServer::bound_address() const {
    return Impl::address_text(impl_->listeners.front()->acceptor.local_endpoint());
}

std::size_t HttpServer::open_connections() const {
    return impl_->shared.open.load();
}

void HttpServer::run() {
    // Signals are caught from construction on, so one that arrives before this wait is queued and
    // stops the server right away. The wait is not renewed, so a second signal does not cut the
    // drain short.
    impl_->signals.async_wait([this](beast::error_code error, int) {
        if (!error) impl_->stop();
    });
    for (auto& listener : impl_->listeners) impl_->accept(*listener);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs the first context itself; with one context no
    // thread is created.
    for (std::size_t i = 1; i < impl_->contexts.size(); ++i) {
        threads.emplace_back([context = &impl_->contexts[i]] { context->run(); });
    }
    impl_->contexts.front().run();
    for (auto& thread : threads) thread.join();
}

}  // namespace hexbuster::http
