// Achievement icons and the emblems: each emblem is a plate of colour with a
// picture of 7 x 7 cells on it, drawn as rectangles — no image files.
#include "services/AchievementIcon.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AchievementManager.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

constexpr int kGrid = 7;
// The plate's inset from the image's edges, and the picture's, as fractions of its size. The picture's
// cells come out whole pixels on emblems of 64 and 96 units at the reference size (6 and 9 pixels), so
// that neighbouring cells meet without a seam.
constexpr float kPlateInset = 0.07f;
constexpr float kPictureInset = 11.0f / 64;
// A locked achievement's emblem shows at half alpha.
constexpr float kLockedAlpha = 0.5f;

struct Emblem {
    std::string_view sprite;
    Color plate;
    std::array<std::string_view, kGrid> rows;  // top row first; '#' is a cell of the picture
};

// The picture's own colour, on every plate.
constexpr Color kInk{0.99f, 0.97f, 0.92f, 1};

const std::array<Emblem, 18> kEmblems{{
    {"AchievementBoostUp",
     {0.30f, 0.52f, 0.86f, 1},
     {"...#...", "..###..", ".#####.", "#######", "..###..", "..###..", "..###.."}},
    {"AchievementBoostDown",
     {0.22f, 0.62f, 0.66f, 1},
     {"..###..", "..###..", "..###..", "#######", ".#####.", "..###..", "...#..."}},
    {"AchievementRelicSmasher",
     {0.80f, 0.42f, 0.28f, 1},
     {"..#.#..", ".##.##.", "###..##", "##.####", "###..##", ".##.##.", "..#.#.."}},
    {"AchievementAroundIGo",
     {0.55f, 0.40f, 0.80f, 1},
     {"..####.", ".#...##", "#...###", "#......", "#.....#", ".#...#.", "..###.."}},
    {"AchievementTurnBackTime",
     {0.33f, 0.36f, 0.70f, 1},
     {"#######", ".#####.", "..###..", "...#...", "..#.#..", ".#####.", "#######"}},
    {"AchievementTryAgain",
     {0.90f, 0.55f, 0.20f, 1},
     {"..#....", ".##....", "######.", ".##...#", "..#...#", "......#", "..####."}},
    {"AchievementWoo",
     {0.88f, 0.42f, 0.60f, 1},
     {".#####.", "#######", "#.#.#.#", "#######", ".#####.", "..#....", ".#....."}},
    {"AchievementNearSighted",
     {0.36f, 0.64f, 0.36f, 1},
     {".......", ".......", "###.###", "#.###.#", "###.###", ".......", "......."}},
    {"AchievementThrillSeeker",
     {0.82f, 0.30f, 0.30f, 1},
     {"....##.", "...##..", "..##...", ".######", "...##..", "..##...", ".##...."}},
    {"AchievementArcheologist",
     {0.60f, 0.44f, 0.30f, 1},
     {".#####.", "#..#..#", "...#...", "...#...", "...#...", "...#...", "...#..."}},
    {"AchievementOpenSesame",
     {0.42f, 0.50f, 0.58f, 1},
     {"..###..", ".#####.", "##...##", "##...##", "##..###", "##...##", "##...##"}},
    {"AchievementGold",
     {0.86f, 0.68f, 0.20f, 1},
     {".......", "..###..", ".......", ".##.##.", ".......", "###.###", "......."}},
    {"AchievementAllAboard",
     {0.25f, 0.60f, 0.50f, 1},
     {".......", "#..#..#", "#..#..#", ".......", "#######", ".#...#.", "......."}},
    {"AchievementSummer",
     {0.95f, 0.70f, 0.25f, 1},
     {"#..#..#", ".#...#.", "..###..", "#.###.#", "..###..", ".#...#.", "#..#..#"}},
    {"AchievementForesight",
     {0.48f, 0.32f, 0.62f, 1},
     {".......", "..###..", ".#...#.", "#..#..#", ".#...#.", "..###..", "......."}},
    {"AchievementScavenger",
     {0.55f, 0.58f, 0.25f, 1},
     {".......", ".#####.", "#.....#", "#######", "#..#..#", "#.....#", "#######"}},
    {"AchievementPathfinder",
     {0.25f, 0.50f, 0.35f, 1},
     {"....##.", "....##.", ".......", ".##....", ".##....", ".......", "....##."}},
    {"AchievementLocked",
     {0.55f, 0.55f, 0.58f, 1},
     {"..###..", ".#...#.", ".#...#.", "#######", "###.###", "###.###", "#######"}},
}};

const Emblem* Find(std::string_view sprite) {
    for (const Emblem& emblem : kEmblems)
        if (emblem.sprite == sprite) return &emblem;
    return nullptr;
}

Color Tinted(const Color& color, const Color& tint) {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

}  // namespace

// The icon.

void AchievementIcon::Describe(Fields& f) {
    f("ID", ID);
    f("sprite", sprite);
    f("numberText", numberText);
    f("nameText", nameText);
    f("descriptionText", descriptionText);
    f("checkmark", checkmark);
}

void AchievementIcon::Start() {
    UpdateImage();
    if (numberText) numberText->text = std::to_string(ID + 1);
}

void AchievementIcon::UpdateImage() {
    const AchievementManager* achievements = AchievementManager::Instance();
    const bool known = achievements && ID >= 0 && ID < static_cast<int>(achievements->Achievements.size());
    const bool unlocked = known && achievements->AchievementUnlocked(ID);
    const bool hidden = known && achievements->Achievements[static_cast<size_t>(ID)].Hidden;

    if (nameText) nameText->ShowKey(AchievementKey(ID, "_name"));
    if (checkmark) checkmark->SetActive(unlocked);
    if (sprite) {
        sprite->sprite = unlocked ? achievements->Achievements[static_cast<size_t>(ID)].Sprite
                                  : (achievements ? achievements->LockedSprite : std::string());
        sprite->color = Color{1, 1, 1, unlocked ? 1.0f : kLockedAlpha};
    }
    if (descriptionText)
        descriptionText->ShowKey(!unlocked && hidden ? std::string(texts::kLockedAchievement)
                                                     : AchievementKey(ID, "_info"));
}

// The emblem.

void AchievementEmblem::Describe(Fields& f) {
    f("image", image);
}

bool AchievementEmblem::Draws(std::string_view sprite) {
    return Find(sprite) != nullptr;
}

void AchievementEmblem::LateUpdate() {
    if (!image) return;
    if (image->sprite != drawn_) Redraw();
    for (Cell& cell : cells_)
        if (cell.image) cell.image->color = Tinted(cell.color, image->color);
}

void AchievementEmblem::Redraw() {
    for (Cell& cell : cells_)
        if (cell.image) {
            // Out of sight now: the destroy takes effect only after this frame is drawn.
            cell.image->gameObject().SetActive(false);
            Destroy(cell.image->gameObject());
        }
    cells_.clear();
    drawn_.clear();
    const Emblem* emblem = Find(image->sprite);
    if (!emblem) return;
    drawn_ = image->sprite;

    // Each cell is a rectangle anchored to its share of the image, so the emblem scales with it.
    auto cell = [&](const char* name, glm::vec2 min, glm::vec2 max, const Color& color) {
        GameObject& object = GameObject::Create(name, &image->gameObject());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(min, max);
        rect.sizeDelta = {0, 0};
        Image& drawn = object.AddComponent<Image>();
        drawn.raycastTarget = false;
        cells_.push_back({&drawn, color});
        return &drawn;
    };
    cell("Plate", glm::vec2(kPlateInset), glm::vec2(1 - kPlateInset), emblem->plate)->sprite = "Plate";

    const float size = (1 - 2 * kPictureInset) / kGrid;
    for (int row = 0; row < kGrid; ++row) {
        const std::string_view cells = emblem->rows[static_cast<size_t>(row)];
        // A run of cells along a row is one rectangle.
        for (int start = 0; start < kGrid;) {
            if (cells[static_cast<size_t>(start)] != '#') {
                ++start;
                continue;
            }
            int end = start;
            while (end < kGrid && cells[static_cast<size_t>(end)] == '#') ++end;
            const float top = 1 - kPictureInset - static_cast<float>(row) * size;
            cell("Cell", {kPictureInset + static_cast<float>(start) * size, top - size},
                 {kPictureInset + static_cast<float>(end) * size, top}, kInk);
            start = end;
        }
    }
}

}  // namespace trio
