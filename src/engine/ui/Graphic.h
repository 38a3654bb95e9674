// Graphics: the drawn widgets of an interface (a colour, pointer hits, an
// optional material) and the image that shows a named sprite.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"

namespace trio {

class Canvas;
class RectTransform;

// A drawn widget. It takes pointer hits (RaycastUI) while raycastTarget is on.
// It needs a rectangle: one is added when it wakes without. An object shows
// one graphic: the first on it counts.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    MaterialPtr material;  // nullptr: the renderer's default for the kind of widget

    // Its rectangle; nullptr before it has woken without one.
    RectTransform* rectTransform() const;
    // The outermost canvas above; nullptr when it is on none.
    Canvas* canvas() const;

    void Awake() override;
    void Describe(Fields& f) override;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, std::string_view> entries[] = {
        {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, std::string_view> entries[] = {
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial90, "Radial90"},
        {FillMethod::Radial180, "Radial180"},
        {FillMethod::Radial360, "Radial360"}};
};

// A sprite by name (the renderer resolves it; empty: a plain rectangle of its
// colour). A Filled image shows fillAmount of itself: from the left or bottom
// edge (fillOrigin 1: from the right or top) for Horizontal and Vertical, a
// sweep from the top (clockwise unless told) for the radial methods.
class Image : public Graphic {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    void Describe(Fields& f) override;

  private:
    float fillAmount_ = 1;
};

}  // namespace trio
