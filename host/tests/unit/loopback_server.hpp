/*
 * Starts a Python server as a child process and learns its port through a pipe connected to the
 * child's standard output. The constructor blocks until that number arrives, and the destructor
 * stops the child and collects it, so the port is usable for exactly the object's lifetime.
 */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "test_paths.hpp"

namespace hexbuster::testing_support {

// Runs the backend stand-in (support/loopback_server.py) for the life of the object. Ready once
// the constructor returns: the server prints its port only after it listens.
class LoopbackServer {
  public:
    LoopbackServer() {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {"python3", test_paths::loopback_server, nullptr};
        const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr,
                                         const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write end. Otherwise a child that dies before printing would
        // leave the read below waiting forever instead of meeting end of file.
        close(out[1]);
        if (spawned != 0) throw std::runtime_error("cannot start the loopback server");
        FILE* output = fdopen(out[0], "r");
        if (output == nullptr || std::fscanf(output, "%d", &port_) != 1) {
            throw std::runtime_error("the loopback server did not report its port");
        }
        // Closes the pipe's read end too, as the stream took over the descriptor.
        std::fclose(output);
    }
    ~LoopbackServer() {
        kill(pid_, SIGTERM);
        // Reaps the child, which would otherwise stay a zombie until the test program ends.
        waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same process twice.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }

  private:
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace hexbuster::testing_support
