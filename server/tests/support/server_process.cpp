/*
 * Runs the server as a forked child whose output comes back through one pipe. A reader thread
 * appends it to output_ and signals changed_, on which the constructor sleeps until the port shows
 * up or the pipe closes. mutex_ guards output_, closed_ and paused_. Waiting for the exit reaps
 * the child, sets pid_ to -1 and joins the reader, so signals and /proc readings belong before it.
 */
#include "support/server_process.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/test_paths.hpp"

namespace hexbuster::testing {

ServerProcess::ServerProcess(const std::string& database_url,
                             std::vector<std::string> extra_arguments,
                             std::size_t descriptor_limit) {
    std::vector<std::string> arguments{test_paths::server_binary, "--listen", "127.0.0.1:0",
                                       "--database", database_url};
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        if (descriptor_limit > 0) {
            const rlimit limit{descriptor_limit, descriptor_limit};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        dup2(pipe_fds[1], STDOUT_FILENO);
        dup2(pipe_fds[1], STDERR_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process. The pipe
        // then closes, so the constructor throws instead of waiting on.
        _exit(127);
    }
    // The parent's copy of the write end must go, or read would not see end of file when the child
    // exits and the reader could not be joined.
    close(pipe_fds[1]);
    reader_ = std::thread([this, fd = pipe_fds[0]] { read_output(fd); });

    static const std::regex ready(R"(listening on 127\.0\.0\.1:(\d+))");
    std::unique_lock lock(mutex_);
    std::smatch match;
    // The search comes before closed_, so the port line counts even if the pipe closes right
    // behind it. match points into output_, so the lock stays held until the port is read.
    changed_.wait(lock, [&] { return std::regex_search(output_, match, ready) || closed_; });
    if (match.empty()) {
        const auto output = output_;
        lock.unlock();
        // A throwing constructor runs no destructor, so the child is reaped and the reader joined
        // here; destroying a joinable std::thread would end the test program.
        wait_for_exit();
        throw std::runtime_error("server did not start:\n" + output);
    }
    port_ = std::stoi(match[1]);
}

ServerProcess::~ServerProcess() {
    // After wait_for_exit pid_ is -1, and signalling -1 would reach every process the user may
    // signal.
    if (pid_ > 0) kill();
    if (reader_.joinable()) reader_.join();
}

void ServerProcess::read_output(int fd) {
    char chunk[4096];
    while (true) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !paused_; });
        }
        const auto count = read(fd, chunk, sizeof chunk);
        if (count <= 0) break;
        const std::lock_guard lock(mutex_);
        output_.append(chunk, static_cast<std::size_t>(count));
        changed_.notify_all();
    }
    close(fd);
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void ServerProcess::pause_output() {
    const std::lock_guard lock(mutex_);
    paused_ = true;
}

void ServerProcess::resume_output() {
    const std::lock_guard lock(mutex_);
    paused_ = false;
    changed_.notify_all();
}

namespace {

// The number of a line "name:  value [kB]" of /proc/PID/status.
std::size_t status_field(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const auto prefix = name + ":";
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a longer field name from matching; stoul skips the padding and stops
        // before the unit, so "VmHWM:   5120 kB" gives 5120.
        if (line.rfind(prefix, 0) == 0) return std::stoul(line.substr(prefix.size()));
    }
    throw std::runtime_error("no " + name + " for the server process");
}

}  // namespace

std::size_t ServerProcess::peak_resident_bytes() const {
    return status_field(pid_, "VmHWM") * 1024;
}

void ServerProcess::reset_peak_resident() const {
    // "5" resets the peak to the current resident size (proc(5), clear_refs).
    std::ofstream clear_refs("/proc/" + std::to_string(pid_) + "/clear_refs");
    clear_refs << "5";
    clear_refs.close();
    if (!clear_refs) throw std::runtime_error("cannot reset the server's peak resident memory");
}

std::size_t ServerProcess::thread_count() const {
    return status_field(pid_, "Threads");
}

double ServerProcess::cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the command name (which may hold spaces) start after the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // The pid and command name are cut off, so counting starts at 3; fields 14 and 15 are clock
    // ticks: 150 + 50 at 100 a second make 2.0 seconds.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string ServerProcess::log() const {
    const std::lock_guard lock(mutex_);
    return output_;
}

// Answers waitpid's raw status, to be taken apart with WIFEXITED and the like: exit code 1 comes
// back as 256. With the reader joined, log() is complete.
int ServerProcess::wait_for_exit() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    return status;
}

void ServerProcess::request_stop() {
    ::kill(pid_, SIGTERM);
}

int ServerProcess::stop() {
    request_stop();
    return wait_for_exit();
}

void ServerProcess::kill() {
    ::kill(pid_, SIGKILL);
    wait_for_exit();
}

}  // namespace hexbuster::testing
