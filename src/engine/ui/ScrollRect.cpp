/*
 * Scrolls by changing the content's anchoredPosition. View and content are both measured in screen
 * pixels, and ContentUnitScale converts a pixel distance into anchored units. Dragging, the scroll
 * bars and the public setters all end in that one field; when it changes, the bars are refreshed
 * first and then onValueChanged is raised. OnEnable attaches the bar listeners and OnDisable
 * detaches them, so the two must stay paired.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace trio {

Rect ScrollRect::ViewRect() const {
    if (viewport) return viewport->screenRect();
    const RectTransform* own = GetComponent<RectTransform>();
    return own ? own->screenRect() : Rect{};
}

// A view starting at 100 and 200 wide, over content starting at 0 and 600 wide, reads 100 / 400 =
// 0.25. The result is not clamped: content dragged past an edge reads below 0 or above 1, and
// OnDrag relies on that to detect it.
float ScrollRect::NormalizedPosition(int axis) const {
    if (!content) return 0;
    Rect view = ViewRect();
    Rect area = content->screenRect();
    float viewMin = axis == 0 ? view.x : view.y;
    float areaMin = axis == 0 ? area.x : area.y;
    float excess = (axis == 0 ? area.width - view.width : area.height - view.height);
    if (excess <= 0) return viewMin > areaMin ? 1.0f : 0.0f;
    return (viewMin - areaMin) / excess;
}

// The placement's scale includes the content's own scale, but anchoredPosition is in the parent's
// units, so the own scale is divided out: 3 / 1.5 gives 2 pixels per unit. A zero scale gives 0,
// which callers take as unable to move. Content must be set.
glm::vec2 ScrollRect::ContentUnitScale() const {
    UIPlacement p = content->placement();
    glm::vec3 s = content->gameObject().localScale();
    glm::vec2 own{s.x, s.y};
    glm::vec2 out(0);
    for (int i = 0; i < 2; ++i) out[i] = own[i] != 0 ? p.scale[i] / own[i] : 0.0f;
    return out;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    Rect view = ViewRect();
    Rect area = content->screenRect();
    float excess = axis == 0 ? area.width - view.width : area.height - view.height;
    float unit = ContentUnitScale()[axis];
    if (excess <= 0 || unit == 0) return;
    float viewMin = axis == 0 ? view.x : view.y;
    float areaMin = axis == 0 ? area.x : area.y;
    // The inverse of NormalizedPosition: with the view at 100 and an excess of 400, a value of 0.5
    // wants the content's edge at -100. Coming from 0 at 2 pixels per unit, that is a move of -50
    // units.
    float wanted = viewMin - value * excess;
    float before = content->anchoredPosition[axis];
    content->anchoredPosition[axis] += (wanted - areaMin) / unit;
    // Setting the position it already has raises no event.
    if (content->anchoredPosition[axis] != before) {
        UpdateScrollbars();
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!content || !isActiveAndEnabled()) return;
    dragging_ = true;
    dragStartContent_ = content->anchoredPosition;
    // Measured from the press, so the distance covered before the drag began counts as well.
    dragStartPointer_ = eventData.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    // OnDisable clears dragging_, so a drag interrupted that way stays dead until a new one
    // begins.
    if (!dragging_ || !content || !isActiveAndEnabled()) return;
    glm::vec2 unit = ContentUnitScale();
    Rect view = ViewRect();
    Rect area = content->screenRect();
    glm::vec2 excess{area.width - view.width, area.height - view.height};
    glm::vec2 before = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        bool allowed = axis == 0 ? horizontal : vertical;
        if (!allowed || unit[axis] == 0) continue;
        // Clamped content that fits its viewport stays where it is.
        if (movementType == ScrollMovement::Clamped && excess[axis] <= 0) continue;
        float moved = (eventData.position[axis] - dragStartPointer_[axis]) / unit[axis];
        // Worked out from the start of the drag rather than added up per event, so rounding does
        // not build up and clamped travel is not lost: the content follows again once the pointer
        // comes back.
        content->anchoredPosition[axis] = dragStartContent_[axis] + moved;
        if (movementType == ScrollMovement::Clamped) {
            float n = NormalizedPosition(axis);
            if (n < 0 || n > 1) SetNormalizedPosition(math::Clamp01(n), axis);
        }
    }
    if (content->anchoredPosition != before) {
        UpdateScrollbars();
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::UpdateScrollbars() {
    // The flag is also read by the bar listeners, which ignore changes made while it is set;
    // without it a refresh could move the content again.
    if (!content || updatingScrollbars_) return;
    updatingScrollbars_ = true;
    Rect view = ViewRect();
    Rect area = content->screenRect();
    if (Scrollbar* bar = horizontalScrollbar.get()) {
        // The handle shows the visible share: a view of 200 over content of 600 gives about 0.33.
        // Content without width fills the bar.
        bar->SetSize(area.width > 0 ? math::Clamp01(view.width / area.width) : 1.0f);
        bar->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (Scrollbar* bar = verticalScrollbar.get()) {
        bar->SetSize(area.height > 0 ? math::Clamp01(view.height / area.height) : 1.0f);
        bar->SetValueWithoutNotify(verticalNormalizedPosition());
    }
    updatingScrollbars_ = false;
}

void ScrollRect::OnEnable() {
    // The scroll bars move the content; a bar's change made by the area itself is not sent back.
    if (Scrollbar* bar = horizontalScrollbar.get()) {
        // The bar actually listened to is remembered, because the public field may name another
        // one by the time OnDisable removes the listener.
        hookedHorizontal_ = bar;
        horizontalToken_ = bar->onValueChanged.AddListener([self = Ref<ScrollRect>(this)](float v) {
            if (self && !self->updatingScrollbars_) self->SetHorizontalNormalizedPosition(v);
        });
    }
    if (Scrollbar* bar = verticalScrollbar.get()) {
        hookedVertical_ = bar;
        verticalToken_ = bar->onValueChanged.AddListener([self = Ref<ScrollRect>(this)](float v) {
            if (self && !self->updatingScrollbars_) self->SetVerticalNormalizedPosition(v);
        });
    }
}

void ScrollRect::OnDisable() {
    if (Scrollbar* bar = hookedHorizontal_.get()) bar->onValueChanged.RemoveListener(horizontalToken_);
    if (Scrollbar* bar = hookedVertical_.get()) bar->onValueChanged.RemoveListener(verticalToken_);
    hookedHorizontal_.reset();
    hookedVertical_.reset();
    dragging_ = false;
}

// Catches changes that do not pass through this class, such as a resized viewport or content moved
// directly; these update the bars without raising onValueChanged.
void ScrollRect::LateUpdate() {
    UpdateScrollbars();
}

void ScrollRect::Describe(Fields& f) {
    f("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical);
    f("movementType", movementType)("horizontalScrollbar", horizontalScrollbar);
    f("verticalScrollbar", verticalScrollbar);
}

}  // namespace trio
