// The SDL2 window and its OpenGL context.
#include "platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace trio {

namespace {

// Mesa's llvmpipe and softpipe, and the like, draw on the processor.
bool IsSoftwareRenderer() {
    // glGetString answers only while a context is current, so this is asked after Create. The
    // names are looked for anywhere in the string, since drivers add versions and other details
    // around them.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // With no name to judge by, the renderer counts as hardware, and Open goes on to try
    // multisampling.
    if (!name) return false;
    std::string renderer(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

// Close clears each handle it releases, so an explicit Close before destruction does no harm.
Window::~Window() {
    Close();
}

// Makes a hidden window and its context as a pair: on failure both handles are null, so the caller
// can simply call again with other settings. It overwrites the handles, so an earlier pair must go
// through Destroy first.
bool Window::Create(const WindowOptions& options, int samples, std::string& error) {
    // The attributes are global to SDL and take effect when the window is created; the reset keeps
    // one attempt's values from leaking into the next.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    // Hidden until it is known to be the one kept.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    // This is the count asked for, reached only on success, so a refused attempt leaves it alone.
    samples_ = samples;
    return true;
}

// The context goes before the window it was made for, and the nulls make a second call do nothing.
void Window::Destroy() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    // Set before Create, so Close still shuts the subsystem down when Open fails further on.
    videoStarted_ = true;
    // The first context has no multisampling; it is needed anyway to ask for the renderer's name.
    if (!Create(options, 0, error)) return false;
    // Multisampling where a graphics card does it; a software rasteriser would
    // spend most of a frame on it. The window is made again with it, and kept
    // without it when the driver refuses.
    if (options.samples > 0 && !IsSoftwareRenderer()) {
        Destroy();
        // The second Create runs only if the first fails.
        if (!Create(options, options.samples, error) && !Create(options, 0, error)) return false;
    }
    // A refused multisampled attempt leaves its message behind even though the plain one then
    // succeeded.
    error.clear();
    if (!options.hidden) SDL_ShowWindow(window_);
    // The game types no text: no text input, so no input-method window pops up.
    SDL_StopTextInput();
    // The swap interval and the GL state set below belong to the current context.
    SDL_GL_MakeCurrent(window_, context_);
    SetVsync(options.vsync);
    if (samples_ > 0) glEnable(GL_MULTISAMPLE);
    return true;
}

void Window::Close() {
    Destroy();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

uint32_t Window::id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

glm::ivec2 Window::size() const {
    glm::ivec2 s(0);
    if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s(0);
    if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

float Window::dpi() const {
    float diagonal = 0;
    // Display 0 stands in when there is no window or SDL cannot tell which display it is on.
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 1))
        diagonal = 96;
    // The display's density is in the desktop's units; a high-DPI drawable has more pixels.
    glm::ivec2 units = size(), pixels = drawableSize();
    // For example, 1280 units drawn with 2560 pixels give a ratio of 2, so a display of 96 dpi
    // reports 192.
    float ratio = units.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(units.x) : 1.0f;
    return diagonal * ratio;
}

bool Window::fullscreen() const {
    // The desktop fullscreen flag contains this bit, so the test covers the mode SetFullscreen
    // uses.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::SetFullscreen(bool fullscreen) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Line(std::string("Window: fullscreen refused: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool Window::SetVsync(bool vsync) {
    if (!window_) return false;
    if (!vsync) return SDL_GL_SetSwapInterval(0) == 0;
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::SetIcon(const Pixels& icon) {
    if (!window_ || icon.width <= 0 || icon.height <= 0) return;
    // The surface points into icon.rgba without copying, which must hold width * height * 4 bytes
    // and outlive the surface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.rgba.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

Pixels Window::ReadPixels() const {
    Pixels out;
    if (!window_) return out;
    glm::ivec2 s = drawableSize();
    out.width = s.x;
    out.height = s.y;
    std::vector<unsigned char> bottomUp(static_cast<size_t>(s.x) * s.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame is read from the back buffer, as its contents are undefined after a swap.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(s.x) * 4;
    // OpenGL's first row is the bottom one, so the rows are reversed: at a height of 720, row 0 of
    // the result comes from row 719.
    for (int y = 0; y < s.y; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (s.y - 1 - y)), row,
                    out.rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
    return out;
}

void Window::UpdateScreen() const {
    glm::ivec2 pixels = drawableSize();
    // With no window or no drawable area the screen keeps its last size, never a zero one.
    if (pixels.x < 1 || pixels.y < 1) return;
    Screen::SetHeadless(pixels.x, pixels.y, dpi());
}

}  // namespace trio
