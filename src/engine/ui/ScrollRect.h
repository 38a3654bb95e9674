// Scroll areas: a content rectangle moved behind a viewport by dragging, by
// its scroll bars or by setting its normalised position.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvent.h"

namespace trio {

enum class ScrollMovement { Unrestricted, Clamped };

template <>
struct EnumNames<ScrollMovement> {
    static constexpr std::pair<ScrollMovement, std::string_view> entries[] = {
        {ScrollMovement::Unrestricted, "Unrestricted"}, {ScrollMovement::Clamped, "Clamped"}};
};

// The normalised position says where the viewport looks along content that is
// larger than it: horizontally 0 at the content's left edge, 1 at its right;
// vertically 0 at the bottom, 1 at the top. Along an axis where the content is
// not larger, it reads 0 (1 when the content lies left of or below the
// viewport's edge) and setting it does nothing. Clamped movement keeps a drag
// inside the content; scroll bars follow the position and set it.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    UIEvent<glm::vec2> onValueChanged;  // the normalised position, after every move

    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    glm::vec2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }
    // Moves the content (nothing without content, or where it is not larger than the viewport).
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Describe(Fields& f) override;

  private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    Rect ViewRect() const;
    // Screen pixels per unit of the content's anchored position, per axis.
    glm::vec2 ContentUnitScale() const;
    void UpdateScrollbars();

    glm::vec2 dragStartContent_{0};
    glm::vec2 dragStartPointer_{0};
    bool dragging_ = false;
    int horizontalToken_ = 0;
    int verticalToken_ = 0;
    Ref<Scrollbar> hookedHorizontal_;
    Ref<Scrollbar> hookedVertical_;
    bool updatingScrollbars_ = false;
};

}  // namespace trio
