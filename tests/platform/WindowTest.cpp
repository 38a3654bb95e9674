// The window and its renderers under a display: a scene made in code drawn
// and read back, and the game's own screenshots of a level and of the level
// list. Without a display the tests run themselves again under xvfb-run; they
// are skipped only when xvfb-run is not installed.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Desktop.h"
#include "app/GameScenes.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModel.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "look/DioramaShapes.h"
#include "look/LookSummary.h"
#include "look/ShapePose.h"
#include "platform/ImageFile.h"
#include "platform/SceneRenderer.h"
#include "platform/UiRenderer.h"
#include "platform/Window.h"
#include "support/ShippedLevels.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

constexpr const char* kScreen = "-screen 0 1280x720x24";

struct ShellRun {
    int status = -1;
    std::string output;
};

ShellRun Shell(const std::string& command) {
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Where the game run by a test keeps its settings: never the user's folder.
std::string DataFolder() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "trio-window-test-data";
    std::filesystem::create_directories(folder);
    return folder.string();
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool HasXvfbRun() {
    return Shell("command -v xvfb-run").status == 0;
}

std::string SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Runs the current test again under a virtual display and reports its result here.
void RunUnderXvfb() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    ShellRun run =
        Shell("xvfb-run -a -s '" + std::string(kScreen) + "' " + SelfPath() + " --gtest_filter=" + filter);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

// Goes on under a display; without one, runs the test under xvfb-run instead
// (or skips it when that is not installed) and returns.
#define REQUIRE_DISPLAY()                                                                   \
    do {                                                                                    \
        if (!HasDisplay()) {                                                                \
            if (!HasXvfbRun()) GTEST_SKIP() << "no display, and xvfb-run is not installed"; \
            RunUnderXvfb();                                                                 \
            return;                                                                         \
        }                                                                                   \
    } while (0)

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb At(const Pixels& image, int x, int y) {
    size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Distinct colours in a region, each channel counted in steps of 16.
size_t DistinctColours(const Pixels& image, int x0, int y0, int x1, int y1) {
    std::set<int> seen;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            Rgb c = At(image, x, y);
            seen.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
        }
    return seen.size();
}

Pixels LoadPng(const std::string& path) {
    Pixels image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return Pixels{};
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

MeshRenderer& Shape(const char* name, glm::vec3 position, glm::vec3 size = glm::vec3(1),
                    std::vector<Color> colors = {}) {
    GameObject& object = GameObject::Create(name);
    object.SetPosition(position);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    MeshShape shape;
    shape.name = name;
    shape.size = size;
    shape.colors = std::move(colors);
    renderer.SetShape(shape);
    return renderer;
}

TEST(Window, DrawsASceneMadeInCodeWithItsInterface) {
    REQUIRE_DISPLAY();
    Log::SetEcho(false);
    Engine engine;
    RegisterDioramaShapes();
    Window window;
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.vsync = false;
    options.samples = 0;
    std::string error;
    ASSERT_TRUE(window.Open(options, error)) << error;
    Screen::SetSimulatesRotation(false);
    window.UpdateScreen();
    glm::ivec2 size = window.drawableSize();
    ASSERT_EQ(Screen::width(), size.x);
    ASSERT_EQ(Screen::height(), size.y);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft)
        << "a wide window is a landscape screen";

    SceneRenderer scene;
    UiRenderer ui;
    ASSERT_TRUE(scene.Init(error)) << error;
    ASSERT_TRUE(ui.Init(error)) << error;

    // A board of 3 x 3 tiles with a red character in the middle, seen from above and in front.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) Shape(shapes::kTile, {x, 0, z});
    Shape(shapes::kBase, {0, -1, 0}, {4.4f, 1.4f, 4.4f});
    MeshRenderer& character = Shape(shapes::kCharacter, {0, 0, 0});
    character.material().SetMainColor({1, 0, 0, 1});
    character.gameObject().AddComponent<ShapePose>();
    GameObject& beam = GameObject::Create("Beam");
    LineRenderer& line = beam.AddComponent<LineRenderer>();
    line.SetPositions({{-1.5f, 0.5f, -1.2f}, {1.5f, 0.5f, -1.2f}});
    line.SetColors({0, 1, 1, 1}, {0, 1, 1, 1});
    GameObject& eye = GameObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition(glm::vec3(-5.5f, 5.5f, -5.5f));
    eye.SetRotation(math::LookRotation(glm::vec3(0, 0.3f, 0) - eye.position()));
    eye.AddComponent<Camera>().fieldOfView = 35;

    // A blue badge with white text in the top-left corner.
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    GameObject& badge = GameObject::Create("Badge", &canvasObject);
    RectTransform& rect = badge.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1});
    rect.pivot = {0, 1};
    rect.anchoredPosition = {10, -10};
    rect.sizeDelta = {160, 60};
    badge.AddComponent<Image>().color = {0, 0, 1, 1};
    GameObject& label = GameObject::Create("Label", &badge);
    label.AddComponent<RectTransform>().Stretch();
    Text& text = label.AddComponent<Text>();
    text.text = "Trio";
    text.fontSize = 40;
    text.alignment = TextAnchor::MiddleCenter;

    engine.Step(1.0 / 60);
    scene.Draw(size.x, size.y);
    ui.Draw(size.x, size.y);
    Pixels image = window.ReadPixels();
    ASSERT_EQ(image.width, size.x);
    ASSERT_EQ(image.height, size.y);
    // The sky, the nine tiles in one draw, the base, the character's three parts and the beam.
    EXPECT_EQ(scene.stats().drawCalls, 7);
    EXPECT_GT(scene.stats().triangles, 1000);

    // The sky: bluer at the top than at the bottom.
    Rgb top = At(image, size.x - 5, 5), bottom = At(image, size.x - 5, size.y - 5);
    EXPECT_GT(top.b - top.r, 40);
    EXPECT_GT(bottom.r, bottom.b);
    // The board: several shades of tile, base and character; somewhere the character's red.
    EXPECT_GE(DistinctColours(image, size.x / 4, size.y / 3, 3 * size.x / 4, size.y), 8u);
    bool red = false, cyan = false;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            Rgb c = At(image, x, y);
            red |= c.r > 120 && c.g < 60 && c.b < 60;
            cyan |= c.r < 90 && c.g > 150 && c.b > 150;
        }
    EXPECT_TRUE(red) << "the character";
    EXPECT_TRUE(cyan) << "the beam";
    // The badge is blue with white letters in it.
    EXPECT_EQ(At(image, 14, 14).b, 255);
    EXPECT_EQ(At(image, 14, 14).r, 0);
    int letters = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 170; ++x) letters += At(image, x, y).r > 200 ? 1 : 0;
    EXPECT_GT(letters, 100);

    // The image survives a trip through a PNG file.
    std::string path = (std::filesystem::temp_directory_path() / "trio-window-test.png").string();
    ASSERT_TRUE(WritePng(path, image, error)) << error;
    Pixels back = LoadPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.width, image.width);
    EXPECT_EQ(back.rgba, image.rgba);
    Log::SetEcho(true);
}

// What the headless runner's dump says a level draws after some frames.
nlohmann::json HeadlessLook(const std::string& level, int frames) {
    TempFolder folder;
    // The level starts in a frame of its own; the script waits out the rest.
    const std::string script =
        folder.Write("wait.txt", "frames " + std::to_string(frames - 1) + "\n").string();
    const std::string dump = (folder / "dump.json").string();
    ShellRun run = Shell(std::string(TRIO_BINARY) + " --headless --level " + level + " --script " + script +
                         " --dump " + dump + " --data-dir " + DataFolder());
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(dump);
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    return parsed.is_object() ? parsed["look"] : nlohmann::json();
}

// The window draws the scene a headless run describes: a level started as
// the desktop game starts it and drawn for as many frames as the runner
// played holds the same meshes with the same materials, posed alike, and
// every triangle of them is drawn.
TEST(Window, DrawsTheSceneAHeadlessRunDescribes) {
    REQUIRE_DISPLAY();
    constexpr int kFrames = 60;
    for (const char* level : {"Playground", "Level1_1"}) {
        const nlohmann::json headless = HeadlessLook(level, kFrames);
        ASSERT_TRUE(headless.is_object()) << level << ": the dump has no look";
        EXPECT_GT(headless["meshes"]["Tile"].size(), 0u) << level;
        EXPECT_GE(headless["posed"].size(), 6u) << level << ": the characters and their markers";

        Log::SetEcho(false);
        TempDataFolder data;
        Engine engine;
        RegisterRenderComponents();
        RegisterUIComponents();
        Window window;
        WindowOptions options;
        options.width = 640;
        options.height = 360;
        options.vsync = false;
        options.samples = 0;
        std::string error;
        ASSERT_TRUE(window.Open(options, error)) << error;
        Screen::SetSimulatesRotation(false);
        window.UpdateScreen();
        SceneRenderer scene;
        UiRenderer ui;
        ASSERT_TRUE(scene.Init(error) && ui.Init(error)) << error;
        Random::SetSeed(1);  // the runner's
        ASSERT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        engine.System<InputSystem>().SetCategoryEnabled("Mouse", false);
        CreateGlobalServices(true).CurrentCheckpoint = 0;
        RegisterMenuScenes(engine);
        ASSERT_TRUE(engine.scenes().LoadNow(level)) << engine.scenes().lastError();
        glm::ivec2 size = window.drawableSize();
        for (int frame = 0; frame < kFrames; ++frame) {
            engine.Step(1.0 / 60);
            scene.Draw(size.x, size.y);
            ui.Draw(size.x, size.y);
        }
        const nlohmann::json drawn = SummarizeLook(engine);
        EXPECT_EQ(drawn, headless) << level << "\nwindow:   " << drawn.dump()
                                   << "\nheadless: " << headless.dump();
        EXPECT_EQ(scene.stats().meshTriangles, drawn["triangles"].get<int>()) << level;
        Layers::Reset();
        Log::SetEcho(true);
    }
}

TEST(Window, GameScreenshotsShowALevelTheMainMenuAndTheSplash) {
    REQUIRE_DISPLAY();
    // The first level of the content.
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty()) << "no level in " << TRIO_CONTENT_DIR << "/levels";

    struct Case {
        std::string args;
        size_t colours;  // at least, in the middle of the picture
    };
    const Case cases[] = {
        {"--level " + levels.front() + " --frames 30", 8},
        {"--scene MainMenu --frames 10", 4},
        {"--frames 10", 4},  // the splash screen the game starts with
    };
    for (const Case& c : cases) {
        std::string path = (std::filesystem::temp_directory_path() / "trio-screenshot-test.png").string();
        std::filesystem::remove(path);
        ShellRun run = Shell(std::string(TRIO_BINARY) + " " + c.args + " --data-dir " + DataFolder() +
                             " --width 640 --height 360 --screenshot " + path);
        ASSERT_EQ(run.status, 0) << c.args << "\n" << run.output;
        Pixels image = LoadPng(path);
        std::filesystem::remove(path);
        ASSERT_GT(image.width, 0) << c.args;
        EXPECT_GE(DistinctColours(image, image.width / 4, image.height / 4, 3 * image.width / 4,
                                  3 * image.height / 4),
                  c.colours)
            << c.args;
    }
}

// How the ink of a text lies in a region of a screenshot: the dark pixels of
// the game's ink colour on a light panel.
struct Ink {
    int pixels = 0;
    // The most ink any one row holds, over the width the ink spans: the top
    // and bottom edges of the boxes a face draws for glyphs it lacks run
    // nearly the whole width of a line of them.
    float widestRow = 0;
};

Ink InkIn(const Pixels& image, int x0, int y0, int x1, int y1) {
    auto dark = [&image](int x, int y) {
        const Rgb c = At(image, x, y);
        return c.r * 3 + c.g * 6 + c.b < 10 * 130;
    };
    Ink ink;
    int left = x1, right = x0, most = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
        int row = 0;
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            if (dark(x, y)) {
                ++row;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        ink.pixels += row;
        most = std::max(most, row);
    }
    if (right >= left) ink.widestRow = static_cast<float>(most) / static_cast<float>(right - left + 1);
    return ink;
}

// The main menu in Japanese, chosen by the device's language on a first
// start, draws the legal terms' title with the glyphs of a Japanese face, not
// with the boxes of one without them. Where the title lies comes from a
// headless run's dump, on a screen of the same size.
TEST(Window, JapaneseTextIsDrawnWithItsGlyphs) {
    REQUIRE_DISPLAY();
    TempFolder folder;
    const std::string script = folder.Write("japanese.txt", "language Japanese\n").string();
    const std::string dump = (folder / "dump.json").string();
    ShellRun headless = Shell(std::string(TRIO_BINARY) + " --headless --scene MainMenu --script " + script +
                              " --dump " + dump + " --data-dir " + (folder / "headless").string());
    ASSERT_EQ(headless.status, 0) << headless.output;
    std::ifstream in(dump);
    const nlohmann::json ui = nlohmann::json::parse(in, nullptr, false).value("ui", nlohmann::json());
    const nlohmann::json subtitle = ui.value("MainMenu/LegalPage/LegalPage1/Title", nlohmann::json());
    ASSERT_TRUE(subtitle.is_object()) << ui.dump();
    EXPECT_EQ(subtitle["text"], "プレイする前に");
    EXPECT_EQ(subtitle["font"], "NotoSansCJK");

    const std::string path = (folder / "japanese.png").string();
    ShellRun run = Shell("LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8 " + std::string(TRIO_BINARY) +
                         " --data-dir " + (folder / "window").string() +
                         " --scene MainMenu --width 1280 --height 720 --frames 10 --screenshot " + path);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("not found"), std::string::npos) << run.output;
    Pixels image = LoadPng(path);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    // The rectangle counts up from the lower edge; the picture's rows down from the top.
    const auto rect = subtitle["rect"];
    const int x0 = rect[0].get<int>(), x1 = x0 + rect[2].get<int>();
    const int y1 = image.height - rect[1].get<int>(), y0 = y1 - rect[3].get<int>();
    const Ink ink = InkIn(image, x0, y0, x1, y1);
    EXPECT_GT(ink.pixels, 400) << "the title is drawn";
    EXPECT_LT(ink.widestRow, 0.6f) << "no row of boxes";
}

// A script played in the window: the story read on with the wheel to its
// first picture, taken there in a wide and in a tall window, and the state
// dump of the window's run at its end.
TEST(Window, AScriptPlaysTheStoryInTheWindowAndTakesItsPictures) {
    REQUIRE_DISPLAY();
    TempFolder folder;
    for (const glm::ivec2 size : {glm::ivec2(640, 360), glm::ivec2(360, 640)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        const std::string shot = (folder / "home.png").string();
        const std::string dump = (folder / "dump.json").string();
        const std::string script =
            folder.Write("story.txt", "scroll -5\nwait 0.2\nscreenshot " + shot + "\n").string();
        ShellRun run = Shell(std::string(TRIO_BINARY) + " --scene Intro --script " + script + " --dump " +
                             dump + " --data-dir " + DataFolder() + " --width " + std::to_string(size.x) +
                             " --height " + std::to_string(size.y));
        ASSERT_EQ(run.status, 0) << run.output;
        Pixels image = LoadPng(shot);
        EXPECT_EQ(image.width, size.x);
        EXPECT_EQ(image.height, size.y);
        EXPECT_GE(DistinctColours(image, 0, 0, image.width, image.height), 40u);
        std::ifstream in(dump);
        const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(state.is_object()) << run.output;
        EXPECT_EQ(state["scene"], "Intro");
        EXPECT_EQ(state["story"]["scroll"]["animTime"], 0.2);
        EXPECT_EQ(state["story"]["texts"][0],
                  "High in the hills lived three friends: one green, one blue and one orange.");
        EXPECT_EQ(state["screen"]["landscape"], size.x > size.y);
    }
}

// The exhibitor booth's loop in the window: the menu left alone, the first
// level playing itself, a visitor's tap taking it over, the idle notice on
// the screen once they have gone, and the booth back at its menu, reset.
TEST(Window, TheBoothPlaysItsLevelHandsItToAVisitorAndResetsWhenTheyLeave) {
    REQUIRE_DISPLAY();
    TempFolder folder;
    auto at = [&folder](const char* file) { return (folder / file).string(); };
    const std::string lines[] = {"wait 1",
                                 "screenshot " + at("menu.png"),
                                 "wait 20",
                                 "expect /autoPlay/booth/state == \"Demonstrating\"",
                                 "expect /scene == \"Level1_1\"",
                                 "wait 20",
                                 "expect /autoPlay/script/handedOver == false",
                                 "screenshot " + at("level.png"),
                                 "tap 3,6",
                                 "expect /autoPlay/booth/state == \"Visitor\"",
                                 "idle",
                                 "expect /players/3/tile == \"3,6\"",
                                 "frames 1440",
                                 "expect /ui/state/UIState == \"expoTimeOut\"",
                                 "screenshot " + at("notice.png"),
                                 "dump " + at("notice.json"),
                                 "frames 1860",
                                 "screenshot " + at("reset.png")};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string script = folder.Write("booth.txt", text).string();
    ShellRun run =
        Shell(std::string(TRIO_BINARY) + " --scene MainMenu --mode exhibitor --script " + script +
              " --dump " + at("dump.json") + " --data-dir " + at("data") + " --width 640 --height 360");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 failed,"), std::string::npos) << run.output;

    std::ifstream in(at("dump.json"));
    const nlohmann::json end = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(end.is_object()) << run.output;
    EXPECT_EQ(end["scene"], "MainMenu");
    EXPECT_EQ(end["autoPlay"]["booth"]["state"], "Menu");
    EXPECT_EQ(end["autoPlay"]["script"], nullptr) << "the level's script has gone with it";

    // The menu and the level are drawn, each in its own picture, and the
    // level has gone from the screen once the booth is reset.
    const Pixels menu = LoadPng(at("menu.png")), level = LoadPng(at("level.png"));
    const Pixels reset = LoadPng(at("reset.png"));
    ASSERT_EQ(level.width, 640);
    ASSERT_EQ(reset.width, 640);
    EXPECT_GE(DistinctColours(level, 160, 90, 480, 270), 8u);
    EXPECT_NE(menu.rgba, level.rgba);
    EXPECT_NE(reset.rgba, level.rgba);

    // The idle notice is written on the screen where the dump says it is.
    std::ifstream noticeIn(at("notice.json"));
    const nlohmann::json ui = nlohmann::json::parse(noticeIn, nullptr, false).value("ui", nlohmann::json());
    const Pixels notice = LoadPng(at("notice.png"));
    bool found = false;
    for (const auto& [path, shown] : ui.items()) {
        if (!shown.is_object() || shown.value("key", "") != "StillThere") continue;
        found = true;
        const auto rect = shown["rect"];
        const int x0 = rect[0].get<int>(), x1 = x0 + rect[2].get<int>();
        const int y1 = notice.height - rect[1].get<int>(), y0 = y1 - rect[3].get<int>();
        EXPECT_GT(InkIn(notice, x0, y0, x1, y1).pixels, 100) << path;
    }
    EXPECT_TRUE(found) << ui.dump();
}

// A level file watched as it plays (trio --level FILE --watch), entered at its
// second section: a broken save leaves the level playing as it was and shows
// the problem on the screen; a sound one plays the new level at once, at the
// same section, and the problems go.
TEST(Window, AWatchedLevelPlaysAgainWhenItsFileChangesAndKeepsItsLastGoodVersion) {
    REQUIRE_DISPLAY();
    TempDataFolder data;
    TempFolder folder;
    auto level = [](const char* rows) {
        return std::string(R"({"floor": {"rows": )") + rows + R"(}, "checkpoints": [
            {"tiles": ["0,0", "1,0", "2,0"]},
            {"tiles": ["0,1", "1,1", "2,1"], "runeTargets": [[0, 3, 4], [1, 3, 4], [2, 3, 4]]},
            {"tiles": ["3,1", "3,0", "4,0"]}]})";
    };
    const std::filesystem::path file = folder.Write("Yard.json", level(R"(["0000", "00000"])"));
    auto tiles = [](const Engine& engine) { return engine.FindObjectsOfType<WaypointGlobals>(true).size(); };
    auto panel = [](const Engine& engine) -> const Text* {
        for (const Text* text : engine.FindObjectsOfType<Text>(true))
            if (text->gameObject().name() == "Problems") return text;
        return nullptr;
    };
    DesktopOptions options;
    options.watch = true;
    options.width = 640;
    options.height = 360;
    const int status = RunDesktop(
        options, file.string(), "", 1, TRIO_CONTENT_DIR, std::chrono::steady_clock::now(),
        [&](Engine& engine, const WindowHooks& window) {
            auto frames = [&window](int n) {
                for (int i = 0; i < n; ++i) window.frame();
            };
            frames(5);
            EXPECT_EQ(engine.scenes().activeScene(), "Yard");
            EXPECT_EQ(tiles(engine), 9u);
            EXPECT_EQ(panel(engine), nullptr) << "no problems, no panel";

            std::ofstream(file) << R"({"floor": {"rows": ["000"]}, "checkpoints": )";
            frames(5);
            const Text* problems = panel(engine);
            if (!problems) {
                ADD_FAILURE() << "the problems are not on the screen";
                return 1;
            }
            EXPECT_TRUE(problems->gameObject().activeInHierarchy());
            EXPECT_EQ(
                problems->text.rfind("The level file has problems; the last good version plays on:\n", 0), 0u)
                << problems->text;
            EXPECT_NE(problems->text.find("Yard.json:1:"), std::string::npos) << problems->text;
            EXPECT_NE(problems->text.find("malformed JSON"), std::string::npos) << problems->text;
            EXPECT_EQ(engine.scenes().activeScene(), "Yard");
            EXPECT_EQ(tiles(engine), 9u) << "the last good version plays on";

            folder.Write("Yard.json", level(R"(["00", "00000", "00000"])"));
            frames(5);
            EXPECT_EQ(engine.scenes().activeScene(), "Yard");
            EXPECT_EQ(tiles(engine), 12u) << "the new version plays";
            EXPECT_EQ(GameManager::Instance()->CurrentCheckpoint, 1) << "at the section that was played";
            EXPECT_FALSE(problems->gameObject().activeInHierarchy()) << "the problems have gone";
            return 0;
        });
    EXPECT_EQ(status, 0);
}

TEST(Window, PlaysAndQuitsQuietlyWithOrWithoutASoundCard) {
    REQUIRE_DISPLAY();
    // The game in play (not a screenshot, so it opens the sound device), asked
    // to stop as the desktop asks a program to: it ends cleanly and says nothing.
    // Its data folder is its own and holds a save, so that the run is not a
    // first start (which says "No files to be found") whatever ran before.
    TempFolder data;
    std::filesystem::copy_file(std::filesystem::path(TRIO_FIXTURES_DIR) / "save" / "basic.dat",
                               data / "SavedProgress.dat");
    const auto saveOf = [&] {
        struct stat info {};
        return ::stat((data / "SavedProgress.dat").c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    const ino_t copied = saveOf();
    const std::string log = (data / "play.log").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<std::string> args = {TRIO_BINARY, "--data-dir", data.path().string(), "--width", "320",
                                     "--height",  "240"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TRIO_BINARY, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // The save written back at start-up comes after the window and the sound
    // device are open: from then on the game takes SIGINT as a request to quit.
    // However busy the machine, it is asked only once it is there and playing.
    const auto started = std::chrono::steady_clock::now();
    while (saveOf() == copied && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(saveOf(), copied) << "the game did not start within a minute";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(log);
    std::stringstream said;
    said << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << said.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << said.str();
    // Only the characters' colour choices are logged, as they load.
    std::string others;
    for (std::string line; std::getline(said, line);)
        if (!line.starts_with("Active profile request to change: ")) others += line + "\n";
    EXPECT_EQ(others, "");
}

}  // namespace
}  // namespace trio::test
