#include "app/LevelWatch.h"

#include <algorithm>
#include <utility>

#include "content/LevelRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/PartyControl.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "services/LanguageManager.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// The panel spans the top of the screen, this far in from its edges.
constexpr float kMargin = 16;
constexpr float kTextSize = 16;
constexpr float kLineHeight = kTextSize * 1.3f;
// At most this many problems show; the game's log holds them all.
constexpr size_t kShownProblems = 12;

}  // namespace

LevelWatch::LevelWatch(std::string level, std::filesystem::path file)
    : level_(std::move(level)), file_(std::move(file)), seen_(LevelFileStamp::Of(file_)) {}

void LevelWatch::Poll() {
    const LevelFileStamp now = LevelFileStamp::Of(file_);
    if (now == seen_) return;
    seen_ = now;

    // Through the registry, so that the level played again is the one checked here.
    const LevelLoad load = Engine::Current().System<LevelRegistry>().Load(level_);
    problems_.clear();
    for (const ContentProblem& problem : load.problems) {
        problems_.push_back(problem.Text());
        Log::Line(problems_.back());
    }
    ShowProblems();
    if (load.ok()) PlayAgain(load.level.checkpoints.size());
}

void LevelWatch::PlayAgain(size_t checkpoints) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    SceneManager& scenes = Engine::Current().scenes();
    if (scenes.activeScene() == level_) {
        const int last = std::max(static_cast<int>(checkpoints) - 1, 0);
        game->CurrentCheckpoint = std::clamp(game->CurrentCheckpoint, 0, last);
        game->RestartLevel(false);
        return;
    }
    // Gone on from the level (its end, the menu): back to its start.
    game->CurrentCheckpoint = 0;
    if (PartyControl* party = PartyControl::Current()) party->StopLevel();
    scenes.LoadScene(level_);
}

void LevelWatch::ShowProblems() {
    if (problems_.empty() && !panel_) return;
    if (!panel_) {
        // On the input dispatcher's canvas, which outlives every scene load.
        InputHelper* dispatcher = InputHelper::Instance();
        if (!dispatcher || !dispatcher->overlay) return;
        GameObject& panel = GameObject::Create("LevelWatch", &dispatcher->overlay->gameObject());
        RectTransform& area = panel.AddComponent<RectTransform>();
        area.SetAnchors({0, 1}, {1, 1});
        area.pivot = {0.5f, 1};
        area.anchoredPosition = {0, -kMargin};
        Image& shade = panel.AddComponent<Image>();
        shade.color = Color{0.08f, 0.05f, 0.1f, 0.85f};
        shade.raycastTarget = false;

        GameObject& lines = GameObject::Create("Problems", &panel);
        RectTransform& inner = lines.AddComponent<RectTransform>();
        inner.Stretch();
        inner.sizeDelta = {-2 * kMargin, -2 * kMargin};
        Text& text = lines.AddComponent<Text>();
        text.fontSize = kTextSize;
        text.alignment = TextAnchor::UpperLeft;
        text.color = Color{1, 0.86f, 0.7f, 1};
        text.raycastTarget = false;
        panel_ = &text;
    }
    std::string shown = LocalizedText(texts::kLevelWatchProblems);
    const size_t lines = std::min(problems_.size(), kShownProblems);
    for (size_t i = 0; i < lines; ++i) shown += "\n" + problems_[i];
    if (problems_.size() > lines) shown += "\n…";
    panel_->text = shown;
    GameObject& panel = *panel_->gameObject().parent();
    // As tall as its lines: the header, the problems and the ellipsis.
    const size_t rows = 1 + lines + (problems_.size() > lines ? 1 : 0);
    panel.GetComponent<RectTransform>()->sizeDelta = {-2 * kMargin,
                                                      2 * kMargin + kLineHeight * static_cast<float>(rows)};
    panel.SetActive(!problems_.empty());
}

}  // namespace trio
