// Canvases: the roots of interface trees (on the screen, before a camera, or
// in the world), their scaling to the screen, groups that fade or block a
// subtree, masks that clip one, and the laid-out elements in draw order.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace trio {

class Camera;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<RenderMode> {
    static constexpr std::pair<RenderMode, std::string_view> entries[] = {
        {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
        {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
        {RenderMode::WorldSpace, "WorldSpace"}};
};
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<CanvasScaleMode, std::string_view> entries[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

class Selectable;

// One object of a canvas as laid out for a screen size.
struct UIElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;        // its graphic (an object draws one; the first counts)
    Selectable* selectable = nullptr;  // its control, if any (the first counts)
    UIPlacement placement;
    float alpha = 1;             // the product of the canvas groups above
    bool blocksRaycasts = true;  // no canvas group above turns pointer hits off
    bool interactable = true;    // no canvas group above turns controls off
    bool clipped = false;        // a mask above clips it to clip
    Rect clip;                   // in screen pixels
};

// One graphic to draw: where, in which colour (its own, tinted by its
// control's state and faded by its groups) and clipped to what.
struct UIDrawItem {
    const Graphic* graphic = nullptr;
    Rect rect;
    Color color;
    bool clipped = false;
    Rect clip;
    glm::vec2 scale{1};  // canvas units to pixels (what a text's font size is measured in)
};

// The outermost canvas of a tree lays it out. On the screen (overlay, or before
// a camera, which lays out the same) its rectangle is the screen divided by the
// scale; in the world it is its own rectangle, in the canvas object's space
// (the renderer applies the object's world matrix). Canvases nested in another
// act as plain rectangles. Higher sortingOrder draws on top; at equal order
// the canvas enabled later does.
class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                      // for ConstantPixelSize
    glm::vec2 referenceResolution{1080, 1920};  // for ScaleWithScreenSize
    float matchWidthOrHeight = 0.5f;            // 0 follows the width, 1 the height
    float planeDistance = 10;                   // before the camera, for ScreenSpaceCamera
    Ref<Camera> worldCamera;                    // for ScreenSpaceCamera; the main camera when not set

    // No canvas above this one.
    bool isRootCanvas() const;
    bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // Canvas units to pixels on a screen of that size: scaleFactor, or for
    // ScaleWithScreenSize the reference resolution's width and height ratios
    // blended in log space by matchWidthOrHeight. Never below 1e-4.
    float ScaleFor(const glm::vec2& screenSize) const;
    // The canvas's own placement on a screen of that size.
    UIPlacement RootPlacement(const glm::vec2& screenSize) const;

    // Every active object of the tree in draw order (depth first, in sibling
    // order), laid out for a screen of that size. Valid until the tree changes.
    std::vector<UIElement> Layout(const glm::vec2& screenSize) const;
    // The enabled graphics to draw, in draw order.
    std::vector<UIDrawItem> DrawList(const glm::vec2& screenSize) const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;
};

// Fades and switches a subtree: alpha multiplies the drawn colour, and
// interactable / blocksRaycasts off turn its controls or pointer hits off.
// With ignoreParentGroups the groups above no longer count.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Describe(Fields& f) override;
};

// Clips its descendants (drawing and pointer hits) to its own rectangle, as a
// scroll area's viewport does.
class RectMask : public Component {};

}  // namespace trio
