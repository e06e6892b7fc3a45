/*
 * Reads and rewrites the file that holds the waiting posts. Loading parses the whole text and
 * accepts it only when each post is complete; otherwise the file is moved aside under a new name
 * and the caller gets an empty list. Saving takes the full list, not a change to it, and replaces
 * the file through a temporary one in the same folder. Failures go to the log and come back as an
 * empty list or false.
 */
#include "outbox/outbox_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace hexbuster::outbox {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kFormat = 1;

// Empty when the document is not an outbox of this format.
std::optional<std::vector<WaitingPost>> read_posts(const std::string& text, std::string& why) {
    // With exceptions turned off, a syntax error gives a discarded value, which is tested before
    // anything else is read from it.
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    // The order of these tests matters: operator[] on a const object needs the key to exist, so
    // contains() comes first each time.
    if (!document.is_object() || !document.contains("format") || document["format"] != kFormat ||
        !document.contains("posts") || !document["posts"].is_array()) {
        why = "not an outbox of format 1";
        return std::nullopt;
    }
    std::vector<WaitingPost> posts;
    for (const json& entry : document["posts"]) {
        // Gives a pointer into the document, or null when the entry is not an object, the key is
        // absent or its value is not a string. The strings are copied before the document goes
        // away.
        const auto text_field = [&entry](const char* key) -> const std::string* {
            const auto found = entry.is_object() ? entry.find(key) : entry.end();
            return found != entry.end() && found->is_string()
                       ? &found->get_ref<const std::string&>()
                       : nullptr;
        };
        const std::string* user = text_field("user");
        const std::string* path = text_field("path");
        const std::string* body = text_field("body");
        // One bad post rejects the whole document, the good ones before it included. The number in
        // the message counts from 1: after two good posts it says "post 3".
        if (user == nullptr || user->empty() || path == nullptr || !path->starts_with('/') ||
            body == nullptr) {
            why = "post " + std::to_string(posts.size() + 1) + " is incomplete";
            return std::nullopt;
        }
        posts.push_back({*user, *path, *body});
    }
    return posts;
}

// write() may take only part of the text. If it takes 4 of 10 bytes, the view shrinks to the last
// 6 and the loop goes on from there.
bool write_all(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        // A signal before any byte was written is no failure; the same bytes are offered again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

// With "/data/state" as the first argument the result is "/data/state/hexbuster"; with the
// relative "state" and a home of "/home/ada" it is "/home/ada/.local/state/hexbuster".
std::optional<fs::path> state_folder(const char* xdg_state_home, const char* home) {
    if (xdg_state_home != nullptr && fs::path(xdg_state_home).is_absolute()) {
        return fs::path(xdg_state_home) / "hexbuster";
    }
    if (home != nullptr && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "state" / "hexbuster";
    }
    return std::nullopt;
}

OutboxFile::OutboxFile(fs::path file, Log log) : file_(std::move(file)), log_(std::move(log)) {}

std::vector<WaitingPost> OutboxFile::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return {};  // nothing waits
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    if (auto posts = read_posts(text, why)) return std::move(*posts);

    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // += extends the file name itself, where / would add a folder level, so the renamed file stays
    // in the same folder.
    fs::path aside = file_;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code error;
    fs::rename(file_, aside, error);
    log_("hexbuster: the outbox file " + file_.string() + " is damaged (" + why + "); " +
         (error ? "it could not be set aside (" + error.message() + ") and is ignored"
                : "set aside as " + aside.string()) +
         "; starting with an empty outbox");
    return {};
}

bool OutboxFile::save(const std::vector<WaitingPost>& posts) {
    json list = json::array();
    for (const WaitingPost& post : posts) {
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // not an array.
        list.push_back({{"user", post.user}, {"path", post.path}, {"body", post.body}});
    }
    const std::string text = json{{"format", kFormat}, {"posts", std::move(list)}}.dump();

    // Logs the reason and gives false, so that each failing step below can return it directly.
    const auto fail = [&](const std::string& what) {
        log_("hexbuster: the outbox cannot be written to " + file_.string() + " (" + what +
             "); waiting posts are kept until the app closes");
        return false;
    };
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(file_.parent_path(), error);
    if (error) return fail(error.message());
    fs::permissions(file_.parent_path(), fs::perms::owner_all, error);  // the player's own

    fs::path temporary = file_;
    temporary += ".new";
    // O_TRUNC clears what an interrupted save may have left under this name.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) return fail(std::strerror(errno));
    // fsync runs only after a complete write. The contents must reach the disk before the rename,
    // or a crash could leave the final name on an incomplete file.
    const bool written = write_all(descriptor, text) && ::fsync(descriptor) == 0;
    // Kept now because close() and the removal below may change errno.
    const int saved_errno = errno;
    ::close(descriptor);
    if (!written) {
        fs::remove(temporary, error);
        return fail(std::strerror(saved_errno));
    }
    fs::rename(temporary, file_, error);
    if (error) {
        // The text is taken before the removal reuses `error`.
        const std::string why = error.message();
        fs::remove(temporary, error);
        return fail(why);
    }
    // The rename itself is durable once the folder is synced.
    if (const int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace hexbuster::outbox
