/*
 * Fits interface rectangles and scene objects to the shape of the screen. The two orientation
 * groups remember the orientation they applied last in landscape, and the safe area panel
 * remembers its area in _safeArea. Each Update compares the remembered value with the current one
 * and lays out again only when they differ. The first layout is done without that comparison, as
 * nothing has been applied yet.
 */
#include "interface/ScreenLayout.h"

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "interface/UIFollowObject.h"

namespace trio {

bool IsLandscape(const Camera& camera) {
    const Rect pixels = camera.pixelRect();
    // A square picture counts as portrait, because the comparison is strict.
    return pixels.height < pixels.width;
}

// The interface rectangle's layout.

void OrientationGroup::Start() {
    // Applied outright: landscape is false by default, so on a portrait screen Update would see no
    // change and the portrait values would not be written.
    Apply();
}

void OrientationGroup::OnEnable() {
    Apply();
}

void OrientationGroup::Update() {
    Camera* camera = Cam();
    if (camera && IsLandscape(*camera) != landscape) Apply();
}

Camera* OrientationGroup::Cam() {
    // The main camera is looked up only while cam is empty, and then kept. With no camera yet, the
    // next call tries again.
    if (!cam) cam = Camera::main();
    return cam.get();
}

// Every switched-on adjustment is written again on each call, from fixed values, so repeated calls
// do not add up.
void OrientationGroup::Apply() {
    Camera* camera = Cam();
    RectTransform* rect = orientRect.get();
    if (!camera || !rect) return;
    landscape = IsLandscape(*camera);
    auto pick = [this](auto portrait, auto wide) { return landscape ? wide : portrait; };
    if (adjustRight) {
        // offsetMax grows outwards from the upper right anchor, so an inset is negated: 40 from
        // the right becomes -40. The y part is passed back unchanged because the setter takes
        // both; the top inset below works the same way.
        rect->SetOffsetMax({static_cast<float>(-pick(rightPortrait, rightLandscape)), rect->offsetMax().y});
    }
    if (adjustLeft) {
        // offsetMin grows inwards from the lower left anchor, so the left and bottom insets keep
        // their sign.
        rect->SetOffsetMin({static_cast<float>(pick(leftPortrait, leftLandscape)), rect->offsetMin().y});
    }
    if (adjustTop) {
        rect->SetOffsetMax({rect->offsetMax().x, static_cast<float>(-pick(topPortrait, topLandscape))});
    }
    if (adjustBottom) {
        rect->SetOffsetMin({rect->offsetMin().x, static_cast<float>(pick(bottomPortrait, bottomLandscape))});
    }
    // The position and the size are written after the insets, so they have the last word where
    // both are switched on for one axis.
    if (adjustAnchoredX)
        rect->anchoredPosition.x = static_cast<float>(pick(anchoredXPortrait, anchoredXLandscape));
    if (adjustAnchoredY)
        rect->anchoredPosition.y = static_cast<float>(pick(anchoredYPortrait, anchoredYLandscape));
    GameObject& object = rect->gameObject();
    if (adjustScaleX) {
        const glm::vec3 scale = object.localScale();
        object.SetLocalScale({pick(scaleXPortrait, scaleXLandscape), scale.y, 0});
    }
    if (adjustScaleY) {
        const glm::vec3 scale = object.localScale();
        object.SetLocalScale({scale.x, pick(scaleYPortrait, scaleYLandscape), 0});
    }
    if (adjustWidth) rect->sizeDelta.x = pick(widthPortrait, widthLandscape);
    if (adjustHeight) rect->sizeDelta.y = pick(heightPortrait, heightLandscape);
}

void OrientationGroup::Describe(Fields& f) {
    f("cam", cam);
    f("orientRect", orientRect);
    f("adjustRight", adjustRight);
    f("rightPortrait", rightPortrait);
    f("rightLandscape", rightLandscape);
    f("adjustLeft", adjustLeft);
    f("leftPortrait", leftPortrait);
    f("leftLandscape", leftLandscape);
    f("adjustTop", adjustTop);
    f("topPortrait", topPortrait);
    f("topLandscape", topLandscape);
    f("adjustBottom", adjustBottom);
    f("bottomPortrait", bottomPortrait);
    f("bottomLandscape", bottomLandscape);
    f("adjustAnchoredX", adjustAnchoredX);
    f("anchoredXPortrait", anchoredXPortrait);
    f("anchoredXLandscape", anchoredXLandscape);
    f("adjustAnchoredY", adjustAnchoredY);
    f("anchoredYPortrait", anchoredYPortrait);
    f("anchoredYLandscape", anchoredYLandscape);
    f("adjustScaleX", adjustScaleX);
    f("scaleXPortrait", scaleXPortrait);
    f("scaleXLandscape", scaleXLandscape);
    f("adjustScaleY", adjustScaleY);
    f("scaleYPortrait", scaleYPortrait);
    f("scaleYLandscape", scaleYLandscape);
    f("adjustWidth", adjustWidth);
    f("widthPortrait", widthPortrait);
    f("widthLandscape", widthLandscape);
    f("adjustHeight", adjustHeight);
    f("heightPortrait", heightPortrait);
    f("heightLandscape", heightLandscape);
    f("landscape", landscape);
}

// The scene object's layout.

void OrientationGroup3D::Start() {
    Apply();
}

void OrientationGroup3D::Update() {
    // Unlike OrientationGroup, there is no fallback to the main camera: without cam nothing is
    // laid out.
    if (cam && IsLandscape(*cam) != landscape) Apply();
}

void OrientationGroup3D::Apply() {
    if (!cam) return;
    landscape = IsLandscape(*cam);
    GameObject& object = gameObject();
    // Replaces the whole vector, so all three axes need a value for both orientations.
    if (adjustPosition) object.SetLocalPosition(landscape ? positionLandscape : positionPortrait);
    if (adjustRotation) object.SetLocalEulerAngles(landscape ? rotationLandscape : rotationPortrait);
    if (adjustScale) object.SetLocalScale(landscape ? scaleLandscape : scalePortrait);
}

void OrientationGroup3D::Describe(Fields& f) {
    f("cam", cam);
    f("adjustPosition", adjustPosition);
    f("positionPortrait", positionPortrait);
    f("positionLandscape", positionLandscape);
    f("adjustRotation", adjustRotation);
    f("rotationPortrait", rotationPortrait);
    f("rotationLandscape", rotationLandscape);
    f("adjustScale", adjustScale);
    f("scalePortrait", scalePortrait);
    f("scaleLandscape", scaleLandscape);
    f("landscape", landscape);
}

// The safe area.

void SafeAreaPanel::OnEnable() {
    if (!applied_) {
        // The first enabling applies the area without comparing, since _safeArea does not yet hold
        // one that was applied.
        applied_ = true;
        if (!rectTransform) rectTransform = GetComponent<RectTransform>();
        ApplySafeArea(Screen::safeArea());
        return;
    }
    // Update may have missed a change while the panel was disabled, so later enablings check
    // again.
    Refresh();
}

void SafeAreaPanel::Update() {
    Refresh();
}

void SafeAreaPanel::Refresh() {
    const Rect area = Screen::safeArea();
    if (!(area == _safeArea)) ApplySafeArea(area);
}

void SafeAreaPanel::ApplySafeArea(const Rect& area) {
    _safeArea = area;
    RectTransform* rect = rectTransform.get();
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // A screen without a size would make the divisions below meaningless.
    if (!rect || width <= 0 || height <= 0) return;
    // On a screen of 1000 by 2000, an area at (0, 100) sized 1000 by 1800 gives anchors from (0,
    // 0.05) to (1, 0.95).
    rect->anchorMin = {area.x / width, area.y / height};
    rect->anchorMax = {(area.x + area.width) / width, (area.y + area.height) / height};
}

void SafeAreaPanel::Describe(Fields& f) {
    f("rectTransform", rectTransform);
}

void RegisterLayoutComponents() {
    ComponentTypes::Register<OrientationGroup>("OrientationGroup");
    ComponentTypes::Register<OrientationGroup3D>("OrientationGroup3D");
    ComponentTypes::Register<SafeAreaPanel>("SafeAreaPanel");
    ComponentTypes::Register<UIFollowObject>("UIFollowObject");
}

}  // namespace trio
