/*
 * Stands in for the windowing system, so window logic can be tested without a display. Operations
 * on the window append a line to a list and update plain flags, which the query methods report
 * back. The shell hands out its single window by label and keeps UI tasks in a queue that run()
 * works off on the calling thread. Nothing posted happens until a test calls run() or takes tasks
 * from the queue itself.
 */
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace hexbuster::testing_support {

// A window that records every operation in order and models what the display would show: a
// client area in logical units scaled by the display's factor.
class RecordingWindow final : public shell::Window {
  public:
    explicit RecordingWindow(double scale = 1.0) : scale_(scale) {}

    std::vector<std::string> operations;
    bool visible = true;
    bool minimized = false;
    bool foreground = false;
    bool frame = false;

    // Converts to physical pixels and cuts off fractions. At a scale of 1.5 the start size of 400
    // × 650 gives 600 × 975.
    shell::PhysicalSize client_size() const {
        return {static_cast<int>(logical_width_ * scale_),
                static_cast<int>(logical_height_ * scale_)};
    }

    void set_client_size(shell::PhysicalSize size) override {
        operations.push_back("size " + std::to_string(size.width) + "x" +
                             std::to_string(size.height));
        // The size arrives in physical pixels but is stored in logical units, so client_size() can
        // scale it again: 600 pixels at 1.5 are kept as 400.
        logical_width_ = size.width / scale_;
        logical_height_ = size.height / scale_;
    }
    void set_frame(bool shown) override {
        operations.emplace_back(shown ? "frame on" : "frame off");
        frame = shown;
    }
    void show() override {
        operations.emplace_back("show");
        visible = true;
    }
    void hide() override {
        operations.emplace_back("hide");
        visible = false;
    }
    void focus() override {
        operations.emplace_back("focus");
        foreground = true;
    }
    // Leaves visible as it is: a minimized window isn't a hidden one, and the two flags are set
    // independently.
    void minimize() override {
        operations.emplace_back("minimize");
        minimized = true;
    }
    // Only the request is noted. The window stays open and visible, so what follows a close
    // request is up to the code under test.
    void request_close() override { operations.emplace_back("close requested"); }
    bool is_visible() const override { return visible; }
    bool is_minimized() const override { return minimized; }
    bool is_foreground() const override { return foreground; }
    std::optional<std::uintptr_t> native_handle() const override { return 42; }
    void extend_frame_into_client_area() override { operations.emplace_back("shadow"); }
    void begin_drag() override { operations.emplace_back("drag"); }

  private:
    double scale_;
    // The start size: 400 × 650 logical units.
    double logical_width_ = 400;
    double logical_height_ = 650;
};

// A shell with at most one window, "main", whose UI-thread queue the test drains itself.
class RecordingShell final : public shell::Shell {
  public:
    // Empty until a test creates the window. Pointers from find_window point into this member and
    // end with it.
    std::optional<RecordingWindow> main;
    std::deque<std::function<void()>> ui_tasks;

    shell::Window* find_window(std::string_view label) override {
        return label == "main" && main ? &*main : nullptr;
    }
    void post_to_ui(std::function<void()> task) override { ui_tasks.push_back(std::move(task)); }
    void run() override {
        while (!ui_tasks.empty()) {
            // The task leaves the queue before it runs, so it may post more tasks, or even call
            // run(), without being started twice. Tasks added meanwhile run in the same loop,
            // which ends only when the queue is empty.
            auto task = std::move(ui_tasks.front());
            ui_tasks.pop_front();
            task();
        }
    }
};

}  // namespace hexbuster::testing_support
