// A fixture for interface tests: a running engine, a screen of a chosen size
// and helpers that build canvases and rectangles.
#pragma once

#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace trio::test {

class UITest : public EngineTest {
  protected:
    UITest() { SetScreen(1080, 1920); }
    ~UITest() override { Screen::ResetHeadless(); }

    // A screen of that size whose safe area is all of it.
    static void SetScreen(int width, int height) {
        SetScreen(width, height, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
    }
    static void SetScreen(int width, int height, const Rect& safeArea) {
        Screen::SetHeadless(width, height, 160, safeArea);
    }

    // A screen-space canvas with a constant scale.
    Canvas& MakeCanvas(const std::string& name = "Canvas", float scale = 1, int sortingOrder = 0) {
        GameObject& object = GameObject::Create(name);
        object.AddComponent<RectTransform>();
        Canvas& canvas = object.AddComponent<Canvas>();
        canvas.scaleFactor = scale;
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    // A rectangle under parent, anchored at one point.
    static RectTransform& Rectangle(const std::string& name, GameObject& parent, glm::vec2 anchor,
                                    glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        GameObject& object = GameObject::Create(name, &parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(anchor);
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return rect;
    }

    // An image that takes pointer hits, on a new rectangle.
    static Image& Picture(const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size) {
        return Rectangle(name, parent, anchor, position, size).gameObject().AddComponent<Image>();
    }
};

inline void ExpectRect(const Rect& actual, const Rect& expected, const std::string& where = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << where;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << where;
}

}  // namespace trio::test
