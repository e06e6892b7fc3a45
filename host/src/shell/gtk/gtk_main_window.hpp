/*
 * Declares a window made of two parts with separate lifetimes: this object, and a GTK widget that
 * closing may destroy earlier. GTK's signals carry a raw pointer to the object, so it cannot be
 * copied and its destructor disconnects them.
 */
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/app_shell.hpp"
#include "shell/gtk/app_web_view.hpp"

namespace hexbuster::shell::gtk {

// A top-level GTK window holding the app's web view. Owns the widget until it is closed.
class GtkMainWindow final : public Window {
  public:
    // on_closed runs when the widget is destroyed, but not when this object's own destructor
    // destroys it. It must not be empty.
    GtkMainWindow(const WindowSettings& settings, WebViewSettings view_settings,
                  std::function<void()> on_closed);
    ~GtkMainWindow() override;
    GtkMainWindow(const GtkMainWindow&) = delete;
    GtkMainWindow& operator=(const GtkMainWindow&) = delete;

    const std::string& label() const { return label_; }

    void set_client_size(PhysicalSize size) override;
    void set_frame(bool shown) override;
    void show() override;
    void hide() override;
    void focus() override;
    void minimize() override;
    void request_close() override;
    bool is_visible() const override;
    bool is_minimized() const override;
    bool is_foreground() const override;
    std::optional<std::uintptr_t> native_handle() const override;
    void extend_frame_into_client_area() override;
    void begin_drag() override;

  private:
    // What GTK needs to begin a move: the button, its position in root coordinates and the event's
    // time.
    struct Press {
        guint button;
        int x_root;
        int y_root;
        guint32 time;
    };

    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
    bool button_held(guint button) const;

    std::string label_;
    GtkWindow* window_ = nullptr;  // null once the window is destroyed
    AppWebView view_;
    std::function<void()> on_closed_;
    // Follows the window-state events, so it changes after minimize() has taken effect, not at the
    // call.
    bool minimized_ = false;
    // Kept after the button is released; begin_drag checks that it is still down.
    std::optional<Press> last_press_;
};

}  // namespace hexbuster::shell::gtk
