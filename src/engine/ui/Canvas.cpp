/*
 * Turns a canvas's object tree into a flat list of placed elements, and that list into tinted,
 * clipped graphics to draw. RootPlacement sizes the root with the scale from ScaleFor, and Walk
 * goes down from there, handing each child its parent's alpha, switches and clip. Layout's order
 * is the draw order, so the event system reads the same list backwards to find what is on top.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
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
        // Logs make opposite ratios cancel: a screen twice as wide and half as high as the
        // reference gives 1 and -1, blended at 0.5 to 0, so a scale of 1, where averaging 2 and
        // 0.5 would give 1.25.
        float byWidth = std::log2(screenSize.x / referenceResolution.x);
        float byHeight = std::log2(screenSize.y / referenceResolution.y);
        scale = std::exp2(math::LerpUnclamped(byWidth, byHeight, math::Clamp01(matchWidthOrHeight)));
    }
    // RootPlacement divides by this, so a scaleFactor of zero or less must not get through.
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
    // Local zero is the middle of the screen: 2160 x 3840 at scale 2 gives 1080 x 1920 units
    // starting at (-540, -960), with the origin at pixel (1080, 1920).
    placement.origin = screenSize * 0.5f;
    placement.scale = {scale, scale};
    placement.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return placement;
}

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet get a size of 0, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// state is a copy, so a group or mask found here reaches the subtree but not the siblings. The
// copy still holds the parent's own parts, which is why they are reset first.
void Walk(GameObject& object, const UIPlacement& placement, UIElement state, std::vector<UIElement>& out) {
    state.object = &object;
    state.placement = placement;
    state.graphic = nullptr;
    state.selectable = nullptr;
    const CanvasGroup* group = nullptr;
    bool masks = false;
    // One pass over the components finds every part the layout needs.
    for (const auto& c : object.components()) {
        Component* part = c.get();
        if (!state.graphic)
            if (auto* g = dynamic_cast<Graphic*>(part)) {
                state.graphic = g;
                continue;
            }
        if (!state.selectable)
            if (auto* s = dynamic_cast<Selectable*>(part)) {
                state.selectable = s;
                continue;
            }
        if (!group)
            if (auto* g = dynamic_cast<CanvasGroup*>(part); g && g->isActiveAndEnabled()) {
                group = g;
                continue;
            }
        if (auto* m = dynamic_cast<RectMask*>(part); m && m->isActiveAndEnabled()) masks = true;
    }
    if (group) {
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
    // The place of this push matters: a group has already changed the element, while the mask
    // below comes after it and so clips the descendants but not its own object.
    out.push_back(state);
    if (masks) {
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
    out.reserve(64);
    Walk(gameObject(), RootPlacement(screenSize), UIElement{}, out);
    return out;
}

std::vector<UIDrawItem> Canvas::DrawList(const glm::vec2& screenSize) const {
    std::vector<UIElement> elements = Layout(screenSize);
    // The tint each control gives its target graphic.
    std::unordered_map<const Graphic*, Color> tints;
    // Tints are gathered in a pass of their own because a control may come before or after its
    // target in the list. If two controls share a target, the later one wins.
    for (const UIElement& e : elements)
        if (const Selectable* s = e.selectable; s && s->isActiveAndEnabled() && s->targetGraphic)
            tints[s->targetGraphic.get()] = s->TintColor();
    std::vector<UIDrawItem> out;
    out.reserve(elements.size());
    for (const UIElement& e : elements) {
        const Graphic* g = e.graphic;
        if (!g || !g->isActiveAndEnabled()) continue;
        Color c = g->color;
        if (auto it = tints.find(g); it != tints.end())
            c = {c.r * it->second.r, c.g * it->second.g, c.b * it->second.b, c.a * it->second.a};
        c.a *= e.alpha;
        out.push_back({g, e.placement.screenRect(), c, e.clipped, e.clip, e.placement.scale});
    }
    return out;
}

void Canvas::OnEnable() {
    gameObject().engine().System<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Unlike OnEnable, this allows for there being no event system to leave.
    if (EventSystem* events = gameObject().engine().FindSystem<EventSystem>()) events->RemoveCanvas(*this);
}

void Canvas::Describe(Fields& f) {
    f("renderMode", renderMode)("sortingOrder", sortingOrder)("scaleMode", scaleMode);
    f("scaleFactor", scaleFactor)("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight)("planeDistance", planeDistance)("worldCamera", worldCamera);
}

void CanvasGroup::Describe(Fields& f) {
    f("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace trio
