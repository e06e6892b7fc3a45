/*
 * Runs a Python SMTP server as a child process that stores mail in a temporary folder, and reads
 * that folder back on request. The constructor picks a port, forks, and polls until the port
 * accepts or the child is gone; the destructor stops the child before deleting its folder. The
 * port, process id and folder are the only state, and messages() looks at the disk anew on each
 * call.
 */
#include "support/mail_catcher.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/eventually.hpp"

namespace hexbuster::testing {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now: the kernel's pick for a socket bound to port 0.
int free_port() {
    // Binding to port 0 makes the kernel choose, and getsockname reads the choice back. The socket
    // must be closed before returning, or the server could not bind the port itself.
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    auto address = loopback(0);
    socklen_t size = sizeof address;
    if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(socket_fd);
        throw std::runtime_error("no free port");
    }
    close(socket_fd);
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    const auto address = loopback(port);
    const bool connected =
        connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socket_fd);
    return connected;
}

}  // namespace

MailCatcher::MailCatcher() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/hexbuster-mail-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a mail folder");
    folder_ = pattern;
    // The port is free when picked, but another process may take it before the server binds it:
    // a server that exits at once is started again on another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = free_port();
        pid_ = fork();
        if (pid_ == 0) {
            const auto listen = "127.0.0.1:" + std::to_string(port_);
            const auto maildir = (folder_ / "maildir").string();
            execl("/usr/bin/python3", "python3", "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
                  "aiosmtpd.handlers.Mailbox", maildir.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the test
            // process's exit handlers or flushing its copied buffers.
            _exit(127);
        }
        bool exited = false;
        const bool settled = eventually([this, &exited] {
            // With WNOHANG, waitpid returns 0 while the child runs and its id once it has ended.
            // That call also reaps it, so an exited child must not be waited for again below.
            exited = waitpid(pid_, nullptr, WNOHANG) == pid_;
            return exited || accepts(port_);
        });
        if (settled && !exited) return;
        // Neither exited nor accepting before the deadline: this child is stopped and reaped
        // before another attempt takes over pid_.
        if (!exited) {
            ::kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    // A constructor that throws gets no destructor call, so the folder is removed here.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw std::runtime_error("the SMTP server (python3-aiosmtpd) did not start");
}

MailCatcher::~MailCatcher() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string MailCatcher::url() const {
    return "smtp://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> MailCatcher::messages() const {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    // Until the server has made the maildir, the error code turns a missing folder into an empty
    // range, and the result is an empty list instead of an exception.
    std::error_code missing;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder_ / "maildir" / "new", missing)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        found.emplace_back(entry.last_write_time(), text.str());
    }
    // Pairs compare by write time first; messages with equal times fall back to the order of their
    // text.
    std::sort(found.begin(), found.end());
    std::vector<std::string> messages;
    messages.reserve(found.size());
    for (auto& [time, text] : found) messages.push_back(std::move(text));
    return messages;
}

}  // namespace hexbuster::testing
