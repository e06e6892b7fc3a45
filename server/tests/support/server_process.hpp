#pragma once
// The real hexbuster-server binary as a child process on a free loopback port, with its output
// captured so tests can wait for readiness and read the log.

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hexbuster::testing {

class ServerProcess {
  public:
    // Starts the server and returns once it reports the port it listens on.
    // Extra arguments are appended after --listen 127.0.0.1:0 --database URL.
    // descriptor_limit: when set, the child's soft and hard limit on open descriptors.
    explicit ServerProcess(const std::string& database_url,
                           std::vector<std::string> extra_arguments = {},
                           std::size_t descriptor_limit = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Read from /proc: CPU time used so far (user + system); the most resident memory since the
    // start or since the last reset_peak_resident(), which lowers it to what is resident now (so
    // a buffer freed before anyone looked still counts); the threads it runs now.
    double cpu_seconds() const;
    std::size_t peak_resident_bytes() const;
    void reset_peak_resident() const;
    std::size_t thread_count() const;
    // Stops reading the server's output, as a stuck log reader would; resume_output reads on.
    void pause_output();
    void resume_output();
    // Everything the server has written so far (standard output and error).
    std::string log() const;
    // SIGTERM and wait: answers the exit status.
    int stop();
    // SIGTERM without waiting; wait_for_exit() then answers the exit status.
    void request_stop();
    int wait_for_exit();
    // SIGKILL and wait, as a crash would.
    void kill();

  private:
    void read_output(int fd);

    pid_t pid_ = -1;
    int port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    bool closed_ = false;
    bool paused_ = false;
};

}  // namespace hexbuster::testing
