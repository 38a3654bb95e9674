// Interface rectangles: anchors, pivot, anchored position, size and corner
// offsets, resolved against the parent rectangle up to the canvas, and the
// placement that maps a rectangle's own coordinates to screen pixels.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace trio {

class Canvas;
class GameObject;

// Where a rectangle lies: its own coordinates (relative to its pivot) map to
// screen pixels by origin + scale * p. `local` is the rectangle in its own
// coordinates. For a canvas in the world, "screen" means the canvas object's
// own space.
struct UIPlacement {
    glm::vec2 origin{0};
    glm::vec2 scale{1};
    Rect local;

    // The rectangle in screen pixels (origin bottom left).
    Rect screenRect() const;
    glm::vec2 ToScreen(const glm::vec2& p) const { return origin + scale * p; }
    // A screen point in the rectangle's own coordinates; (0, 0) for a rectangle scaled to nothing.
    glm::vec2 ToLocal(const glm::vec2& screen) const;
};

// The rectangle of an interface object. Its anchors are fractions of the
// parent rectangle (min lower left, max upper right); the pivot a fraction of
// its own; the anchored position moves the pivot from the anchor reference
// point; sizeDelta is the size beyond the anchors' span. Corner offsets are
// the same numbers seen from the corners. The object's local x and y scale
// scale it around the pivot (its z scale and rotation are not used here).
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};

    // The lower-left corner's offset from the lower-left anchor.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    // Moves the lower-left corner only; the upper-right corner stays.
    void SetOffsetMin(const glm::vec2& value);
    // The upper-right corner's offset from the upper-right anchor.
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
    // Moves the upper-right corner only; the lower-left corner stays.
    void SetOffsetMax(const glm::vec2& value);
    // Both anchors at one point.
    void SetAnchors(const glm::vec2& point) { anchorMin = anchorMax = point; }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent: anchors at its corners, no offsets.
    void Stretch();

    // The rectangle in its own coordinates (relative to the pivot) for a parent
    // rectangle of that size.
    Rect LocalRect(const glm::vec2& parentSize) const;
    // Where the rectangle lies on a screen of that size in pixels.
    UIPlacement Placement(const glm::vec2& screenSize) const;
    // The rectangle on a screen of that size, in pixels with the origin bottom left.
    Rect ScreenRect(const glm::vec2& screenSize) const { return Placement(screenSize).screenRect(); }
    // The same on the current screen.
    Rect screenRect() const;
    UIPlacement placement() const;
    // The size of the rectangle in its own coordinates on the current screen.
    glm::vec2 size() const;
    // Where its pivot lies from its parent's pivot, in the parent's units (what
    // a carousel compares to find the entry nearest its centre).
    glm::vec2 PositionInParent(const glm::vec2& screenSize) const;
    glm::vec2 positionInParent() const;

    // The outermost canvas above (or on) this object; nullptr when there is none.
    Canvas* rootCanvas() const;

    void Describe(Fields& f) override;

    // Places a child rectangle inside its parent's placement (a plain object
    // without a rectangle takes its parent's).
    static UIPlacement PlaceChild(const UIPlacement& parent, const GameObject& child);
    // Where any object lies on a screen of that size: laid out from its root
    // canvas, or against the whole screen at a scale of 1 when it has none.
    static UIPlacement PlaceObject(const GameObject& object, const glm::vec2& screenSize);

  private:
    // Its pivot in the coordinates of a parent rectangle.
    glm::vec2 PivotIn(const Rect& parent) const;
};

// The screen size in pixels the interface lays out on: the current screen.
glm::vec2 UIScreenSize();

}  // namespace trio
