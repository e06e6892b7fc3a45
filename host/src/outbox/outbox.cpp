#include "outbox/outbox.hpp"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "net/backend_fetch.hpp"
#include "net/url_scope.hpp"
#include "outbox/retry_policy.hpp"

namespace hexbuster::outbox {
namespace {

using nlohmann::json;

json queued_answer(const Outcome<net::HttpResponse>& answer) {
    const long status = answer ? answer.value().status : 0;
    return json{{"ok", false}, {"status", status}, {"data", nullptr}, {"queued", true}};
}

// The backend's own words for a final refusal (`{"error": ...}`), cut short: they say which proof
// failed, and an error body holds nothing secret.
std::string refusal_reason(const net::HttpResponse& response) {
    const json body = json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object() || !body.contains("error") || !body["error"].is_string()) return "";
    constexpr std::size_t kMaxReasonBytes = 200;
    return " (the backend says: " + body["error"].get<std::string>().substr(0, kMaxReasonBytes) +
           ")";
}

std::string why_not_delivered(const Outcome<net::HttpResponse>& answer) {
    return answer ? "status " + std::to_string(answer.value().status) : answer.error();
}

}  // namespace

Outbox::Outbox(Settings settings, std::optional<OutboxFile> file, net::HttpClient& client, Log log)
    : settings_(std::move(settings)),
      file_(std::move(file)),
      client_(client),
      log_(std::move(log)) {
    if (file_) {
        for (WaitingPost& post : file_->load()) {
            // Posts of an earlier run wait for their user's next login.
            Entry& entry = entries_.emplace_back();
            entry.id = next_id_++;
            entry.post = std::move(post);
            entry.needs_login = true;
        }
    }
    courier_ = std::thread([this] { run_courier(); });
}

Outbox::~Outbox() {
    stop();
}

void Outbox::stop() {
    {
        // Waits for an answer being handled; none is handled after this.
        const std::lock_guard lock(reachable_->mutex);
        reachable_->yes = false;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (courier_.joinable()) courier_.join();
}

void Outbox::post(std::string_view user, net::HttpRequest request, Done done) {
    if (user.empty()) {
        done(Failure{"a durable post needs a signed-in user"});
        return;
    }
    if (request.method != "POST") {
        done(Failure{"only POST requests can be durable"});
        return;
    }
    if (!net::is_under(settings_.backend_base_url, request.url)) {
        done(Failure{"fetch refused: " + request.url + " is outside the backend " +
                     settings_.backend_base_url});
        return;
    }
    std::string body = std::move(request.body).value_or("");
    if (body.size() > settings_.max_post_bytes) {
        done(Failure{"a durable post may carry at most " +
                     std::to_string(settings_.max_post_bytes / 1024) + " KiB"});
        return;
    }

    std::vector<Done> dropped;
    Done not_now;
    {
        const std::lock_guard lock(mutex_);
        Entry& entry = entries_.emplace_back();
        entry.id = next_id_++;
        entry.post = {std::string(user), request.url.substr(settings_.backend_base_url.size()),
                      std::move(body)};
        entry.due = Clock::now();
        // The user's session is not live (a page posted for someone not signed in here): the post
        // waits for their login.
        if (live_user_ != user) {
            entry.needs_login = true;
            not_now = std::move(done);
        } else {
            entry.first_answer = std::move(done);
        }
        dropped = drop_oldest_beyond_limits();
        save_locked();
    }
    changed_.notify_all();
    for (Done& answer : dropped) answer(Failure{"the outbox is full: the post was dropped"});
    if (not_now) not_now(queued_answer(Failure{"not signed in"}));
}

void Outbox::signed_in(std::string_view username) {
    {
        const std::lock_guard lock(mutex_);
        const bool changed = live_user_ != username;
        live_user_ = std::string(username);
        for (Entry& entry : entries_) {
            if (entry.post.user != username || entry.in_flight) continue;
            // A fresh login is the moment to try again, whatever the backoff said.
            if (changed || entry.needs_login) entry.due = Clock::now();
            entry.needs_login = false;
        }
    }
    changed_.notify_all();
}

json Outbox::take_report(std::string_view username) {
    const std::lock_guard lock(mutex_);
    json waiting = json::array();
    for (const Entry& entry : entries_) {
        if (entry.post.user == username) waiting.push_back({{"path", entry.post.path}});
    }
    json delivered = json::array();
    for (auto report = late_.begin(); report != late_.end();) {
        if (report->user != username) {
            ++report;
            continue;
        }
        delivered.push_back(
            {{"path", report->path}, {"status", report->status}, {"data", report->data}});
        report = late_.erase(report);
    }
    return json{{"waiting", std::move(waiting)}, {"delivered", std::move(delivered)}};
}

void Outbox::run_courier() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (sending_) {
            changed_.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        std::optional<Clock::time_point> next_due;
        Entry* next = nullptr;
        for (Entry& entry : entries_) {
            if (entry.post.user != live_user_ || entry.needs_login || entry.in_flight) continue;
            if (entry.due <= now) {
                next = &entry;
                break;
            }
            next_due = std::min(next_due.value_or(entry.due), entry.due);
        }
        if (next != nullptr) {
            deliver(*next, lock);
        } else if (next_due) {
            changed_.wait_until(lock, *next_due);
        } else {
            changed_.wait(lock);
        }
    }
}

void Outbox::deliver(Entry& entry, std::unique_lock<std::mutex>& lock) {
    sending_ = true;
    entry.in_flight = true;
    net::HttpRequest request;
    request.method = "POST";
    request.url = settings_.backend_base_url + entry.post.path;
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = entry.post.body;
    const std::uint64_t id = entry.id;
    lock.unlock();
    client_.send(std::move(request),
                 [this, id, reachable = reachable_](const Outcome<net::HttpResponse>& answer) {
                     const std::lock_guard reach(reachable->mutex);
                     if (reachable->yes) on_answer(id, answer);
                 });
    lock.lock();
}

void Outbox::on_answer(std::uint64_t id, const Outcome<net::HttpResponse>& answer) {
    Done reply;
    Outcome<json> reply_value = Failure{""};
    {
        const std::lock_guard lock(mutex_);
        sending_ = false;
        const auto entry =
            std::find_if(entries_.begin(), entries_.end(),
                         [id](const Entry& candidate) { return candidate.id == id; });
        if (entry != entries_.end()) {
            entry->in_flight = false;
            switch (classify(answer)) {
                case Verdict::refused:
                    log_("hexbuster: the backend refused the waiting post " + entry->post.path +
                         " with status " + std::to_string(answer.value().status) +
                         "; it is dropped" + refusal_reason(answer.value()));
                    [[fallthrough]];
                case Verdict::delivered: {
                    auto page = net::page_answer(answer.value());
                    if (entry->first_answer) {
                        reply = std::move(entry->first_answer);
                        reply_value = std::move(page);
                    } else {
                        late_.push_back({entry->post.user, entry->post.path, answer.value().status,
                                         page ? page.value()["data"] : json(nullptr)});
                        if (late_.size() > settings_.max_late_reports) late_.pop_front();
                    }
                    const std::string user = entry->post.user;
                    entries_.erase(entry);
                    save_locked();
                    // The backend answers again: the user's other posts need not sit out the
                    // backoff they drew while it was away.
                    for (Entry& other : entries_) {
                        if (other.post.user == user && !other.needs_login) other.due = Clock::now();
                    }
                    break;
                }
                case Verdict::retry:
                case Verdict::wait_for_login: {
                    const bool later = classify(answer) == Verdict::wait_for_login;
                    entry->needs_login = later;
                    entry->failures += 1;
                    entry->due = Clock::now() +
                                 delay(entry->failures,
                                       answer ? answer.value().retry_after_seconds : std::nullopt);
                    if (entry->first_answer) {
                        log_("hexbuster: " + entry->post.path + " was not delivered (" +
                             why_not_delivered(answer) + "); it waits in the outbox" +
                             (later ? " for the next login" : ""));
                        reply = std::move(entry->first_answer);
                        entry->first_answer = nullptr;
                        reply_value = queued_answer(answer);
                    }
                    break;
                }
            }
        }
    }
    changed_.notify_all();
    if (reply) reply(std::move(reply_value));
}

std::vector<Outbox::Done> Outbox::drop_oldest_beyond_limits() {
    const auto bytes = [this] {
        std::size_t total = 0;
        for (const Entry& entry : entries_) total += entry.post.body.size();
        return total;
    };
    std::vector<Done> dropped;
    while (entries_.size() > 1 &&
           (entries_.size() > settings_.max_posts || bytes() > settings_.max_bytes)) {
        // An answer still on its way for it finds nothing to update.
        Entry& oldest = entries_.front();
        if (oldest.first_answer) dropped.push_back(std::move(oldest.first_answer));
        const std::string path = std::move(oldest.post.path);
        entries_.pop_front();
        ++dropped_;
        log_("hexbuster: the outbox is full; the oldest waiting post " + path + " is dropped (" +
             std::to_string(dropped_) + " dropped since start)");
    }
    return dropped;
}

void Outbox::save_locked() {
    if (!file_) return;
    std::vector<WaitingPost> posts;
    posts.reserve(entries_.size());
    for (const Entry& entry : entries_) posts.push_back(entry.post);
    file_->save(posts);
}

std::chrono::milliseconds Outbox::delay(unsigned failures, std::optional<long> retry_after) {
    if (settings_.delay) return settings_.delay(failures, retry_after);
    static thread_local std::mt19937 random{std::random_device{}()};
    return retry_delay(failures, std::uniform_real_distribution<double>(0.0, 1.0)(random),
                       retry_after);
}

}  // namespace hexbuster::outbox
