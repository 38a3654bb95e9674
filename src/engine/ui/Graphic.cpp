/*
 * Looks up the rectangle and canvas of a drawn widget, and keeps an image's fill fraction in 0..1
 * both when it is set and when it is loaded.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace trio {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

// The walk starts at this object and does not stop at a match, so the highest canvas overwrites
// the nearer ones.
Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

void Graphic::Describe(Fields& f) {
    f("color", color)("raycastTarget", raycastTarget)("material", material);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = math::Clamp01(amount);
}

void Image::Describe(Fields& f) {
    Graphic::Describe(f);
    f("sprite", sprite)("type", type)("fillMethod", fillMethod)("fillOrigin", fillOrigin);
    f("fillClockwise", fillClockwise)("fillAmount", fillAmount_)("preserveAspect", preserveAspect);
    // Loading writes the field directly, past SetFillAmount, so a stored 1.7 is brought back to 1
    // here.
    if (f.loading()) fillAmount_ = math::Clamp01(fillAmount_);
}

}  // namespace trio
