/*
 * Puts the web view into a GTK window and carries out window commands on it. The widget can be
 * destroyed while this object lives on; on_destroy then clears window_, which is why the commands
 * test it first and do nothing once it is null. Other signals record state for later use:
 * window-state events set the minimized flag, and button presses on the view are remembered until
 * begin_drag hands one to the window manager.
 */
#include "shell/gtk/gtk_main_window.hpp"

#include <gdk/gdkx.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace hexbuster::shell::gtk {
namespace {

// The row stride is size * 4, so rgba must hold size * size * 4 bytes: 4096 for a 32-pixel icon.
// An empty span leaves the window without an icon of its own.
void set_icon(GtkWindow* window, std::span<const unsigned char> rgba, int size) {
    if (rgba.empty()) return;
    GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4);
    // The pixbuf holds its own reference to the bytes, as the window does to the icon below, so
    // the local ones are released.
    g_bytes_unref(bytes);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
}

// Only what the page paints is seen: an RGBA visual and no background of the window's own.
void make_transparent(GtkWindow* window) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    // Null when the screen offers no RGBA visual; the window then keeps its default one.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(GTK_WIDGET(window), visual);
    }
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
}

}  // namespace

GtkMainWindow::GtkMainWindow(const WindowSettings& settings, WebViewSettings view_settings,
                             std::function<void()> on_closed)
    : label_(settings.label), view_(std::move(view_settings)), on_closed_(std::move(on_closed)) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (widget == nullptr) throw std::runtime_error("the window cannot be created");
    window_ = GTK_WINDOW(widget);
    gtk_window_set_title(window_, std::string(settings.title).c_str());
    gtk_window_set_decorated(window_, settings.decorated);
    gtk_window_set_resizable(window_, settings.resizable);
    gtk_window_set_default_size(window_, settings.width, settings.height);
    set_icon(window_, settings.icon_rgba, settings.icon_size);
    // Must come before the window is shown, since the visual has to be chosen before the widget is
    // realized.
    if (settings.transparent) make_transparent(window_);

    g_signal_connect(widget, "destroy", G_CALLBACK(&GtkMainWindow::on_destroy), this);
    g_signal_connect(widget, "window-state-event", G_CALLBACK(&GtkMainWindow::on_state), this);
    // Connected to the view rather than the window, because the view covers the window and gets
    // the presses.
    g_signal_connect(view_.widget(), "button-press-event", G_CALLBACK(&GtkMainWindow::on_press),
                     this);
    gtk_container_add(GTK_CONTAINER(widget), view_.widget());
    view_.load_first_page();
    gtk_widget_show_all(widget);
}

GtkMainWindow::~GtkMainWindow() {
    if (window_ != nullptr) {
        // Disconnected first, so that the destruction below does not run on_destroy and report a
        // close from a half-destroyed object.
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
    // Needed even after the window is gone: view_ holds its own reference, so the widget still
    // exists here.
    g_signal_handlers_disconnect_by_data(view_.widget(), this);
}

void GtkMainWindow::on_destroy(GtkWidget*, gpointer self_pointer) {
    auto& self = *static_cast<GtkMainWindow*>(self_pointer);
    // Cleared before the callback, so that whatever it calls already sees the window as closed.
    self.window_ = nullptr;
    self.on_closed_();
}

gboolean GtkMainWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    static_cast<GtkMainWindow*>(self)->minimized_ =
        (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
}

// The page asks for a drag only after WebKit has seen the press; the press itself is known here.
gboolean GtkMainWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    // A double click also sends events of other types, which are skipped; each plain press
    // replaces the one before.
    if (event->type == GDK_BUTTON_PRESS) {
        static_cast<GtkMainWindow*>(self)->last_press_ =
            Press{event->button, static_cast<int>(event->x_root), static_cast<int>(event->y_root),
                  event->time};
    }
    // FALSE passes the press on to WebKit; TRUE would keep it from the page.
    return FALSE;
}

void GtkMainWindow::set_client_size(PhysicalSize size) {
    if (window_ == nullptr) return;
    // GTK sizes are in logical units: 1600 x 1200 pixels at scale 2 become 800 x 600. Integer
    // division drops any remainder.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    gtk_window_resize(window_, size.width / scale, size.height / scale);
}

void GtkMainWindow::set_frame(bool shown) {
    if (window_ != nullptr) gtk_window_set_decorated(window_, shown);
}

void GtkMainWindow::show() {
    if (window_ != nullptr) gtk_widget_show(GTK_WIDGET(window_));
}

void GtkMainWindow::hide() {
    if (window_ != nullptr) gtk_widget_hide(GTK_WIDGET(window_));
}

void GtkMainWindow::focus() {
    if (window_ != nullptr) gtk_window_present(window_);
}

void GtkMainWindow::minimize() {
    if (window_ != nullptr) gtk_window_iconify(window_);
}

void GtkMainWindow::request_close() {
    if (window_ == nullptr) return;
    // Closed from the loop, so the command that asked is answered first.
    g_idle_add(
        [](gpointer window) {
            gtk_window_close(GTK_WINDOW(window));
            g_object_unref(window);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window_));
}

bool GtkMainWindow::is_visible() const {
    return window_ != nullptr && gtk_widget_get_visible(GTK_WIDGET(window_));
}

bool GtkMainWindow::is_minimized() const {
    return minimized_;
}

bool GtkMainWindow::is_foreground() const {
    return window_ != nullptr && gtk_window_is_active(window_);
}

std::optional<std::uintptr_t> GtkMainWindow::native_handle() const {
    if (window_ == nullptr) return std::nullopt;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    // A widget has no native window until it is realized.
    if (native == nullptr) return std::nullopt;
    // An XID on X11, otherwise the GdkWindow pointer, so the meaning of the number depends on the
    // backend.
    if (GDK_IS_X11_WINDOW(native)) return gdk_x11_window_get_xid(native);
    return reinterpret_cast<std::uintptr_t>(native);
}

// The window manager draws the shadow of a frameless window (when a compositor runs at all).
void GtkMainWindow::extend_frame_into_client_area() {}

// Asks for the pointer's present state instead of relying on recorded events. Needs a realized
// window, so callers check window_ first. The table is indexed by button number: its zero entry
// makes button 0 count as not held, and numbers above 5 fail the bounds test.
bool GtkMainWindow::button_held(guint button) const {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(native));
    GdkModifierType mask{};
    gdk_window_get_device_position(native, gdk_seat_get_pointer(seat), nullptr, nullptr, &mask);
    const guint button_masks[] = {0,
                                  GDK_BUTTON1_MASK,
                                  GDK_BUTTON2_MASK,
                                  GDK_BUTTON3_MASK,
                                  GDK_BUTTON4_MASK,
                                  GDK_BUTTON5_MASK};
    return button < std::size(button_masks) && (mask & button_masks[button]) != 0;
}

void GtkMainWindow::begin_drag() {
    // The page's request comes later than the press, and the button may be up by then; a move
    // begun at that point would have no release to end it.
    if (window_ == nullptr || !last_press_ || !button_held(last_press_->button)) return;
    gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_->button), last_press_->x_root,
                               last_press_->y_root, last_press_->time);
}

}  // namespace hexbuster::shell::gtk
