#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace trio {

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFor(const glm::vec2& screenSize) const {
    float scale = scaleFactor;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0 && screenSize.x > 0 && screenSize.y > 0) {
        float byWidth = std::log2(screenSize.x / referenceResolution.x);
        float byHeight = std::log2(screenSize.y / referenceResolution.y);
        scale = std::exp2(math::LerpUnclamped(byWidth, byHeight, math::Clamp01(matchWidthOrHeight)));
    }
    return std::max(scale, 1e-4f);
}

UIPlacement Canvas::RootPlacement(const glm::vec2& screenSize) const {
    UIPlacement placement;
    if (renderMode == RenderMode::WorldSpace) {
        const RectTransform* rect = GetComponent<RectTransform>();
        placement.local = rect ? rect->LocalRect({0, 0}) : Rect{};
        return placement;
    }
    float scale = ScaleFor(screenSize);
    glm::vec2 size = screenSize / scale;
    placement.origin = screenSize * 0.5f;
    placement.scale = {scale, scale};
    placement.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return placement;
}

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Walk(GameObject& object, const UIPlacement& placement, UIElement state, std::vector<UIElement>& out) {
    state.object = &object;
    state.placement = placement;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
        if (group->ignoreParentGroups) {
            state.alpha = group->alpha;
            state.blocksRaycasts = group->blocksRaycasts;
            state.interactable = group->interactable;
        } else {
            state.alpha *= group->alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            state.interactable = state.interactable && group->interactable;
        }
    }
    out.push_back(state);
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled()) {
        Rect own = placement.screenRect();
        state.clip = state.clipped ? Intersect(state.clip, own) : own;
        state.clipped = true;
    }
    for (GameObject* child : object.children())
        if (child->activeInHierarchy())
            Walk(*child, RectTransform::PlaceChild(placement, *child), state, out);
}

}  // namespace

std::vector<UIElement> Canvas::Layout(const glm::vec2& screenSize) const {
    std::vector<UIElement> out;
    if (!gameObject().activeInHierarchy()) return out;
    Walk(gameObject(), RootPlacement(screenSize), UIElement{}, out);
    return out;
}

std::vector<UIDrawItem> Canvas::DrawList(const glm::vec2& screenSize) const {
    std::vector<UIElement> elements = Layout(screenSize);
    // The tint each control gives its target graphic.
    std::map<const Graphic*, Color> tints;
    for (const UIElement& e : elements)
        for (Selectable* s : e.object->GetComponents<Selectable>())
            if (s->isActiveAndEnabled() && s->targetGraphic) tints[s->targetGraphic.get()] = s->TintColor();
    std::vector<UIDrawItem> out;
    for (const UIElement& e : elements)
        for (const Graphic* g : e.object->GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            Color c = g->color;
            if (auto it = tints.find(g); it != tints.end())
                c = {c.r * it->second.r, c.g * it->second.g, c.b * it->second.b, c.a * it->second.a};
            c.a *= e.alpha;
            out.push_back({g, e.placement.screenRect(), c, e.clipped, e.clip});
        }
    return out;
}

void Canvas::OnEnable() {
    gameObject().engine().System<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (EventSystem* events = gameObject().engine().FindSystem<EventSystem>()) events->RemoveCanvas(*this);
}

void Canvas::Describe(Fields& f) {
    f("renderMode", renderMode)("sortingOrder", sortingOrder)("scaleMode", scaleMode);
    f("scaleFactor", scaleFactor)("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight)("planeDistance", planeDistance);
}

void CanvasGroup::Describe(Fields& f) {
    f("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace trio
