#include "net/http_client.hpp"

#include <curl/curl.h>

#include <array>
#include <cassert>
#include <string>

namespace hexbuster::net {
namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 30;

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

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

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

namespace {

Outcome<HttpResponse> perform(CURL* curl, CURLSH* share, const HttpRequest& request) {
    curl_easy_reset(curl);
    HttpResponse response;
    std::array<char, CURL_ERROR_SIZE> error{};
    curl_slist* header_lines = nullptr;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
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
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.data());

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        return Failure{std::string("request failed: ") +
                       (error[0] != '\0' ? error.data() : curl_easy_strerror(result))};
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace

HttpClient::HttpClient(std::size_t worker_count) {
    static const CurlGlobal curl_global;
    cookies_ = std::make_unique<SharedCookies>();
    for (std::size_t i = 0; i < worker_count; ++i) workers_.emplace_back([this] { work(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void HttpClient::send(HttpRequest request, Completion done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(request), std::move(done)});
    }
    wake_.notify_one();
}

void HttpClient::work() {
    Easy curl(curl_easy_init());  // kept per worker so its connections are reused
    while (true) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and everything handed over is done
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        if (curl) {
            job.done(perform(curl.get(), cookies_->handle(), job.request));
        } else {
            job.done(Failure{"request failed: the HTTP client could not start"});
        }
    }
}

}  // namespace hexbuster::net
