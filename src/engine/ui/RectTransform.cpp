/*
 * Resolves anchored rectangles to screen pixels. PlaceObject gathers the chain of parents and runs
 * PlaceChild down it, each step turning the parent's placement into the child's. A placement keeps
 * scale apart from the local rectangle, so layout is worked out in unscaled units and pixels
 * appear only through ToScreen. No result is stored here: each query walks the chain again and
 * sees the current fields.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace trio {

Rect UIPlacement::screenRect() const {
    glm::vec2 a = ToScreen({local.x, local.y});
    glm::vec2 b = ToScreen({local.xMax(), local.yMax()});
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative: origin 100, scale -1 and local 0..50 give 50..100.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 UIPlacement::ToLocal(const glm::vec2& screen) const {
    glm::vec2 out(0);
    for (int i = 0; i < 2; ++i)
        if (scale[i] != 0) out[i] = (screen[i] - origin[i]) / scale[i];
    return out;
}

// The pivot takes the share of the change that leaves offsetMax as it was. With pivot 0.5, size
// 100 and position 0, moving the offset from -50 to -30 gives size 80 and position 10, and the
// upper-right offset is still 50.
void RectTransform::SetOffsetMin(const glm::vec2& value) {
    glm::vec2 change = value - offsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (glm::vec2(1) - pivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& value) {
    glm::vec2 change = value - offsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// The reference point lies between the anchors at the pivot's fraction. For a parent spanning
// -100..100, anchors 0 and 1, pivot 0.25 and position 10, the pivot lands at -100 + 50 + 10 = -40.
glm::vec2 RectTransform::PivotIn(const Rect& parent) const {
    glm::vec2 parentMin{parent.x, parent.y}, parentSize{parent.width, parent.height};
    glm::vec2 anchorLo = parentMin + parentSize * anchorMin;
    glm::vec2 anchorHi = parentMin + parentSize * anchorMax;
    return anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
}

Rect RectTransform::LocalRect(const glm::vec2& parentSize) const {
    // A parent 200 wide with anchors 0.25 and 0.75 and a sizeDelta of 20 gives a width of 120.
    glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

UIPlacement RectTransform::PlaceChild(const UIPlacement& parent, const GameObject& child) {
    const RectTransform* rect = child.GetComponent<RectTransform>();
    // The local scale of an object without a rectangle is ignored too, as the parent's placement
    // passes through unchanged.
    if (!rect) return parent;
    glm::vec3 s = child.localScale();
    UIPlacement out;
    // The pivot is in the parent's units, so it is mapped by the parent's scale alone; the child's
    // own scale enters afterwards and therefore acts around the pivot.
    out.origin = parent.ToScreen(rect->PivotIn(parent.local));
    out.scale = parent.scale * glm::vec2(s.x, s.y);
    out.local = rect->LocalRect({parent.local.width, parent.local.height});
    return out;
}

UIPlacement RectTransform::PlaceObject(const GameObject& object, const glm::vec2& screenSize) {
    // The chain from the root canvas (or the topmost object) down to this one.
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Filled from the object upwards, so the root ends up last and the layout loop reads from
        // the back.
        chain.push_back(o);
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            root = c;
            break;
        }
    }
    UIPlacement placement;
    size_t next = chain.size();
    if (root) {
        placement = root->RootPlacement(screenSize);
        // RootPlacement has already placed the canvas object, so its entry is skipped; PlaceChild
        // would apply its rectangle a second time.
        --next;
    } else {
        placement.local = {0, 0, screenSize.x, screenSize.y};
    }
    while (next > 0) placement = PlaceChild(placement, *chain[--next]);
    return placement;
}

UIPlacement RectTransform::Placement(const glm::vec2& screenSize) const {
    return PlaceObject(gameObject(), screenSize);
}

glm::vec2 RectTransform::PositionInParent(const glm::vec2& screenSize) const {
    const GameObject* parent = gameObject().parent();
    if (!parent || GetComponent<Canvas>() != nullptr) return anchoredPosition;
    return PivotIn(PlaceObject(*parent, screenSize).local);
}

glm::vec2 RectTransform::positionInParent() const {
    return PositionInParent(UIScreenSize());
}

Rect RectTransform::screenRect() const {
    return ScreenRect(UIScreenSize());
}

UIPlacement RectTransform::placement() const {
    return Placement(UIScreenSize());
}

glm::vec2 RectTransform::size() const {
    Rect r = placement().local;
    return {r.width, r.height};
}

// Takes the topmost canvas without asking isRootCanvas(), which is where PlaceObject stops.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::Describe(Fields& f) {
    f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot);
    f("anchoredPosition", anchoredPosition)("sizeDelta", sizeDelta);
}

glm::vec2 UIScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace trio
