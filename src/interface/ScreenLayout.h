// Screen layout: the components that keep the interface in place on screens of
// any shape — portrait and landscape layouts of an interface rectangle and of a
// scene object, and a panel kept inside the screen's safe area. (The element
// pinned to a point of the scene is UIFollowObject, interface/UIFollowObject.h.)
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace trio {

class Camera;
class RectTransform;

// Whether a camera's picture is wider than tall (landscape) on the screen now.
bool IsLandscape(const Camera& camera);

// Lays out an interface rectangle for the screen's orientation: each switched-on
// adjustment sets one coordinate (an inset, the anchored position, the scale or
// the size) to its portrait or landscape value and keeps the other. It applies
// at start, when enabled and in the frame the orientation changes; without a
// rectangle, or without a camera (the main camera when cam is not set), it does
// nothing.
class OrientationGroup : public Component {
  public:
    Ref<Camera> cam;
    Ref<RectTransform> orientRect;
    bool adjustRight = false;
    int32_t rightPortrait = 0, rightLandscape = 0;
    bool adjustLeft = false;
    int32_t leftPortrait = 0, leftLandscape = 0;
    bool adjustTop = false;
    int32_t topPortrait = 0, topLandscape = 0;
    bool adjustBottom = false;
    int32_t bottomPortrait = 0, bottomLandscape = 0;
    bool adjustAnchoredX = false;
    int32_t anchoredXPortrait = 0, anchoredXLandscape = 0;
    bool adjustAnchoredY = false;
    int32_t anchoredYPortrait = 0, anchoredYLandscape = 0;
    bool adjustScaleX = false;
    float scaleXPortrait = 1, scaleXLandscape = 1;
    bool adjustScaleY = false;
    float scaleYPortrait = 1, scaleYLandscape = 1;
    bool adjustWidth = false;
    float widthPortrait = 0, widthLandscape = 0;
    bool adjustHeight = false;
    float heightPortrait = 0, heightLandscape = 0;
    bool landscape = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Applies the current orientation's values now.
    void Apply();

  private:
    Camera* Cam();
};

// Lays out a scene object for the orientation of `cam` (which must be set):
// its local position, rotation (Euler degrees) and scale, each when switched
// on, at start and in the frame the orientation changes.
class OrientationGroup3D : public Component {
  public:
    Ref<Camera> cam;
    bool adjustPosition = false;
    glm::vec3 positionPortrait{0}, positionLandscape{0};
    bool adjustRotation = false;
    glm::vec3 rotationPortrait{0}, rotationLandscape{0};
    bool adjustScale = false;
    glm::vec3 scalePortrait{1}, scaleLandscape{1};
    bool landscape = false;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

    void Apply();
};

// Keeps its rectangle on the screen's safe area (clear of notches and rounded
// corners): its anchors span the safe area as fractions of the screen, set
// when it is first enabled and in any frame the safe area changes.
class SafeAreaPanel : public Component {
  public:
    Ref<RectTransform> rectTransform;
    // The safe area applied last, in pixels.
    Rect _safeArea;

    void OnEnable() override;
    void Update() override;
    void Describe(Fields& f) override;

  private:
    void Refresh();
    void ApplySafeArea(const Rect& area);
    bool applied_ = false;
};

// Names the layout components for content (UIFollowObject among them).
void RegisterLayoutComponents();

}  // namespace trio
