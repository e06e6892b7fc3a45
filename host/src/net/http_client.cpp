#include "net/http_client.hpp"

#include <curl/curl.h>

#include <array>
#include <cassert>
#include <optional>
#include <string>

namespace hexbuster::net {
namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 30;
// The longest a worker sleeps in the network wait before it looks at the stop flag on its own (a
// wake-up from shutdown() normally cuts the wait short).
constexpr int kPollMilliseconds = 1000;

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

}  // namespace

// One curl share handle holding the cookie engine (and the DNS cache), with the locks curl asks
// for when several workers use it at once.
class HttpClient::SharedCookies {
  public:
    SharedCookies() : share_(curl_share_init()) {
        assert(share_ != nullptr);
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedCookies::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedCookies::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~SharedCookies() { curl_share_cleanup(share_); }
    SharedCookies(const SharedCookies&) = delete;
    SharedCookies& operator=(const SharedCookies&) = delete;

    CURLSH* handle() const { return share_; }

  private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<SharedCookies*>(self)->locks_[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<SharedCookies*>(self)->locks_[data].unlock();
    }

    CURLSH* share_;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};

// One worker's transfer machinery: an easy handle run through its own multi handle, so that the
// wait for the network can be woken from another thread and the transfer abandoned at once. The
// multi handle keeps the worker's connections for reuse.
class HttpClient::Transfer {
  public:
    Transfer() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}
    ~Transfer() {
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool usable() const { return easy_ != nullptr && multi_ != nullptr; }
    // Safe from any thread: ends the current wait for the network.
    void wake() {
        if (multi_ != nullptr) curl_multi_wakeup(multi_);
    }

    // Empty when `stopping` was raised before the answer was complete.
    std::optional<Outcome<HttpResponse>> perform(CURLSH* share, const HttpRequest& request,
                                                 const std::atomic<bool>& stopping);

  private:
    struct Body {
        std::string* text;
        bool too_large = false;
    };
    static std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target);

    Easy easy_;
    CURLM* multi_;
};

std::size_t HttpClient::Transfer::append_body(char* data, std::size_t size, std::size_t count,
                                              void* target) {
    auto& body = *static_cast<Body*>(target);
    const std::size_t length = size * count;
    // Counted after decompression: a small compressed answer may not grow past the limit.
    if (body.text->size() + length > kMaxBodyBytes) {
        body.too_large = true;
        return 0;  // aborts the transfer
    }
    body.text->append(data, length);
    return length;
}

std::optional<Outcome<HttpResponse>> HttpClient::Transfer::perform(
    CURLSH* share, const HttpRequest& request, const std::atomic<bool>& stopping) {
    CURL* curl = easy_.get();
    // libcurl 7.88 forgets, without freeing it, the list of cookie files CURLOPT_COOKIEFILE builds
    // when the handle is reset; clearing the option frees it (the cookies stay in the share).
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(curl);
    HttpResponse response;
    Body body{&response.body};
    std::array<char, CURL_ERROR_SIZE> error{};
    curl_slist* header_lines = nullptr;
    for (const auto& [name, value] : request.headers) {
        std::string line = name;
        line += ": ";
        line += value;
        curl_slist* grown = curl_slist_append(header_lines, line.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(header_lines);
            return Failure{"request failed: out of memory"};
        }
        header_lines = grown;
    }
    const HeaderList headers(header_lines);

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Names the app in the player's list of sessions ("hexBuster desktop"); nothing more.
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "hexBuster-desktop");
    if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (request.body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_SHARE, share);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.data());

    if (curl_multi_add_handle(multi_, curl) != CURLM_OK) {
        return Failure{"request failed: the transfer could not start"};
    }
    int running = 1;
    CURLMcode state = CURLM_OK;
    while (!stopping) {
        state = curl_multi_perform(multi_, &running);
        if (state != CURLM_OK || running == 0 || stopping) break;
        state = curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
        if (state != CURLM_OK) break;
    }
    CURLcode result = CURLE_OK;
    if (running == 0) {
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg == CURLMSG_DONE) result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi_, curl);

    if (running != 0 && stopping) return std::nullopt;
    if (state != CURLM_OK) {
        return Failure{std::string("request failed: ") + curl_multi_strerror(state)};
    }
    if (body.too_large) {
        return Failure{"request failed: the answer is larger than " +
                       std::to_string(kMaxBodyBytes / 1024) + " KiB"};
    }
    if (result != CURLE_OK) {
        return Failure{std::string("request failed: ") +
                       (error[0] != '\0' ? error.data() : curl_easy_strerror(result))};
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_off_t retry_after = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK &&
        retry_after > 0) {
        response.retry_after_seconds = static_cast<long>(retry_after);
    }
    return response;
}

HttpClient::HttpClient(std::size_t worker_count) {
    static const CurlGlobal curl_global;
    cookies_ = std::make_unique<SharedCookies>();
    for (std::size_t i = 0; i < worker_count; ++i) {
        transfers_.push_back(std::make_unique<Transfer>());
    }
    for (auto& transfer : transfers_) {
        workers_.emplace_back([this, &transfer = *transfer] { work(transfer); });
    }
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& transfer : transfers_) transfer->wake();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

void HttpClient::send(HttpRequest request, Completion done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back({std::move(request), std::move(done)});
    }
    wake_.notify_one();
}

void HttpClient::work(Transfer& transfer) {
    while (true) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        if (!transfer.usable()) {
            job.done(Failure{"request failed: the HTTP client could not start"});
            continue;
        }
        auto answer = transfer.perform(cookies_->handle(), job.request, stopping_);
        if (!answer) return;  // cancelled: the app is closing, nobody waits for the answer
        job.done(std::move(*answer));
    }
}

}  // namespace hexbuster::net
