/*
 * Runs the application on GTK's main loop, which ends when the number of closed windows reaches
 * the number created. Closed windows stay in windows_ until the shell is destroyed, so pointers
 * handed out remain valid and the two counts can be compared.
 */
#include "shell/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/gtk/gtk_main_window.hpp"

namespace hexbuster::shell {
namespace {

class GtkShell final : public AppShell {
  public:
    GtkShell(std::string_view application_id, std::string_view application_name) {
        // Unlike gtk_init, this returns on failure instead of ending the process.
        if (!gtk_init_check(nullptr, nullptr)) {
            throw std::runtime_error("cannot open the display");
        }
        g_set_prgname(std::string(application_id).c_str());
        g_set_application_name(std::string(application_name).c_str());
    }

    Window& create_window(const WindowSettings& window, WebViewSettings view) override {
        // Held by pointer, so growth of the vector does not move a window that GTK's handlers
        // point to.
        windows_.push_back(std::make_unique<gtk::GtkMainWindow>(window, std::move(view), [this] {
            // The last window gone ends the application.
            if (++closed_ == windows_.size()) gtk_main_quit();
        }));
        return *windows_.back();
    }

    Window* find_window(std::string_view label) override {
        for (const auto& window : windows_) {
            if (window->label() == label) return window.get();
        }
        return nullptr;
    }

    // Queues the task for the loop and returns at once. The heap copy is freed by the last
    // callback, after the task has run or its source is removed.
    void post_to_ui(std::function<void()> task) override {
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) {
                // An exception must not unwind through GLib's C code, so a failed task is logged
                // and the loop goes on.
                try {
                    (*static_cast<std::function<void()>*>(data))();
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "host task failed: %s\n", error.what());
                }
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void run() override { gtk_main(); }

  private:
    std::vector<std::unique_ptr<gtk::GtkMainWindow>> windows_;
    std::size_t closed_ = 0;
};

}  // namespace

std::unique_ptr<AppShell> make_gtk_shell(std::string_view application_id,
                                         std::string_view application_name) {
    return std::make_unique<GtkShell>(application_id, application_name);
}

}  // namespace hexbuster::shell
