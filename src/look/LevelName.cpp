// The level's title in the scene: a canvas in the world with the level's
// name, two lines framing it, and the animation that fades it in and out.
#include "look/LevelName.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// The title's canvas in its own units, and the world's size of one of them
// for a board of a unit across.
constexpr glm::vec2 kCanvas{1000, 200};
constexpr float kTitleSize = 96;
// The title is as wide as the board across, never narrower than this, and
// stands this high over the board's top.
constexpr float kNarrowest = 4;
constexpr float kAbove = 1.5f;
// The lines above and below the title: their share of its width, of the
// canvas's half height over and under its middle, and their thickness's of
// the title's width.
constexpr float kLineShare = 0.7f;
constexpr float kLineOffset = 0.8f;
constexpr float kLineThickness = 0.01f;

}  // namespace

void LevelName::Describe(Fields& f) {
    f("color", color);
    f("texts", texts);
    f("lines", lines);
    f("updateAlpha", updateAlpha);
    f("alpha", alpha);
    f("anim", anim);
}

void LevelName::Awake() {
    if (!anim) anim = GetComponent<Animator>();
    if (anim) anim->AddEventHandler("TurnOff", *this, &LevelName::TurnOff);
}

void LevelName::Start() {
    const GameManager* game = GameManager::Instance();
    if (game && game->CurrentCheckpoint != 0) {
        TurnOff();
        return;
    }
    // It stands square to the view it is first seen from.
    if (const Camera* camera = Camera::main()) gameObject().SetRotation(camera->gameObject().rotation());
    Recolor();
}

void LevelName::Update() {
    if (!updateAlpha) return;
    if (anim) {
        const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
        const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
        alpha = state.IsName("FadeIn") ? t : state.IsName("Show") ? 1 : state.IsName("FadeOut") ? 1 - t : 0;
    }
    Recolor();
}

void LevelName::Recolor() {
    Color shown = color;
    shown.a = alpha;
    for (const Ref<Text>& text : texts)
        if (Text* t = text.get()) t->color = shown;
    for (const Ref<LineRenderer>& line : lines)
        if (LineRenderer* l = line.get()) l->SetColors(shown, shown);
}

void LevelName::TurnOff() {
    gameObject().SetActive(false);
}

void BuildLevelName(const glm::vec3& lo, const glm::vec3& hi) {
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("LevelName");
    const float width = std::max(kNarrowest, glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)) + 1);
    root.SetPosition({(lo.x + hi.x) * 0.5f, hi.y + kAbove, (lo.z + hi.z) * 0.5f});
    Animator& anim = root.AddComponent<Animator>();
    anim.controller = "LevelName";
    LevelName& title = root.AddComponent<LevelName>();
    title.anim = &anim;

    // The canvas faces the camera: its units, scaled to the board, are the world's.
    GameObject& board = GameObject::Create("Title", &root);
    board.AddComponent<RectTransform>().sizeDelta = kCanvas;
    const float scale = width / kCanvas.x;
    board.SetLocalScale(glm::vec3(scale));
    board.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    GameObject& name = GameObject::Create("Name", &board);
    RectTransform& rect = name.AddComponent<RectTransform>();
    rect.Stretch();
    Text& text = name.AddComponent<Text>();
    text.fontSize = kTitleSize;
    text.bold = true;
    text.alignment = TextAnchor::MiddleCenter;
    text.wordWrap = false;
    text.raycastTarget = false;
    name.AddComponent<StringReplace>().key = texts::kLevelName;
    title.texts.emplace_back(&text);

    for (const float side : {1.0f, -1.0f}) {
        GameObject& object = GameObject::Create(side > 0 ? "LineAbove" : "LineBelow", &root);
        LineRenderer& line = object.AddComponent<LineRenderer>();
        line.useWorldSpace = false;
        line.startWidth = width * kLineThickness;
        line.endWidth = line.startWidth;
        const float half = width * kLineShare * 0.5f;
        const float y = side * kLineOffset * kCanvas.y * 0.5f * scale;
        line.SetPositions({{-half, y, 0}, {half, y, 0}});
        title.lines.emplace_back(&line);
    }
}

}  // namespace trio
