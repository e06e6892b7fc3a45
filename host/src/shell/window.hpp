#pragma once

#include <cstdint>
#include <optional>

namespace hexbuster::shell {

// A size in device pixels, not scaled by the display's scale factor.
struct PhysicalSize {
    int width = 0;
    int height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

// What the commands and the start-up hook ask of a window. Every call is made on the UI thread.
class Window {
  public:
    virtual ~Window() = default;

    // Size of the client area, the frame not included.
    virtual void set_client_size(PhysicalSize size) = 0;
    virtual void set_frame(bool shown) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void minimize() = 0;
    // Closes the window from the event loop, after the current call has returned.
    virtual void request_close() = 0;

    virtual bool is_visible() const = 0;
    virtual bool is_minimized() const = 0;
    virtual bool is_foreground() const = 0;

    // The toolkit's own window handle; empty when the window has none yet.
    virtual std::optional<std::uintptr_t> native_handle() const = 0;
    // Lets the system draw a drop shadow around the frameless window. Does nothing where the
    // system draws it anyway.
    virtual void extend_frame_into_client_area() = 0;
    // Moves the window with the mouse while the button that was last pressed on it is held.
    virtual void begin_drag() = 0;
};

}  // namespace hexbuster::shell
