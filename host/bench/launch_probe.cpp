// Starts a program on the current X display, reports how long it took until something other than
// black appeared in a screen region (its first paint) and the processor time its whole process tree
// had used by then (the web view runs in child processes; on a busy machine the processor time
// still tells what the launch costs), then, after a settling time, the memory of that tree.
//   hexbuster-launch-probe <x> <y> <width> <height> <settle ms> -- <program> [args...]
// Prints: painted_ms=<n> cpu_ms=<n> rss_kib=<n> pss_kib=<n> processes=<n>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool region_painted(Display* display, int x, int y, int width, int height) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool painted = false;
    for (int row = 0; row < height && !painted; ++row) {
        for (int column = 0; column < width && !painted; ++column) {
            painted = (XGetPixel(image, column, row) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return painted;
}

pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

std::set<pid_t> process_tree(pid_t root) {
    std::set<pid_t> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const pid_t pid = std::stoi(name);
            if (!tree.contains(pid) && tree.contains(parent_of(pid)))
                grew = tree.insert(pid).second;
        }
    }
    return tree;
}

// User and system time of one process so far, in milliseconds (0 once it is gone).
double cpu_ms(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int skipped = 0; skipped < 11; ++skipped) rest >> field;  // state .. cmajflt
    unsigned long user = 0, system = 0;
    rest >> user >> system;
    return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rollup_kib(pid_t pid, const std::string& field) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8 || std::strcmp(argv[6], "--") != 0) {
        std::cerr << "usage: hexbuster-launch-probe x y width height settle_ms -- program...\n";
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const auto settle = std::chrono::milliseconds(std::atoi(argv[5]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "no X display\n";
        return 1;
    }

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[7], argv + 7);
        _exit(127);
    }
    while (!region_painted(display, x, y, width, height)) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::cerr << "the program ended before it painted\n";
            return 1;
        }
        if (Clock::now() - start > std::chrono::seconds(60)) {
            std::cerr << "nothing painted within 60 s\n";
            kill(child, SIGTERM);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto painted = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    double used_ms = 0;
    for (const pid_t pid : process_tree(child)) used_ms += cpu_ms(pid);
    std::this_thread::sleep_for(settle);

    long rss = 0, pss = 0;
    const auto tree = process_tree(child);
    for (const pid_t pid : tree) {
        rss += rollup_kib(pid, "Rss");
        pss += rollup_kib(pid, "Pss");
    }
    std::printf("painted_ms=%.1f cpu_ms=%.0f rss_kib=%ld pss_kib=%ld processes=%zu\n", painted,
                used_ms, rss, pss, tree.size());
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
