// The screen and the system pointer: size in pixels, density, safe area, the
// orientation it is shown in and the rules for turning it; whether the pointer shows.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace trio {

// How the screen is shown. LandscapeLeft is the device turned a quarter to the
// left (its top edge on the left), LandscapeRight a quarter to the right.
// AutoRotation is only a request: follow the device within the allowed turns.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

template <>
struct EnumNames<ScreenOrientation> {
    static constexpr std::pair<ScreenOrientation, std::string_view> entries[] = {
        {ScreenOrientation::Portrait, "Portrait"},
        {ScreenOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
        {ScreenOrientation::LandscapeLeft, "LandscapeLeft"},
        {ScreenOrientation::LandscapeRight, "LandscapeRight"},
        {ScreenOrientation::AutoRotation, "AutoRotation"},
    };
};

// The one screen. Pixel coordinates start at the bottom left. Without a window
// it is a phone (1080 x 1920 pixels, 400 dots per inch, portrait, no notch)
// whose turns are simulated: turning between portrait and landscape swaps the
// width and height and carries the safe area round with the device. The
// desktop window sets its size through SetHeadless and switches the simulated
// turns off (a window does not turn).
class Screen {
  public:
    static int width();
    static int height();
    // Dots per inch; 0 when unknown.
    static float dpi();
    // The part of the screen clear of notches and rounded corners, in pixels.
    static Rect safeArea();

    // The orientation the screen is shown in now (never AutoRotation).
    static ScreenOrientation orientation();
    // The orientation asked for: a fixed one, or AutoRotation (the default).
    static ScreenOrientation requestedOrientation();
    // Asks for an orientation; a fixed one turns the screen to it at once.
    static void SetOrientation(ScreenOrientation orientation);

    // Which orientations AutoRotation may turn to (all, unless changed).
    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    static void SetAutorotateToPortrait(bool allowed);
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static void SetAutorotateToLandscapeRight(bool allowed);

    // The screen as shown now: its pixel size, density and safe area. A size
    // below one pixel is refused and a safe area reaching outside the screen is
    // cut to it, each with a log line.
    static void SetHeadless(int width, int height, float dpi, Rect safeArea);
    // The same with the whole screen safe.
    static void SetHeadless(int width, int height, float dpi) {
        SetHeadless(width, height, dpi, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
    }
    // How the device is held (simulated turns): with AutoRotation the screen
    // follows it when that orientation is allowed. AutoRotation itself is ignored.
    static void SetDeviceOrientation(ScreenOrientation orientation);
    static ScreenOrientation deviceOrientation();
    // Whether turns are simulated (true without a window).
    static void SetSimulatesRotation(bool simulate);

    // Back to the headless phone, held upright, every turn allowed.
    static void ResetHeadless();
};

// The system pointer.
class Cursor {
  public:
    static bool visible();
    static void SetVisible(bool visible);
};

}  // namespace trio
