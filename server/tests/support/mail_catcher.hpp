#pragma once
// A real SMTP server on loopback for the tests (Debian's python3-aiosmtpd), keeping every
// message it takes in a maildir of its own.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hexbuster::testing {

class MailCatcher {
  public:
    // Starts the server on a free port and returns once it accepts connections.
    MailCatcher();
    ~MailCatcher();
    MailCatcher(const MailCatcher&) = delete;
    MailCatcher& operator=(const MailCatcher&) = delete;

    // smtp://127.0.0.1:PORT
    std::string url() const;
    // Every message taken so far, whole (headers and body), oldest first.
    std::vector<std::string> messages() const;

  private:
    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace hexbuster::testing
