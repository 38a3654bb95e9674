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

// The title's canvas in its own units; the title is built a unit wide and
// scaled to its width when it first faces the camera.
constexpr glm::vec2 kCanvas{1000, 200};
constexpr float kTitleSize = 96;
// The title is as wide as the board across, never narrower than this, and
// stands this high over the board's top.
constexpr float kNarrowest = 4;
constexpr float kAbove = 1.5f;
// Seen from the camera it stands in the middle across, this high up the
// view (0 the bottom, 1 the top), at most this share of the view's width;
// it is brought this share of the way from the camera to the board, so that
// nothing of the level stands in front of it, and looks as large as it
// would over the board.
constexpr float kViewHeight = 0.8f;
constexpr float kViewShare = 0.8f;
constexpr float kNearer = 0.5f;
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
    f("width", width);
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
    if (const Camera* camera = Camera::main()) StandInView(*camera);
    Recolor();
}

void LevelName::StandInView(const Camera& camera) {
    GameObject& self = gameObject();
    const float depth = camera.WorldToViewportPoint(self.position()).z * kNearer;
    float across = width * kNearer;
    if (depth > camera.nearClipPlane) {
        const glm::vec3 left = camera.ViewportToWorldPoint({0, kViewHeight, depth});
        const glm::vec3 right = camera.ViewportToWorldPoint({1, kViewHeight, depth});
        self.SetPosition((left + right) * 0.5f);
        across = std::min(across, kViewShare * glm::distance(left, right));
    }
    self.SetRotation(camera.gameObject().rotation());
    self.SetLocalScale(glm::vec3(across));
    // A line's width is the world's, whatever the scale.
    for (const Ref<LineRenderer>& line : lines)
        if (LineRenderer* l = line.get()) l->startWidth = l->endWidth = across * kLineThickness;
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
    root.SetPosition({(lo.x + hi.x) * 0.5f, hi.y + kAbove, (lo.z + hi.z) * 0.5f});
    Animator& anim = root.AddComponent<Animator>();
    anim.controller = "LevelName";
    LevelName& title = root.AddComponent<LevelName>();
    title.anim = &anim;
    title.width = std::max(kNarrowest, glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)) + 1);

    // The canvas faces the camera: its units, a unit across, are the world's.
    GameObject& board = GameObject::Create("Title", &root);
    board.AddComponent<RectTransform>().sizeDelta = kCanvas;
    const float scale = 1 / kCanvas.x;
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
        const float half = kLineShare * 0.5f;
        const float y = side * kLineOffset * kCanvas.y * 0.5f * scale;
        line.SetPositions({{-half, y, 0}, {half, y, 0}});
        title.lines.emplace_back(&line);
    }
}

}  // namespace trio
