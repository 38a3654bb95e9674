// The desktop game's loop: SDL events into the engine, one engine frame, the
// scene and the interface drawn, the frame shown.
#include "app/Desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/LevelDressing.h"
#include "app/LevelList.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Application.h"
#include "engine/render/RenderModel.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "flow/GameManager.h"
#include "platform/AudioDevice.h"
#include "platform/DioramaShapes.h"
#include "platform/ImageFile.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlInput.h"
#include "platform/UiRenderer.h"
#include "platform/Window.h"

namespace trio {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kFixedStep = 1.0 / 60.0;
// A frame longer than this (a stall, a debugger) counts as this long.
constexpr double kLongestFrame = 0.1;

double Milliseconds(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// F11 and Alt+Enter switch fullscreen; they are the window's, not the game's.
bool IsFullscreenSwitch(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    if (e.key.keysym.scancode == SDL_SCANCODE_F11) return true;
    return (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
           (e.key.keysym.mod & KMOD_ALT) != 0;
}

struct Renderers {
    SceneRenderer scene;
    UiRenderer ui;

    void Draw(const Window& window) {
        glm::ivec2 size = window.drawableSize();
        // Low quality draws without multisampling.
        if (window.samples() > 0) {
            if (RenderSettings::Current().qualityLevel() == RenderSettings::kLowQuality)
                glDisable(GL_MULTISAMPLE);
            else
                glEnable(GL_MULTISAMPLE);
        }
        scene.Draw(size.x, size.y);
        ui.Draw(size.x, size.y);
    }
};

int BadUsage(const std::string& message) {
    std::cerr << "trio: " << message << "\n";
    return 2;
}

}  // namespace

FocusHold::Frame FocusHold::Next(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        if (event.type == InputEvent::Type::FocusLost && canHold_) lost_ = true;
        if (event.type == InputEvent::Type::FocusGained) lost_ = false;
    }
    if (lost_) {
        if (stilled_) return Frame::Held;
        stilled_ = true;
        return Frame::Still;
    }
    if (stilled_) {
        stilled_ = false;
        return Frame::Resume;
    }
    return Frame::Run;
}

void AddDesktopOptions(CLI::App& app, DesktopOptions& options) {
    app.add_option("--screenshot", options.screenshot,
                   "Draw --frames frames, write the window's image to this PNG file and quit");
    app.add_option("--frames", options.frames, "Frames drawn before the screenshot (default 120)")
        ->check(CLI::PositiveNumber);
    app.add_option(
           "--bench-frames", options.benchFrames,
           "Draw this many frames as fast as possible, print fps, sim_ms, render_ms and startup_ms, quit")
        ->check(CLI::PositiveNumber);
    app.add_option("--width", options.width, "Window width in the desktop's units (default 1280)")
        ->check(CLI::Range(160, 16384));
    app.add_option("--height", options.height, "Window height in the desktop's units (default 720)")
        ->check(CLI::Range(120, 16384));
    app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 or Alt+Enter switches)");
}

int RunDesktop(const DesktopOptions& options, const std::string& level, int checkpoint,
               const std::string& contentOption, SteadyClock::time_point started) {
    const bool capture = !options.screenshot.empty();
    const bool bench = options.benchFrames > 0;
    // Screenshots and measurements step at a fixed 1/60 s, so frame N shows
    // the same moment however fast the machine draws.
    const bool fixedStep = capture || bench;

    std::string error;
    const std::filesystem::path content = LocateContentFolder(contentOption, error);
    if (content.empty()) return BadUsage(error);

    Engine engine;
    RegisterDioramaShapes();
    RegisterRenderComponents();
    RegisterUIComponents();

    Window window;
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.vsync = !fixedStep;
    if (!window.Open(windowOptions, error)) {
        std::cerr << "trio: " << error << "\n";
        return 1;
    }
    Screen::SetSimulatesRotation(false);
    window.UpdateScreen();
    Application::SetUrlOpener(OpenWithDesktop);
    Application::SetSystemLanguage(DetectSystemLanguage());

    Renderers renderers;
    if (!renderers.scene.Init(error) || !renderers.ui.Init(error)) {
        std::cerr << "trio: the renderer cannot start: " << error << "\n";
        return 1;
    }

    if (!LoadGameContent(content, error)) return BadUsage(error);
    InputSystem& input = engine.System<InputSystem>();
    // Left click as submit is for menus that ask for it; the game starts without it.
    input.SetCategoryEnabled("Mouse", false);
    SdlInput sdlInput;
    sdlInput.Start();
    AudioDevice audio;
    if (!fixedStep) audio.Open(engine.System<AudioSystem>());

    // A window is played with a mouse: its pointer stays in sight.
    GameManager& game = CreateGlobalServices(true);
    game.CurrentCheckpoint = std::max(checkpoint, 0);

    LevelRegistry& levels = engine.System<LevelRegistry>();
    RegisterLevelList(engine.scenes(), levels);
    engine.scenes().AddLoadedHook([&levels](const std::string& scene) {
        if (!levels.Has(scene)) return;
        DressLevel();
        BuildLeaveLevelQuestion();
    });
    if (!level.empty()) {
        const std::string name = levels.Resolve(level, error);
        if (name.empty()) return BadUsage("--level " + level + ": " + error);
        if (!engine.scenes().LoadNow(name)) return BadUsage(engine.scenes().lastError());
    } else if (!engine.scenes().LoadNow(kLevelListScene)) {
        return BadUsage(engine.scenes().lastError());
    }

    // The loop.
    std::vector<InputEvent> events;
    FocusHold focus(!fixedStep);
    bool cursorShown = true;
    SteadyClock::time_point last = SteadyClock::now(), firstFrameStart{};
    double simMs = 0, renderMs = 0, startupMs = 0;
    int frames = 0;
    while (!Application::quitRequested()) {
        events.clear();
        bool resized = false, exposed = false;
        SDL_Event e;
        if (focus.holding()) SDL_WaitEventTimeout(nullptr, 100);
        PointerGeometry geometry{glm::vec2(window.size()), glm::vec2(window.drawableSize())};
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) Application::Quit();
            if (e.type == SDL_WINDOWEVENT) {
                // A new size, or a display of another density.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    resized = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
            }
            if (IsFullscreenSwitch(e)) {
                window.ToggleFullscreen();
                continue;
            }
            sdlInput.Translate(e, geometry, events);
        }
        for (const InputEvent& event : events) input.Queue(event);
        if (resized) window.UpdateScreen();

        FocusHold::Frame kind = focus.Next(events);
        if (kind == FocusHold::Frame::Still || kind == FocusHold::Frame::Held) {
            if (kind == FocusHold::Frame::Still) {
                engine.Step(0);
                audio.Pause(true);
            }
            if (resized || exposed) {
                renderers.Draw(window);
                window.Swap();
            }
            last = SteadyClock::now();
            continue;
        }
        if (kind == FocusHold::Frame::Resume) audio.Pause(false);

        SteadyClock::time_point frameStart = SteadyClock::now();
        if (frames == 0) firstFrameStart = frameStart;
        double dt = fixedStep ? kFixedStep
                              : std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0,
                                           kLongestFrame);
        last = frameStart;
        engine.Step(dt);
        SteadyClock::time_point simulated = SteadyClock::now();

        if (Cursor::visible() != cursorShown) {
            cursorShown = Cursor::visible();
            SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
        }
        renderers.Draw(window);
        if (capture && frames + 1 >= options.frames) {
            Pixels image = window.ReadPixels();
            if (!WritePng(options.screenshot, image, error)) {
                std::cerr << "trio: " << error << "\n";
                return 1;
            }
            std::cout << "trio: wrote " << options.screenshot << " (" << image.width << " x " << image.height
                      << ")\n";
            return 0;
        }
        window.Swap();
        if (bench) glFinish();
        SteadyClock::time_point shown = SteadyClock::now();
        simMs += Milliseconds(simulated - frameStart);
        renderMs += Milliseconds(shown - simulated);
        if (frames == 0) startupMs = Milliseconds(shown - started);
        ++frames;

        if (bench && frames >= options.benchFrames) {
            double seconds = std::chrono::duration<double>(shown - firstFrameStart).count();
            std::printf("fps=%.1f sim_ms=%.3f render_ms=%.3f startup_ms=%.0f\n",
                        frames / std::max(seconds, 1e-9), simMs / frames, renderMs / frames, startupMs);
            return 0;
        }
        // A frame rate the game asks for, when vsync alone does not keep it.
        int target = RenderSettings::Current().targetFrameRate();
        if (!fixedStep && target > 0) {
            auto due = frameStart + std::chrono::duration_cast<SteadyClock::duration>(
                                        std::chrono::duration<double>(1.0 / target));
            if (SteadyClock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    return 0;
}

}  // namespace trio
