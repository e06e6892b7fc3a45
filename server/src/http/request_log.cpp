/*
 * Builds each log line on the caller's thread and hands it to one process-wide queue, which a
 * single background thread empties to standard output. Callers and writer share the queue under
 * one mutex, but the writer releases it before writing, so slow output delays only the writer.
 * Flushing waits on the same state until the queue is empty and no batch is in progress.
 */
#include "http/request_log.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "clock/utc_clock.hpp"

namespace hexbuster::http {
namespace {

// About 100 bytes a line: at most a few hundred KiB waiting.
constexpr std::size_t queue_capacity = 4096;

class LineQueue {
  public:
    void push(std::string line) {
        {
            const std::lock_guard lock(mutex_);
            // The first line starts the writer. Testing this under the mutex keeps two
            // simultaneous first callers from starting two threads.
            if (!writer_.joinable()) writer_ = std::thread([this] { write_forever(); });
            if (lines_.size() >= queue_capacity) {
                // The new line is the one given up; those already queued stay. Relaxed order is
                // enough because the counter guards no other data.
                dropped_.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            lines_.push_back(std::move(line));
        }
        ready_.notify_one();
    }

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

    bool flush(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        // An empty queue alone is not enough: the writer may have taken the last lines and still
        // be writing them.
        return written_.wait_for(lock, patience, [this] { return lines_.empty() && !writing_; });
    }

  private:
    void write_forever() {
        std::uint64_t reported = 0;
        while (true) {
            std::string batch;
            {
                std::unique_lock lock(mutex_);
                // Reached again only after write_all has returned, so writing_ stays true for as
                // long as a batch is being written.
                writing_ = false;
                written_.notify_all();
                ready_.wait(lock, [this] { return !lines_.empty(); });
                writing_ = true;
                // The size is tested before each append, so a batch can pass 64 KiB by part of its
                // last line. Whatever remains waits for the next round.
                while (!lines_.empty() && batch.size() < 64 * 1024) {
                    batch += lines_.front();
                    lines_.pop_front();
                }
            }
            // Reports only the increase since the last notice: with 5 reported and 12 dropped now,
            // it says 7.
            if (const auto dropped_now = dropped(); dropped_now != reported) {
                std::string notice = clock::utc_timestamp();
                notice += " log reader too slow: ";
                notice += std::to_string(dropped_now - reported);
                notice += " lines dropped\n";
                batch.insert(0, notice);
                reported = dropped_now;
            }
            write_all(batch);
        }
    }

    static void write_all(const std::string& bytes) {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const auto count =
                ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return;  // nobody reads any more: the lines are lost, not the service
            // write() may accept only part of the bytes; the next round continues after them.
            written += static_cast<std::size_t>(count);
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable written_;
    std::deque<std::string> lines_;
    bool writing_ = false;
    std::atomic<std::uint64_t> dropped_{0};
    std::thread writer_;
};

// Never destroyed: the writer may still be blocked in write() while the process exits.
LineQueue& queue() {
    static auto* instance = new LineQueue;
    return *instance;
}

// Each byte outside printable ASCII (and the quote and backslash) as %XX.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            out.push_back(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating null. A space becomes
            // %20, so it cannot split a field.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out.append(escaped);
        }
    }
    return out;
}

}  // namespace

void log_request(std::string_view method, std::string_view target, Status status,
                 std::chrono::steady_clock::duration duration) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    char elapsed[32];
    // The remainder is padded to three digits: 12045 microseconds give 12.045ms.
    std::snprintf(elapsed, sizeof elapsed, "%lld.%03lldms", static_cast<long long>(micros / 1000),
                  static_cast<long long>(micros % 1000));
    std::string line = clock::utc_timestamp();
    line.append(" ").append(escaped(method)).append(" ");
    // Without a question mark find() gives npos, and substr then keeps the whole target.
    line.append(escaped(target.substr(0, target.find('?'))));
    line.append(" ")
        .append(std::to_string(static_cast<int>(status)))
        .append(" ")
        .append(elapsed)
        .append("\n");
    queue().push(std::move(line));
}

void log_event(std::string_view text) {
    std::string line = clock::utc_timestamp();
    line.append(" ").append(text).append("\n");
    queue().push(std::move(line));
}

std::uint64_t dropped_log_lines() {
    return queue().dropped();
}

bool flush_log(std::chrono::milliseconds patience) {
    return queue().flush(patience);
}

}  // namespace hexbuster::http
