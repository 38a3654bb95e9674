// The screen's state, kept as the device's upright (natural) size and insets so
// that a turn only changes which way it is shown.
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace trio {

namespace {

// Distances from the four edges to the safe area, in pixels.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
};

struct ScreenState {
    int naturalWidth = 1080;  // upright
    int naturalHeight = 1920;
    float dpi = 400;
    Insets natural;  // upright
    ScreenOrientation shown = ScreenOrientation::Portrait;
    ScreenOrientation device = ScreenOrientation::Portrait;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    // Indexed by the first four enumerators, so their values must stay 0 to 3; AutoRotation is 4
    // and has no entry.
    bool allowed[4] = {true, true, true, true};  // by orientation value
    bool simulate = true;
    bool cursorVisible = true;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

bool Landscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

// Where the upright edges end up when the device is shown turned.
Insets Shown(const Insets& n, ScreenOrientation o) {
    // Insets are listed top, right, bottom, left. In LandscapeLeft the device's top edge is on the
    // left, so an upright top inset of 100 becomes left = 100.
    switch (o) {
        case ScreenOrientation::LandscapeLeft:
            return {n.right, n.bottom, n.left, n.top};
        case ScreenOrientation::PortraitUpsideDown:
            return {n.bottom, n.left, n.top, n.right};
        case ScreenOrientation::LandscapeRight:
            return {n.left, n.top, n.right, n.bottom};
        default:
            return n;
    }
}

// The upright insets of a screen shown turned.
Insets Upright(const Insets& s, ScreenOrientation o) {
    // Exact inverse of Shown: each case here must undo the same case there, or a safe area given
    // to SetHeadless reads back differently. Half a turn is its own inverse, so that case is the
    // same in both.
    switch (o) {
        case ScreenOrientation::LandscapeLeft:
            return {s.left, s.top, s.right, s.bottom};
        case ScreenOrientation::PortraitUpsideDown:
            return {s.bottom, s.left, s.top, s.right};
        case ScreenOrientation::LandscapeRight:
            return {s.right, s.bottom, s.left, s.top};
        default:
            return s;
    }
}

bool Allowed(ScreenOrientation o) {
    // The first test keeps AutoRotation, value 4, from indexing past the end of the array.
    return o != ScreenOrientation::AutoRotation && State().allowed[static_cast<int>(o)];
}

// Turns the shown orientation to what the request and the device ask for.
void Resolve() {
    ScreenState& s = State();
    // Without simulated turns the callers still store the request and the device's orientation,
    // but the shown one stays put.
    if (!s.simulate) return;
    ScreenOrientation target = s.shown;
    if (s.requested != ScreenOrientation::AutoRotation) {
        // A fixed request wins over the allowed turns, which limit only AutoRotation.
        target = s.requested;
    } else if (Allowed(s.device)) {
        target = s.device;
    } else if (!Allowed(s.shown)) {
        // Reached when neither the device's orientation nor the shown one is allowed; the first
        // allowed entry of this list wins. With Portrait both shown and held, disallowing it turns
        // the screen to LandscapeLeft if that is allowed. With nothing allowed, target stays the
        // shown orientation.
        for (ScreenOrientation o : {ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft,
                                    ScreenOrientation::LandscapeRight, ScreenOrientation::PortraitUpsideDown})
            if (Allowed(o)) {
                target = o;
                break;
            }
    }
    s.shown = target;
}

void SetAllowed(ScreenOrientation o, bool allowed) {
    State().allowed[static_cast<int>(o)] = allowed;
    Resolve();
}

}  // namespace

int Screen::width() {
    const ScreenState& s = State();
    return Landscape(s.shown) ? s.naturalHeight : s.naturalWidth;
}

int Screen::height() {
    const ScreenState& s = State();
    return Landscape(s.shown) ? s.naturalWidth : s.naturalHeight;
}

float Screen::dpi() {
    return State().dpi;
}

Rect Screen::safeArea() {
    const ScreenState& s = State();
    Insets i = Shown(s.natural, s.shown);
    float w = static_cast<float>(width()), h = static_cast<float>(height());
    // The rectangle starts at the bottom left, so its origin is the left and bottom insets. With
    // 1080 x 1920 upright, a single top inset of 100 and LandscapeLeft shown, this gives {100, 0,
    // 1820, 1080}.
    return {i.left, i.bottom, w - i.left - i.right, h - i.top - i.bottom};
}

ScreenOrientation Screen::orientation() {
    return State().shown;
}

ScreenOrientation Screen::requestedOrientation() {
    return State().requested;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    State().requested = orientation;
    Resolve();
}

bool Screen::autorotateToPortrait() {
    return State().allowed[static_cast<int>(ScreenOrientation::Portrait)];
}
bool Screen::autorotateToPortraitUpsideDown() {
    return State().allowed[static_cast<int>(ScreenOrientation::PortraitUpsideDown)];
}
bool Screen::autorotateToLandscapeLeft() {
    return State().allowed[static_cast<int>(ScreenOrientation::LandscapeLeft)];
}
bool Screen::autorotateToLandscapeRight() {
    return State().allowed[static_cast<int>(ScreenOrientation::LandscapeRight)];
}
void Screen::SetAutorotateToPortrait(bool allowed) {
    SetAllowed(ScreenOrientation::Portrait, allowed);
}
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) {
    SetAllowed(ScreenOrientation::PortraitUpsideDown, allowed);
}
void Screen::SetAutorotateToLandscapeLeft(bool allowed) {
    SetAllowed(ScreenOrientation::LandscapeLeft, allowed);
}
void Screen::SetAutorotateToLandscapeRight(bool allowed) {
    SetAllowed(ScreenOrientation::LandscapeRight, allowed);
}

void Screen::SetHeadless(int width, int height, float dpi, Rect safeArea) {
    if (width < 1 || height < 1) {
        Log::Line("Screen: a size of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is refused");
        return;
    }
    ScreenState& s = State();
    // Written as a negated comparison so that NaN, for which dpi >= 0 is false, is caught along
    // with the negatives.
    if (!(dpi >= 0) || !std::isfinite(dpi)) {
        Log::Line("Screen: density " + std::to_string(dpi) +
                  " is not a number of dots per inch; unknown (0) is used");
        dpi = 0;
    }
    float w = static_cast<float>(width), h = static_cast<float>(height);
    Rect safe = safeArea;
    if (!std::isfinite(safe.x) || !std::isfinite(safe.y) || !std::isfinite(safe.width) ||
        !std::isfinite(safe.height))
        safe = {0, 0, w, h};
    float x0 = std::clamp(safe.x, 0.0f, w), y0 = std::clamp(safe.y, 0.0f, h);
    // The far corner is clamped no lower than the near one, so a negative width or height gives an
    // empty area instead of a reversed one.
    float x1 = std::clamp(safe.x + safe.width, x0, w), y1 = std::clamp(safe.y + safe.height, y0, h);
    if (x0 != safeArea.x || y0 != safeArea.y || x1 - x0 != safeArea.width || y1 - y0 != safeArea.height)
        Log::Line("Screen: the safe area reaches outside the screen; it is cut to the screen");

    bool landscape = width > height;
    // Keeps the exact orientation when its kind already fits: LandscapeRight survives a resize
    // from 1920 x 1080 to 1280 x 720. A square size counts as portrait.
    if (Landscape(s.shown) != landscape)
        s.shown = landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    // Brought into line with the new shape, otherwise the next Resolve under AutoRotation could
    // turn the screen straight back.
    if (Landscape(s.device) != landscape) s.device = s.shown;
    s.naturalWidth = landscape ? height : width;
    s.naturalHeight = landscape ? width : height;
    s.dpi = dpi;
    // Must follow the update of s.shown, since the turn back to upright depends on it.
    s.natural = Upright({h - y1, w - x1, y0, x0}, s.shown);
}

void Screen::SetDeviceOrientation(ScreenOrientation orientation) {
    if (orientation == ScreenOrientation::AutoRotation) return;
    State().device = orientation;
    Resolve();
}

ScreenOrientation Screen::deviceOrientation() {
    return State().device;
}

void Screen::SetSimulatesRotation(bool simulate) {
    State().simulate = simulate;
}

void Screen::ResetHeadless() {
    // This also shows the pointer again and switches simulated turns back on, as both flags are
    // part of the same record.
    State() = ScreenState();
}

bool Cursor::visible() {
    return State().cursorVisible;
}

void Cursor::SetVisible(bool visible) {
    State().cursorVisible = visible;
}

}  // namespace trio
