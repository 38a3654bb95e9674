// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, high-DPI
// aware, with a fullscreen switch, vsync, and the screen model kept in step
// with its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;

namespace trio {

struct WindowOptions {
    std::string title = "Trio";
    int width = 1280;  // in the desktop's units (pixels on a plain screen)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // for screenshots and measurements
    int samples = 4;      // multisampling; 0 for none (dropped when refused, and on software renderers)
};

// An RGBA image, rows from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video and opens the window with its GL context (made
    // current); false with the reason in error (no display, no OpenGL 3.3).
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* handle() const { return window_; }
    uint32_t id() const;
    // The size in the desktop's units, and in pixels (larger on a high-DPI screen).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    // Dots per inch of the pixels drawn; 96 when the display does not say.
    float dpi() const;

    bool fullscreen() const;
    // Fills the desktop (or returns to the window); false with a log line when refused.
    bool SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    // Waits for the display's refresh at each swap, or not; false when the driver refuses.
    bool SetVsync(bool vsync);
    int samples() const { return samples_; }

    // Shows the frame drawn.
    void Swap();
    // The frame drawn so far (before Swap), as an image.
    Pixels ReadPixels() const;
    // The picture the desktop shows for the window (RGBA, rows from the top); nothing for an empty one.
    void SetIcon(const Pixels& icon);
    // Tells the engine's screen the window's pixel size, density and safe area.
    void UpdateScreen() const;

  private:
    // The window and its context with that much multisampling; false with the reason.
    bool Create(const WindowOptions& options, int samples, std::string& error);
    void Destroy();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    int samples_ = 0;
};

}  // namespace trio
