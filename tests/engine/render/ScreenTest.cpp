// The screen and device: the headless phone, turns with the safe area, the
// orientation rules, bad sizes; the pointer; web addresses, quitting and the
// system language.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Application.h"
#include "engine/render/Screen.h"

namespace trio::test {
namespace {

// Checks the screen, pointer and application calls against a simulated phone, without a real
// display. They are static and share state across the whole process, so the fixture puts the
// headless defaults back before and after each test. The screen tests set a size, a device
// orientation or a rule and read back what the screen then shows. The address tests swap in their
// own opener, and the language tests go through the locale. The log echo is off meanwhile, since
// several tests provoke messages on purpose.
class ScreenTest : public ::testing::Test {
  protected:
    ScreenTest() {
        Log::SetEcho(false);
        Application::ResetHeadless();
    }
    // Resets once more so that state such as a quit request does not reach the next test.
    ~ScreenTest() override {
        Application::ResetHeadless();
        Log::SetEcho(true);
    }
};

// Compares the whole rectangle exactly and adds x, y, width and height to a failure message.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_EQ(r, (Rect{x, y, w, h})) << r.x << " " << r.y << " " << r.width << " " << r.height;
}

TEST_F(ScreenTest, HeadlessPhoneByDefault) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::dpi(), 400);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
    ExpectRect(Screen::safeArea(), 0, 0, 1080, 1920);
    EXPECT_TRUE(Cursor::visible());
    Cursor::SetVisible(false);
    EXPECT_FALSE(Cursor::visible());
}

TEST_F(ScreenTest, TurningCarriesTheNotchRound) {
    // A notch along the top edge (120 px) and a home bar along the bottom (60 px).
    Screen::SetHeadless(1080, 1920, 400, {0, 60, 1080, 1740});
    struct Case {
        ScreenOrientation held;
        int width, height;
        Rect safe;
    };
    // y counts up from the bottom: upright, 60 + 1740 leaves 120 for the notch. In LandscapeLeft
    // the notch takes x 0 to 120, and 120 + 1740 = 1860 leaves 60 for the home bar on the right;
    // the height has no inset. Upside down the notch lies at the bottom, so y is 120.
    const Case cases[] = {
        {ScreenOrientation::LandscapeLeft, 1920, 1080, {120, 0, 1740, 1080}},  // top edge on the left
        {ScreenOrientation::LandscapeRight, 1920, 1080, {60, 0, 1740, 1080}},  // top edge on the right
        {ScreenOrientation::PortraitUpsideDown, 1080, 1920, {0, 120, 1080, 1740}},
        {ScreenOrientation::Portrait, 1080, 1920, {0, 60, 1080, 1740}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.held)));
        // Each turn starts from the one before, and the last returns to Portrait, where the first
        // rectangle must come back exactly.
        Screen::SetDeviceOrientation(c.held);
        EXPECT_EQ(Screen::orientation(), c.held);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_EQ(Screen::safeArea(), c.safe);
    }
}

TEST_F(ScreenTest, OrientationRulesDecideWhatTheScreenFollows) {
    // Landscape forbidden: holding the phone sideways leaves it upright.
    Screen::SetAutorotateToLandscapeLeft(false);
    Screen::SetAutorotateToLandscapeRight(false);
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::width(), 1080);

    // Allowed again: the screen follows the device at once.
    Screen::SetAutorotateToLandscapeLeft(true);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::width(), 1920);

    // A fixed request wins over the device; back to automatic, forbidding
    // landscape while shown in it turns the screen upright.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // The device has been held in LandscapeLeft all along, so giving up the fixed request turns
    // the screen without another device turn.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    // LandscapeRight is still forbidden from the start of the test, so no landscape is left and
    // the screen goes to Portrait.
    Screen::SetAutorotateToLandscapeLeft(false);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // How the device is held is kept apart from what is shown, so a later change of the rules can
    // follow it.
    EXPECT_EQ(Screen::deviceOrientation(), ScreenOrientation::LandscapeLeft);

    // A window does not turn: requests are kept but the size decides.
    Screen::SetSimulatesRotation(false);
    Screen::SetHeadless(1600, 900, 96);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    // 1600 is wider than 900, which reads as LandscapeLeft whatever was requested.
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::width(), 1600);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::Portrait);
}

TEST_F(ScreenTest, SizesAndSafeAreasAreChecked) {
    // Leaving out the safe area makes it the whole screen.
    Screen::SetHeadless(2048, 1536, 264);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    ExpectRect(Screen::safeArea(), 0, 0, 2048, 1536);

    LogCapture log;
    // A refused size changes nothing: the width from the call before stays.
    Screen::SetHeadless(0, 500, 100);
    EXPECT_TRUE(log.Contains("Screen: a size of 0 x 500 pixels is refused"));
    EXPECT_EQ(Screen::width(), 2048);

    // Across, -10 to 1990 is cut to 0 to 1000. Upwards, 50 to 1950 already fits in 2000 and stays
    // as it is.
    Screen::SetHeadless(1000, 2000, 300, {-10, 50, 2000, 1900});
    EXPECT_TRUE(log.Contains("Screen: the safe area reaches outside the screen; it is cut to the screen"));
    ExpectRect(Screen::safeArea(), 0, 50, 1000, 1900);

    // A negative density is stored as 0 and logged.
    Screen::SetHeadless(1000, 2000, -3);
    EXPECT_EQ(Screen::dpi(), 0);
    EXPECT_TRUE(log.Contains("is not a number of dots per inch"));
}

TEST_F(ScreenTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // An address passes with an http or https scheme in either letter case and a host after it. A
    // space or a line break anywhere refuses it, and so does another scheme or none.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://Example.com", true},
        {"http://example.com/a?b=c&d=%20e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:///no-host", false},
        {"https://", false},
        {"ftp://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nnext", false},
        {"--help", false},
        {"", false},
    };
    std::vector<std::string> opened;
    // Records addresses instead of launching a browser. It returns true, so a false from OpenURL
    // comes from the address check and not from here.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        size_t before = opened.size();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        // The opener runs exactly once for an accepted address and not at all for a refused one.
        EXPECT_EQ(opened.size(), before + (c.opened ? 1 : 0));
    }
    // The third case was the last one accepted; the refusals after it leave the record alone.
    EXPECT_EQ(Application::lastOpenedURL(), "http://example.com/a?b=c&d=%20e");
    EXPECT_TRUE(log.Contains("OpenURL: refused an address that is not a plain http or https address"));
}

// A stand-in xdg-open on PATH records its arguments: the address must arrive
// as one argument, untouched by any shell.
TEST_F(ScreenTest, DesktopOpenerPassesTheAddressAsOneArgument) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("trio-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path record = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes the argument count and the first argument to a temporary file, then
        // renames it. The record thus appears complete, and the waiting loop below cannot read
        // half of it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    // A file made by ofstream has no execute permission, and the script could not be started
    // without it.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Coming first, the folder wins over an installed xdg-open; the rest of PATH stays because the
    // script itself calls mv.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // A shell would run the substitutions, split at the semicolon and pipe, and create a file
    // named pwned. The address holds no space, as OpenURL would refuse it.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned);x=`id`|y";
    Application::SetUrlOpener(OpenWithDesktop);
    EXPECT_TRUE(Application::OpenURL(url));
    // The script runs in a process of its own, so the record may come later; the wait ends after
    // 200 x 10 ms = 2 s.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", oldPath.c_str(), 1);

    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    // The first line is the argument count, the second the address, byte for byte.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    fs::remove_all(dir);
}

// Quit sets a flag and returns, leaving the process running; ResetHeadless clears the flag.
TEST_F(ScreenTest, QuitIsOnlyAskedFor) {
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ResetHeadless();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ScreenTest, SystemLanguageFromTheLocale) {
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    EXPECT_EQ(Application::systemLanguageName(), "English");
    Application::SetSystemLanguage(SystemLanguage::German);
    EXPECT_EQ(Application::systemLanguageName(), "German");

    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // The language code decides, with the encoding after the dot and the modifier after @ ignored,
    // and either - or _ before the region. For zh the region picks the script, and without one it
    // stays plain Chinese. C, POSIX and unlisted codes give Unknown.
    const Case cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"en_GB", SystemLanguage::English},
        {"fr", SystemLanguage::French},
        {"pt-BR", SystemLanguage::Portuguese},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;

    const char* keep = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the pointer from getenv; after this keep serves just to
    // tell whether the variable was set.
    std::string saved = keep ? keep : "";
    // LC_ALL outranks the other locale variables, so the result does not depend on the machine's
    // LANG.
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    EXPECT_EQ(DetectSystemLanguage(), SystemLanguage::Italian);
    if (keep)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
}  // namespace trio::test
