#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outbox/waiting_post.hpp"

namespace hexbuster::outbox {

// Where the outbox file lives: $XDG_STATE_HOME/hexbuster, else ~/.local/state/hexbuster. An
// XDG_STATE_HOME that is not an absolute path is ignored, as the XDG rules ask. Empty when
// neither gives a folder (no file is kept then).
std::optional<std::filesystem::path> state_folder(const char* xdg_state_home, const char* home);

// The outbox on disk, one JSON document:
//   {"format": 1, "posts": [{"user": "...", "path": "/users/...", "body": "<JSON text>"}, ...]}
// oldest first. Written by atomic replace (a temporary file beside it, fsync, rename), so a crash
// leaves the old or the new outbox, never a mix.
class OutboxFile {
  public:
    using Log = std::function<void(std::string_view line)>;

    OutboxFile(std::filesystem::path file, Log log);

    // The waiting posts. A missing file is an empty outbox; a damaged one is renamed to
    // "<file>.damaged-<seconds since 1970>" with one line on the log, and the outbox starts empty.
    std::vector<WaitingPost> load();
    // False (after one line on the log) when the file cannot be written; the posts stay in memory.
    bool save(const std::vector<WaitingPost>& posts);

    const std::filesystem::path& path() const { return file_; }

  private:
    std::filesystem::path file_;
    Log log_;
};

}  // namespace hexbuster::outbox
