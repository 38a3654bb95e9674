// The desktop game's loop: SDL events into the engine, one engine frame, the
// scene and the interface drawn, the frame shown.
#include "app/Desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "app/GameIcon.h"
#include "app/GameScenes.h"
#include "app/LevelWatch.h"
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
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "flow/GameManager.h"
#include "flow/StoryScreens.h"
#include "platform/AudioDevice.h"
#include "platform/ImageFile.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlInput.h"
#include "platform/UiRenderer.h"
#include "platform/Window.h"

namespace trio {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kFixedStep = 1.0 / 60.0;
// The window's icon, as large as desktops show one.
constexpr int kWindowIconSize = 64;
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

int Failure(const std::string& message) {
    std::cerr << "trio: " << message << "\n";
    return 1;
}

// How the loop runs: screenshots and measurements step at a fixed 1/60 s, so
// frame N shows the same moment however fast the machine draws.
struct LoopMode {
    bool capture = false;
    bool bench = false;
    bool scripted = false;
    bool fixedStep = false;

    LoopMode(const DesktopOptions& options, bool script)
        : capture(!options.screenshot.empty() && !script),
          bench(options.benchFrames > 0),
          scripted(script),
          fixedStep(capture || bench || script) {}
};

// The window's size and density become the screen's, with the safe area the
// options simulate.
void UpdateScreen(const Window& window, const SafeAreaInsets& insets) {
    window.UpdateScreen();
    if (insets.none()) return;
    Screen::SetHeadless(Screen::width(), Screen::height(), Screen::dpi(),
                        insets.On(Screen::width(), Screen::height()));
}

bool OpenWindow(const DesktopOptions& options, const LoopMode& mode, Window& window, std::string& error) {
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.vsync = !mode.fixedStep;
    if (!window.Open(windowOptions, error)) return false;
    window.SetIcon(PaintGameIcon(kWindowIconSize));
    Screen::SetSimulatesRotation(false);
    UpdateScreen(window, options.safeArea);
    Application::SetUrlOpener(OpenWithDesktop);
    Application::SetSystemLanguage(DetectSystemLanguage());
    return true;
}

// What the measurement of --bench-frames adds up.
struct BenchFigures {
    SteadyClock::time_point firstFrameStart{};
    double simMs = 0, renderMs = 0, startupMs = 0;
};

// The window's loop, one frame a turn:
//   1. SDL's events become the engine's input (the window keeps its own keys);
//   2. without focus the game holds (after one still frame) and only redraws;
//   3. one engine frame;
//   4. the scene and the interface drawn;
//   5. a screenshot, when this is the frame to capture, ends the run;
//   6. the frame shown, and measured;
//   7. a measurement ends the run after its frames;
//   8. the frame rate the game asks for kept.
class DesktopLoop {
  public:
    DesktopLoop(const DesktopOptions& options, const LoopMode& mode, Engine& engine, Window& window,
                Renderers& renderers, SdlInput& sdlInput, AudioDevice& audio, SteadyClock::time_point started)
        : options_(options),
          mode_(mode),
          engine_(engine),
          input_(engine.System<InputSystem>()),
          window_(window),
          renderers_(renderers),
          sdlInput_(sdlInput),
          audio_(audio),
          started_(started),
          focus_(!mode.fixedStep) {}

    // The watched level file, looked at before each frame of the game.
    void Watch(LevelWatch* watch) { watch_ = watch; }

    // One frame for a script: the events, the game, the picture drawn and shown.
    void ScriptFrame() {
        PumpEvents();
        StepGame(SteadyClock::now());
        Draw();
        window_.Swap();
        ++frames_;
    }

    // A picture of the frame drawn last.
    bool Screenshot(const std::string& file, std::string& error) {
        Pixels image = window_.ReadPixels();
        if (!WritePng(file, image, error)) return false;
        std::cout << "trio: wrote " << file << " (" << image.width << " x " << image.height << ")\n";
        return true;
    }

    // Runs until the game quits, a screenshot is written or a measurement is
    // done; returns the exit status.
    int Run() {
        while (!Application::quitRequested()) {
            const WindowChanges changes = PumpEvents();
            const FocusHold::Frame kind = focus_.Next(events_);
            if (kind == FocusHold::Frame::Still || kind == FocusHold::Frame::Held) {
                HoldFrame(kind, changes);
                continue;
            }
            if (kind == FocusHold::Frame::Resume) audio_.Pause(false);

            const SteadyClock::time_point frameStart = SteadyClock::now();
            StepGame(frameStart);
            const SteadyClock::time_point simulated = SteadyClock::now();
            Draw();
            if (mode_.capture && frames_ + 1 >= options_.frames) return WriteScreenshot();
            window_.Swap();
            if (mode_.bench) glFinish();
            Measure(frameStart, simulated, SteadyClock::now());
            if (mode_.bench && frames_ >= options_.benchFrames) return PrintFigures();
            KeepFrameRate(frameStart);
        }
        return 0;
    }

  private:
    struct WindowChanges {
        bool resized = false;  // a new size, or a display of another density
        bool exposed = false;  // the window's image needs drawing again
    };

    // Step 1. While the game holds, waits a little for an event first.
    WindowChanges PumpEvents() {
        events_.clear();
        WindowChanges changes;
        SDL_Event e;
        if (focus_.holding()) SDL_WaitEventTimeout(nullptr, 100);
        PointerGeometry geometry{glm::vec2(window_.size()), glm::vec2(window_.drawableSize())};
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) Application::Quit();
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    changes.resized = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) changes.exposed = true;
            }
            if (IsFullscreenSwitch(e)) {
                window_.ToggleFullscreen();
                continue;
            }
            sdlInput_.Translate(e, geometry, events_);
        }
        for (const InputEvent& event : events_) input_.Queue(event);
        if (changes.resized) UpdateScreen(window_, options_.safeArea);
        return changes;
    }

    // Step 2. The still frame lets the game hear of the lost focus, and stops the sound.
    void HoldFrame(FocusHold::Frame kind, const WindowChanges& changes) {
        if (kind == FocusHold::Frame::Still) {
            PlayerPrefs::Batch settings;
            engine_.Step(0);
            audio_.Pause(true);
        }
        if (changes.resized || changes.exposed) {
            renderers_.Draw(window_);
            window_.Swap();
        }
        last_ = SteadyClock::now();
    }

    // Step 3. The frame's time is the time since the last one, or the fixed step.
    void StepGame(SteadyClock::time_point frameStart) {
        if (frames_ == 0) figures_.firstFrameStart = frameStart;
        const double dt =
            mode_.fixedStep
                ? kFixedStep
                : std::clamp(std::chrono::duration<double>(frameStart - last_).count(), 0.0, kLongestFrame);
        last_ = frameStart;
        // The frame's changes of settings (a slider dragged, a scene's first values) go to the file together.
        PlayerPrefs::Batch settings;
        if (watch_) watch_->Poll();
        engine_.Step(dt);
    }

    // Step 4, with the system pointer shown or hidden as the game asks.
    void Draw() {
        if (Cursor::visible() != cursorShown_) {
            cursorShown_ = Cursor::visible();
            SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        }
        renderers_.Draw(window_);
    }

    // Step 5.
    int WriteScreenshot() {
        std::string error;
        return Screenshot(options_.screenshot, error) ? 0 : Failure(error);
    }

    // Step 6: the time spent in the game and in drawing, and the start-up time to the first frame shown.
    void Measure(SteadyClock::time_point frameStart, SteadyClock::time_point simulated,
                 SteadyClock::time_point shown) {
        figures_.simMs += Milliseconds(simulated - frameStart);
        figures_.renderMs += Milliseconds(shown - simulated);
        if (frames_ == 0) figures_.startupMs = Milliseconds(shown - started_);
        shown_ = shown;
        ++frames_;
    }

    // Step 7.
    int PrintFigures() const {
        const double seconds = std::chrono::duration<double>(shown_ - figures_.firstFrameStart).count();
        std::printf("fps=%.1f sim_ms=%.3f render_ms=%.3f startup_ms=%.0f\n",
                    frames_ / std::max(seconds, 1e-9), figures_.simMs / frames_, figures_.renderMs / frames_,
                    figures_.startupMs);
        return 0;
    }

    // Step 8: a frame rate the game asks for, when vsync alone does not keep it.
    void KeepFrameRate(SteadyClock::time_point frameStart) const {
        const int target = RenderSettings::Current().targetFrameRate();
        if (mode_.fixedStep || target <= 0) return;
        const auto due = frameStart + std::chrono::duration_cast<SteadyClock::duration>(
                                          std::chrono::duration<double>(1.0 / target));
        if (SteadyClock::now() < due) std::this_thread::sleep_until(due);
    }

    const DesktopOptions& options_;
    const LoopMode& mode_;
    Engine& engine_;
    InputSystem& input_;
    Window& window_;
    Renderers& renderers_;
    SdlInput& sdlInput_;
    AudioDevice& audio_;
    const SteadyClock::time_point started_;

    LevelWatch* watch_ = nullptr;
    std::vector<InputEvent> events_;
    FocusHold focus_;
    bool cursorShown_ = true;
    SteadyClock::time_point last_ = SteadyClock::now();
    SteadyClock::time_point shown_{};
    int frames_ = 0;
    BenchFigures figures_;
};

}  // namespace

Rect SafeAreaInsets::On(int width, int height) const {
    const int w = std::max(1, width - left - right);
    const int h = std::max(1, height - top - bottom);
    return Rect{static_cast<float>(std::min(left, width - 1)),
                static_cast<float>(std::min(bottom, height - 1)), static_cast<float>(w),
                static_cast<float>(h)};
}

bool SafeAreaInsets::Parse(const std::string& text, SafeAreaInsets& out) {
    int values[4] = {0, 0, 0, 0};
    const char* at = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at || value < 0 || value > 16384) return false;
        values[i] = static_cast<int>(value);
        at = end;
        if (i < 3) {
            if (*at != ',') return false;
            ++at;
        }
    }
    if (*at != '\0') return false;
    out = SafeAreaInsets{values[0], values[1], values[2], values[3]};
    return true;
}

std::string LoadFirstScene(Engine& engine, const std::string& level, const std::string& scene) {
    std::string error;
    LevelRegistry& levels = engine.System<LevelRegistry>();
    SceneManager& scenes = engine.scenes();
    RegisterMenuScenes(engine);
    if (!level.empty() && !scene.empty()) return "--level and --scene: give one of the two";
    std::string first = scene.empty() ? scenes::kSplashScreen : scene;
    if (!level.empty()) {
        first = levels.Resolve(level, error);
        if (first.empty()) return "--level " + level + ": " + error;
    } else if (!scenes.Has(first)) {
        std::string known;
        for (const std::string& name : scenes.Names())
            if (!levels.Has(name)) known += (known.empty() ? "" : ", ") + name;
        return "--scene " + scene + ": no such scene (the scenes besides the levels: " + known + ")";
    }
    if (!scenes.LoadNow(first)) return scenes.lastError();
    return {};
}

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
    app.add_flag("--watch", options.watch,
                 "With --level: play the level again whenever its file changes on disk, at the section "
                 "being played; a file with problems shows them on the screen and the last good version "
                 "plays on");
    app.add_option_function<std::string>(
           "--safe-area",
           [&options](const std::string& text) { SafeAreaInsets::Parse(text, options.safeArea); },
           "Keep the interface this many pixels from the left, top, right and bottom edges (L,T,R,B), "
           "as a notch would")
        ->check([](const std::string& text) {
            SafeAreaInsets insets;
            return SafeAreaInsets::Parse(text, insets) ? std::string()
                                                       : "expected L,T,R,B: four whole numbers of pixels";
        });
}

int RunDesktop(const DesktopOptions& options, const std::string& level, const std::string& scene,
               int checkpoint, const std::string& contentOption, SteadyClock::time_point started,
               const WindowScript& script) {
    const LoopMode mode(options, static_cast<bool>(script));
    if (options.watch && level.empty())
        return BadUsage("--watch needs --level, the level whose file it watches");

    std::string error;
    const std::filesystem::path content = LocateContentFolder(contentOption, error);
    if (content.empty()) return BadUsage(error);

    Engine engine;
    RegisterRenderComponents();
    RegisterUIComponents();

    Window window;
    if (!OpenWindow(options, mode, window, error)) return Failure(error);
    Renderers renderers;
    if (!renderers.scene.Init(error) || !renderers.ui.Init(error))
        return Failure("the renderer cannot start: " + error);

    if (!LoadGameContent(content, error)) return BadUsage(error);
    // Left click as submit is for menus that ask for it; the game starts without it.
    engine.System<InputSystem>().SetCategoryEnabled("Mouse", false);
    SdlInput sdlInput;
    sdlInput.Start();
    AudioDevice audio;
    if (!mode.fixedStep) audio.Open(engine.System<AudioSystem>());

    // A window is played with a mouse: its pointer stays in sight.
    GameManager& game = CreateGlobalServices(true);
    game.CurrentCheckpoint = std::max(checkpoint, 0);
    if (const std::string problem = LoadFirstScene(engine, level, scene); !problem.empty())
        return BadUsage(problem);

    DesktopLoop loop(options, mode, engine, window, renderers, sdlInput, audio, started);
    std::optional<LevelWatch> watch;
    if (options.watch) {
        const std::string& name = engine.scenes().activeScene();
        watch.emplace(name, engine.System<LevelRegistry>().FileOf(name));
        loop.Watch(&*watch);
    }
    if (!script) return loop.Run();
    // The scene's first frame, then the script.
    loop.ScriptFrame();
    WindowHooks hooks{
        [&loop] { loop.ScriptFrame(); },
        [&loop](const std::string& file, std::string& error) { return loop.Screenshot(file, error); }};
    const int status = script(engine, hooks);
    if (!options.screenshot.empty() && !loop.Screenshot(options.screenshot, error)) return Failure(error);
    return status;
}

}  // namespace trio
