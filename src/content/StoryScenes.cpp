// The story and end scenes. A scrolling story is a column of floating islands
// that the camera sinks past as the story's time runs from 0 to 1, each island
// one picture of the story with its caption; its end waits for the player to
// open the door (intro) or wake Lantri (outro).
#include "content/StoryScenes.h"

#include <cmath>
#include <string>
#include <tuple>

#include "content/StoryStage.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/EndScreens.h"
#include "flow/LevelManager.h"
#include "flow/StoryScreens.h"
#include "interface/Parallax.h"
#include "interface/ResetManager.h"
#include "interface/ScreenLayout.h"
#include "look/DioramaShapes.h"
#include "look/StoryMotion.h"
#include "services/Dim.h"
#include "services/FrameCycler.h"
#include "services/LanguageManager.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

using story::Figure;
using story::Prop;

// The camera looks along this direction, at the fronts of the friends (they face +z);
// so the screen's right is -x. It stands this far from what it frames.
const glm::vec3 kToCamera = -glm::normalize(glm::vec3(0, -0.27f, -1));
// The default for CameraFraming. The splash, the end screens, the reward scene and the closing
// camera moves pass distances of their own, so changing this moves only the story columns.
constexpr float kDistance = 11;
constexpr float kFieldOfView = 44;
// The stage makes room for the captions: on a wide screen it moves right, held upright up.
constexpr glm::vec3 kLandscapeMount{-3.0f, 0, 0};
constexpr glm::vec3 kPortraitMount{0, -2.2f, 0};
// The islands of a story, one below the other.
constexpr float kIslandSpacing = 9;
// The scenes of one island: their backdrop reaches this far below it.
constexpr float kOneIslandBottom = -14;
// How long before and after its moment a caption fades in and out.
constexpr float kCaptionLead = 0.13f;
// Times are fractions of the story state. A caption at 0.4 starts to show at 0.27, is full from
// 0.35 to 0.45 and is gone at 0.53. The next one, at 0.6, starts at 0.47, so neighbours cross-fade
// for a moment.
constexpr float kCaptionFull = 0.05f;
// The scroll hint's arrow, in the caption's right margin.
constexpr glm::vec2 kArrowBox{30, 60};
// The splash's loading dots: their box, and how long each is lit.
constexpr glm::vec2 kLoadingSize{90, 24};
constexpr float kLoadingFrame = 0.25f;

const Color kStone{0.70f, 0.66f, 0.64f, 1};
const Color kDarkStone{0.48f, 0.44f, 0.48f, 1};
const Color kWarmLight{1.0f, 0.86f, 0.52f, 1};
const Color kLantriGlow{1.0f, 0.80f, 0.40f, 0.28f};
const Color kLoadingInk{0.30f, 0.27f, 0.33f, 1};

// Where the camera stands to frame a point.
glm::vec3 CameraFraming(const glm::vec3& focus, float distance = kDistance) {
    // The offset has an upward part, so the camera stands above its focus: for a focus of (0, -8,
    // 0) at distance 11 it stands near (0, -5.1, 10.6). Only the position comes from here, never a
    // rotation.
    return focus + kToCamera * distance;
}

// The parts every story scene shares.
struct Scene {
    // The reference members point at objects that stay in the scene after the build function
    // returns; this struct is only a handle for the time of building and may be passed by value.
    GameObject& root;
    Animator& master;
    StoryMotion& motion;
    story::Stage stage;
    GameObject& world;
    story::Interface ui;
};

// A story's sky: its gradient, and the one it turns to later (evening, or the morning after).
struct SkyColors {
    // Blend 0 shows bottom and top, blend 1 the later pair; SkyTrack drives the value between
    // them.
    Color bottom, top, laterBottom, laterTop;
};

// Lays the ground for the scenes with a picture: a root with the game state, the master animator,
// the motion and the sky, then the stage, a separate "Story" object for the scenery, and the
// canvas. Callers add their pictures under world and their timelines to motion.tracks.
Scene BeginScene(const char* name, GameStates state, const char* controller, const SkyColors& skyLook) {
    GameObject& root = GameObject::Create(name);
    root.AddComponent<ResetManager>().gameState = state;
    Animator& master = story::StoryAnimator(root, controller);
    StoryMotion& motion = root.AddComponent<StoryMotion>();
    // A track names an animator state, such as "Story" or "Open", and this is the animator whose
    // states the scene's tracks refer to. A controller with other state names would leave them
    // without effect.
    motion.animator = &master;
    StorySky& sky = root.AddComponent<StorySky>();
    sky.bottom = skyLook.bottom;
    sky.top = skyLook.top;
    sky.laterBottom = skyLook.laterBottom;
    sky.laterTop = skyLook.laterTop;
    story::Stage stage = story::BuildStage(kLandscapeMount, kPortraitMount, kFieldOfView);
    GameObject& world = GameObject::Create("Story");
    story::Interface ui = story::BuildInterface("StoryCanvas");
    // The values fill the members of Scene by position, so this order has to follow the order of
    // its declaration.
    return {root, master, motion, stage, world, ui};
}

// A sky that doesn't change: both pairs are equal, so the blend makes no difference. It suits the
// scenes that add no SkyTrack.
SkyColors Sky(Color bottom, Color top) {
    return {bottom, top, bottom, top};
}

// The later pair is seen only when the scene also adds a SkyTrack that raises the blend above 0.
SkyColors Sky(Color bottom, Color top, Color laterBottom, Color laterTop) {
    return {bottom, top, laterBottom, laterTop};
}

// A caption that shows around its moment of the story state (the last one stays to the end).
// The last one stays to the end, and fades as the scene's ending state (`end`) begins.
void StoryCaption(Scene& scene, std::string_view key, float at, const char* end = nullptr) {
    // The key serves twice, as the name of the caption's object and as the text to look up.
    CanvasGroup& group = story::Caption(scene.ui.safe, std::string(key), key);
    // For the intro's first moment, 0.2, the fade in runs from 0.07 to 0.15, just as the scroll
    // hint has gone.
    Keys1 keys{{at - kCaptionLead, 0}, {at - kCaptionFull, 1}};
    // An inner caption gets its fade out here, mirrored around the moment. With an ending state
    // the list stops at full, so the last caption, at 1.0, is complete from 0.95 and still stands
    // when the story waits for the player.
    if (!end) keys.insert(keys.end(), {{at + kCaptionFull, 1}, {at + kCaptionLead, 0}});
    scene.motion.tracks.push_back(FadeTrack(group, "Story", keys));
    // The fade out belongs to another state, so it needs a track of its own: it starts at full,
    // where the story track left the caption, and is done after 0.08 of the ending.
    if (end) scene.motion.tracks.push_back(FadeTrack(group, end, {{0, 1}, {0.08f, 0}}));
}

// The scroll hint, shown at the very start of a story, with an arrow at its
// right for the way the mouse wheel turns to read on: down, or up when the
// player has the scrolling inverted.
void ScrollHint(Scene& scene) {
    CanvasGroup& group = story::Caption(scene.ui.safe, "Hint", texts::kStoryScrollHint);
    // Visible from the first moment, fading from 0.03 and gone at 0.07, so it makes way as soon as
    // the player has begun to scroll.
    scene.motion.tracks.push_back(FadeTrack(group, "Story", {{0, 1}, {0.03f, 1}, {0.07f, 0}}));
    GameObject& arrow = GameObject::Create("ScrollArrow", &group.gameObject());
    RectTransform& rect = arrow.AddComponent<RectTransform>();
    rect.SetAnchors({1, 0.5f});
    // Measured from the middle of the caption's right edge. Half the width plus 2 gives -17, which
    // puts a centred box 30 wide just inside the margin with 2 units to spare.
    rect.anchoredPosition = {-kArrowBox.x * 0.5f - 2, 0};
    rect.sizeDelta = kArrowBox;
    // The arrow has an animator and a motion of its own because its states, "Down" and "Up",
    // change independently of where the master animator is in the story.
    Animator& animator = arrow.AddComponent<Animator>();
    animator.controller = "ScrollHint";
    arrow.AddComponent<Scroller>();
    StoryMotion& motion = arrow.AddComponent<StoryMotion>();
    motion.animator = &animator;
    // Each entry gives the state an arrow belongs to, its glyph, and the opposite state. Both
    // labels are made at the same place in the box.
    for (const auto& [state, glyph, other] :
         {std::tuple{"Down", "\u2193", "Up"}, std::tuple{"Up", "\u2191", "Down"}}) {
        GameObject& shown = story::PlainLabel(arrow, state, glyph, 30, {0, 0}, kArrowBox).gameObject();
        // Two tracks for each label, on in its own state and off in the other, so that a change of
        // direction swaps the glyphs instead of laying one over the other.
        motion.tracks.push_back(ShowTrack(shown, state, {{0, 1}}));
        motion.tracks.push_back(ShowTrack(shown, other, {{0, 0}}));
    }
}

StorySky& SkyOf(Scene& scene) {
    // The component is dereferenced without a test: BeginScene puts a StorySky on every root it
    // makes, and a Scene has to come from there.
    return *scene.root.GetComponent<StorySky>();
}

void SkyTrack(Scene& scene, const char* state, const Keys1& keys) {
    // The track outlives this call and the local Scene, so the lambda keeps a Ref to the sky
    // itself, taken now, and tests it before each use.
    scene.motion.tracks.push_back(ValueTrack(state, keys, [sky = Ref<StorySky>(SkyOf(scene))](float blend) {
        if (sky) sky->SetBlend(blend);
    }));
}

// The islands' tops, one below the other: island n (from 1) stands at -n * spacing.
float IslandTop(int n) {
    // Island 1 stands at -9 and island 5 at -45. The camera path, the stepping stones and the
    // backdrop's depth are all worked out from this, so the spacing can be changed in one place.
    return -kIslandSpacing * static_cast<float>(n);
}

// The camera's path through a scrolling story: above the first island at 0,
// then at each island's moment framing it.
Keys3 CameraPath(const std::vector<float>& moments, float figureHeight = 1.0f) {
    // The opening view looks at a point 3.5 above the origin, well over the first island's top at
    // -9, so the story starts in the sky and sinks from there.
    Keys3 keys{{0, CameraFraming({0, 3.5f, 0})}};
    // Moment i belongs to island i + 1, so there must be one moment for each island, in rising
    // order. In the intro the first, 0.2, frames y = -9 + 1 = -8, about the height of the figures
    // rather than their feet.
    for (size_t i = 0; i < moments.size(); ++i)
        keys.emplace_back(moments[i],
                          CameraFraming({0, IslandTop(static_cast<int>(i) + 1) + figureHeight, 0}));
    // Callers take the last key's position as the start of their closing camera move, so the path
    // has to end at the last island.
    return keys;
}

// Far mountains and drifting clouds behind a story column from top to bottom,
// their feet lost in a haze of the sky's lower colour.
void Backdrop(GameObject& world, float bottom, const Color& rock, const Color& snow, const Color& cloud,
              const Color& haze, int clouds = 10) {
    // Eight bands of 2.5 make a haze 20 deep, starting at bottom. The mountains are placed 18
    // below bottom, so the haze reaches past their feet.
    constexpr int kBands = 8;
    constexpr float kBand = 2.5f;
    for (int band = 0; band < kBands; ++band) {
        // Runs from 0 for the top band to 1 for the lowest, which takes the opacity from 0.25 to
        // 0.95: a thin veil above, nearly solid where the feet must vanish.
        const float deeper = static_cast<float>(band) / (kBands - 1);
        // Each band's centre lies half a band below its upper edge, so the bands meet without
        // gaps. At z -40 they stand before the mountains, which are at -46 and -50.
        story::Bright(world, "Haze", "Box", {0, bottom - kBand * (static_cast<float>(band) + 0.5f), -40},
                      {140, kBand, 0.1f}, {haze.r, haze.g, haze.b, 0.25f + 0.7f * deeper});
    }
    // Their feet stand far below the last island, out of sight.
    for (int i = 0; i < 9; ++i) {
        // Nine peaks, 8.5 apart, from -34 to 34. Each is 14 wide, so neighbours overlap and form
        // an unbroken range.
        const float x = -34 + 8.5f * static_cast<float>(i);
        // The sine gives uneven heights between 26 and 34 that are the same on every build, with
        // no random numbers to seed.
        const float height = 26 + 8 * std::abs(std::sin(static_cast<float>(i) * 1.7f));
        // Every second peak stands 4 further back, so that the overlapping slopes lie at different
        // depths.
        Prop(world, "Mountain", shapes::kPeak, {x, bottom - 18, -46 - 4 * static_cast<float>(i % 2)},
             {14, height, 10}, {rock, snow});
    }
    // The count must be at least 2, since the height divides by clouds - 1; with a single cloud
    // that would be 0 / 0.
    for (int i = 0; i < clouds; ++i) {
        // Spreads the clouds evenly from 6 down to bottom, both ends included. With ten clouds and
        // a bottom of -45 they are about 5.7 apart.
        const float y = 6 + (bottom - 6) * static_cast<float>(i) / static_cast<float>(clouds - 1);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // The clouds alternate sides, between 4 and 9 from the middle, which keeps their centres
        // clear of the column's axis, where the pictures stand. Depth and size both cycle through
        // three steps.
        GameObject& puff = Prop(world, "Cloud", shapes::kCloud,
                                {side * (6.5f + 2.5f * std::sin(static_cast<float>(i) * 2.3f)), y,
                                 -9 - 3 * static_cast<float>(i % 3)},
                                glm::vec3(3.2f + static_cast<float>(i % 3)), {cloud});
        // Periods of 7 to 10 and a phase that grows with each cloud keep neighbours from swaying
        // in step.
        StoryDrift& drift = puff.AddComponent<StoryDrift>();
        drift.amplitude = {0.6f, 0.15f, 0};
        drift.period = 7 + static_cast<float>(i % 4);
        drift.phase = 0.13f * static_cast<float>(i);
    }
}

// Stepping stones down from one island to the next, on alternate sides.
void SteppingStones(GameObject& world, int fromIsland, const Color& top) {
    // Odd islands send their stones down the +x side, the left of the screen, and even ones down
    // the other.
    const float side = fromIsland % 2 == 0 ? -1.0f : 1.0f;
    for (int i = 1; i <= 4; ++i) {
        // Dividing by 5 for four stones leaves a gap at both ends, so no stone lands on an
        // island's level. From island 1 they stand at -10.8, -12.6, -14.4 and -16.2, between the
        // tops at -9 and -18.
        const float t = static_cast<float>(i) / 5;
        Prop(world, "Step", shapes::kTile,
             {side * (4.3f + 0.25f * std::sin(t * 6)), IslandTop(fromIsland) - kIslandSpacing * t, 0.3f},
             {0.9f, 0.35f, 0.9f}, {top, kStone});
    }
}

void Pillar(GameObject& parent, const glm::vec3& at, float height) {
    // The shaft is placed by its middle, so half the height is added to make its foot stand at the
    // given point.
    Prop(parent, "Pillar", "Cylinder", at + glm::vec3(0, height * 0.5f, 0), {0.45f, height, 0.45f}, {kStone});
    // The capital is 0.16 thick and also placed by its middle; 0.08 above the shaft's end makes it
    // rest exactly on top. The whole pillar is therefore 0.16 taller than the height asked for.
    Prop(parent, "Capital", "Box", at + glm::vec3(0, height + 0.08f, 0), {0.6f, 0.16f, 0.6f}, {kStone});
}

// The continue button's place: the middle of the door, or Lantri.
GameObject& Anchor(GameObject& parent, const glm::vec3& at) {
    // An empty child, so the point goes wherever its parent goes: the one under Lantri floats
    // along with the sleeper.
    GameObject& anchor = GameObject::Create("ButtonAnchor", &parent);
    anchor.SetLocalPosition(at);
    return anchor;
}

// Each caller passes exactly one of the three screens and nullptr for the others. The parallax
// goes with the scrolling stories; the reward scene has no drag area and passes nullptr.
void SkipFor(Scene& scene, Intro* intro, Outro* outro, Gold* gold, Parallax* parallax) {
    // The button's fade gets a motion of its own on the safe area, apart from the scene's main
    // motion and its tracks.
    StoryMotion& fade = scene.ui.safe.AddComponent<StoryMotion>();
    SkipButton& skip = story::BuildSkipButton(scene.ui.safe, fade);
    skip.intro = intro;
    skip.outro = outro;
    skip.gold = gold;
    skip.parallax = parallax;
}

// The splash screen.

// Three dots in the lower right corner, over the haze, lit one after another
// while the menu loads.
void LoadingDots(GameObject& safe) {
    GameObject& dots = GameObject::Create("Loading", &safe);
    RectTransform& rect = dots.AddComponent<RectTransform>();
    rect.SetAnchors({0.92f, 0.07f});
    rect.sizeDelta = kLoadingSize;
    Image& image = dots.AddComponent<Image>();
    image.color = kLoadingInk;
    // The dots are only a picture, so they are kept from catching pointer events.
    image.raycastTarget = false;
    FrameCycler& cycler = dots.AddComponent<FrameCycler>();
    cycler.target = &image;
    cycler.sprites = {"Dots1", "Dots2", "Dots3"};
    cycler.frameHoldTime = kLoadingFrame;
}

// Like the other builders here it has no way to fail, so it leaves the error text alone and
// returns true. Its animated parts follow the "Title" state; the camera is set once and gets no
// track.
bool BuildSplash(std::string& /*error*/) {
    Scene scene = BeginScene("SplashScreen", GameStates::SplashScreen, "Splash",
                             Sky({0.99f, 0.93f, 0.82f, 1}, {0.55f, 0.73f, 0.93f, 1}));
    scene.root.AddComponent<SplashScreen>();
    scene.stage.rig.SetPosition(CameraFraming({0, 2.6f, 0}, 9.5f));
    // Replaces the mount positions that BeginScene passed in. The splash has no caption beside the
    // picture, so x is 0 in both orientations and only the height is shifted.
    scene.stage.mount.GetComponent<OrientationGroup3D>()->positionLandscape = {0, -1.2f, 0};
    scene.stage.mount.GetComponent<OrientationGroup3D>()->positionPortrait = {0, -1.4f, 0};

    GameObject& island = story::Island(scene.world, "Island", {0, 0, 0}, {5, 3});
    for (int n = 1; n <= 3; ++n) {
        // The friends stand at x 1.1, 0 and -1.1, which is left to right on the screen, with the
        // outer two turned 12 degrees towards the middle.
        GameObject& friendFigure = Figure(island, n, {(2 - n) * 1.1f, 0, 0.3f}, (n - 2) * 12.0f, "Idle");
        // Each friend hops onto the island in turn.
        const float at = 0.1f + 0.08f * static_cast<float>(n);
        // Friend 1 drops from 0.18 to 0.26, friend 2 from 0.26 to 0.34 and friend 3 from 0.34 to
        // 0.42: each sets off as the one before lands, because the step between starts equals the
        // length of a drop.
        scene.motion.tracks.push_back(
            MoveTrack(friendFigure, "Title",
                      {{at, {(2 - n) * 1.1f, 2.5f, 0.3f}}, {at + 0.08f, {(2 - n) * 1.1f, 0, 0.3f}}}));
    }
    Prop(island, "Tree", shapes::kTree, {2.0f, 0, -0.8f}, glm::vec3(1.4f));
    Prop(island, "Pine", shapes::kPine, {-2.0f, 0, -0.9f}, glm::vec3(1.6f));
    Backdrop(scene.world, kOneIslandBottom, {0.62f, 0.66f, 0.78f, 1}, {0.97f, 0.98f, 1, 1}, Color::White(),
             {0.99f, 0.93f, 0.82f, 1}, 5);

    GameObject& titleBox = GameObject::Create("Title", &scene.ui.safe);
    RectTransform& titleRect = titleBox.AddComponent<RectTransform>();
    titleRect.SetAnchors({0.5f, 0.82f});
    titleRect.sizeDelta = {700, 220};
    CanvasGroup& titleGroup = titleBox.AddComponent<CanvasGroup>();
    // Starts at 0 to agree with the first key of its fade, so the title can't flash up before the
    // track takes hold.
    titleGroup.alpha = 0;
    story::Panel(titleBox, {0, 0}, {640, 230});
    Text& title = story::Label(titleBox, "Name", texts::kSplashTitle, 112, {0, 30}, {700, 140});
    title.bold = true;
    story::Label(titleBox, "Tagline", texts::kSplashTagline, 30, {0, -62}, {700, 50});
    scene.motion.tracks.push_back(FadeTrack(titleGroup, "Title", {{0.02f, 0}, {0.2f, 1}}));
    LoadingDots(scene.ui.safe);
    return true;
}

// The introduction.

bool BuildIntro(std::string& /*error*/) {
    // Two states carry this scene: "Story", whose time is the scroll position, and "Open", played
    // once the door is opened. The sky begins as day and has an evening to turn to.
    Scene scene = BeginScene("Intro", GameStates::Intro, "Intro",
                             Sky({0.99f, 0.91f, 0.78f, 1}, {0.52f, 0.72f, 0.93f, 1}, {0.96f, 0.62f, 0.50f, 1},
                                 {0.20f, 0.22f, 0.45f, 1}));
    Intro& intro = scene.root.AddComponent<Intro>();
    intro.masterAnimator = &scene.master;
    GameObject& world = scene.world;
    // One moment for each of the five islands. The camera path and the captions are both indexed
    // by this list, so a change in its length needs an island and a caption to match.
    const std::vector<float> moments{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};

    // The sun over the first island, and the valley far behind.
    story::Bright(world, "Sun", "Sphere", {-9, 6, -60}, glm::vec3(7), {1.0f, 0.93f, 0.70f, 1});
    Backdrop(world, IslandTop(5), {0.60f, 0.64f, 0.78f, 1}, {0.97f, 0.98f, 1, 1}, Color::White(),
             {0.99f, 0.91f, 0.78f, 1});

    // 1. Home in the hills.
    GameObject& home = story::Island(world, "Home", {0, IslandTop(1), 0}, {8, 3.6f});
    Prop(home, "House", "Box", {2.5f, 0.65f, -0.6f}, {1.7f, 1.3f, 1.4f}, {{0.97f, 0.92f, 0.82f, 1}});
    Prop(home, "Roof", shapes::kPeak, {2.5f, 1.3f, -0.6f}, {2.6f, 1.1f, 2.2f},
         {{0.80f, 0.40f, 0.34f, 1}, {0.86f, 0.46f, 0.38f, 1}}, {0, 45, 0});
    Prop(home, "Door", "Box", {2.5f, 0.4f, 0.11f}, {0.45f, 0.8f, 0.05f}, {{0.55f, 0.38f, 0.26f, 1}});
    Prop(home, "Tree", shapes::kTree, {-2.8f, 0, -0.9f}, glm::vec3(1.7f));
    Prop(home, "Tree", shapes::kTree, {-3.4f, 0, 0.5f}, glm::vec3(1.1f));
    Figure(home, 1, {0.6f, 0, 0.7f}, -15, "Idle");
    Figure(home, 2, {-0.5f, 0, 0.9f}, 0, "Idle");
    Figure(home, 3, {-1.6f, 0, 0.6f}, 15, "Idle");
    SteppingStones(world, 1, {0.64f, 0.80f, 0.55f, 1});

    // 2. Tales by the fire.
    GameObject& camp = story::Island(world, "Camp", {0, IslandTop(2), 0}, {7.5f, 3.6f});
    Prop(camp, "Campfire", shapes::kCampfire, {0, 0, 0.2f});
    story::Bright(camp, "Flame", shapes::kPeak, {0, 0.05f, 0.2f}, {0.55f, 0.9f, 0.55f},
                  {1.0f, 0.55f, 0.18f, 1});
    story::Bright(camp, "Heart", shapes::kPeak, {0, 0.05f, 0.25f}, {0.3f, 0.55f, 0.3f},
                  {1.0f, 0.88f, 0.4f, 1});
    story::Halo(camp, "Firelight", {0, 0.5f, 0.2f}, 2.6f, {1.0f, 0.72f, 0.35f, 0.22f});
    story::Sparks(camp, "Embers", {0, 0.7f, 0.2f}, {1.0f, 0.70f, 0.30f, 1}, 12, 0.2f);
    Figure(camp, 1, {1.3f, 0, 0.5f}, 70, "Sitting_Idle");
    Figure(camp, 2, {0, 0, -0.9f}, 0, "Sitting_Idle");
    Figure(camp, 3, {-1.3f, 0, 0.5f}, -70, "Sitting_Idle");
    Prop(camp, "Pine", shapes::kPine, {3.0f, 0, -0.9f}, glm::vec3(2.0f));
    Prop(camp, "Pine", shapes::kPine, {-2.9f, 0, -1.1f}, glm::vec3(2.4f));
    Prop(camp, "Pot", shapes::kPot, {-2.2f, 0, 0.9f}, glm::vec3(1.2f));
    SteppingStones(world, 2, {0.64f, 0.80f, 0.55f, 1});

    // 3. The tale of Lantri, over a rune.
    GameObject& tale = story::Island(world, "Tale", {0, IslandTop(3), 0}, {7, 3.6f});
    Prop(tale, "Rune", shapes::kRune, {0, 0, -0.6f}, glm::vec3(2.2f), {kStone, kWarmLight});
    // The figure and its halo hang under one drifting object, so they float together. The motes
    // belong to the island and stay where they are.
    GameObject& vision = GameObject::Create("Vision", &tale);
    vision.SetLocalPosition({0, 1.9f, -0.3f});
    StoryDrift& visionDrift = vision.AddComponent<StoryDrift>();
    visionDrift.amplitude = {0.1f, 0.18f, 0};
    story::Bright(vision, "Lantri", shapes::kLantri, glm::vec3(0), glm::vec3(1.3f),
                  {1.0f, 0.92f, 0.70f, 0.55f});
    story::Halo(vision, "Glow", {0, 0.6f, 0}, 2.4f, kLantriGlow);
    story::Sparks(tale, "Motes", {0, 2.2f, -0.3f}, kWarmLight, 8, 0.9f);
    Figure(tale, 1, {1.5f, 0, 0.8f}, -20, "Idle");
    Figure(tale, 2, {0.2f, 0, 1.1f}, 0, "Idle");
    Figure(tale, 3, {-1.2f, 0, 0.9f}, 20, "Idle");
    SteppingStones(world, 3, {0.64f, 0.80f, 0.55f, 1});

    // 4. The ruins and their runes.
    GameObject& ruins = story::Island(world, "Ruins", {0, IslandTop(4), 0}, {8, 3.6f},
                                      {{0.76f, 0.78f, 0.56f, 1}, {0.80f, 0.68f, 0.54f, 1}, kDarkStone});
    Pillar(ruins, {3.0f, 0, -1.0f}, 2.4f);
    Pillar(ruins, {1.6f, 0, -1.2f}, 1.3f);
    Pillar(ruins, {-2.8f, 0, -1.0f}, 1.9f);
    Prop(ruins, "Fallen", "Cylinder", {-1.0f, 0.22f, -0.9f}, {0.42f, 2.0f, 0.42f}, {kStone}, {0, -20, -90});
    Prop(ruins, "Rune", shapes::kRune, {-0.2f, 0, -1.2f}, glm::vec3(1.5f),
         {kStone, {0.45f, 0.80f, 0.95f, 1}});
    Prop(ruins, "Pot", shapes::kPot, {2.4f, 0, 0.9f});
    Prop(ruins, "Pot", shapes::kPot, {-3.1f, 0, 0.8f}, glm::vec3(1.3f));
    // The friends walk across as the story passes.
    for (int n = 1; n <= 3; ++n) {
        // Starting places 2.2, 1.2 and 0.2, so the three walk in single file towards the right of
        // the screen.
        const float x = 2.2f - 1.0f * static_cast<float>(n - 1);
        GameObject& walker = Figure(ruins, n, {x, 0, 0.8f}, -90, "Walk");
        // The walk spans 0.68 to 0.9, on both sides of this island's moment at 0.8, so the friends
        // are under way while the camera frames them. Friend 1 goes from x 3.0 to -0.2.
        scene.motion.tracks.push_back(
            MoveTrack(walker, "Story", {{0.68f, {x + 0.8f, 0, 0.8f}}, {0.9f, {x - 2.4f, 0, 0.8f}}}));
    }
    SteppingStones(world, 4, {0.76f, 0.78f, 0.56f, 1});

    // 5. The door.
    GameObject& gate = story::Island(world, "Gate", {0, IslandTop(5), 0}, {8.5f, 4.2f},
                                     {{0.70f, 0.74f, 0.56f, 1}, {0.78f, 0.66f, 0.54f, 1}, kDarkStone});
    Prop(gate, "Cliff", shapes::kPeak, {0, 0, -1.8f}, {7.0f, 4.6f, 2.6f}, {kStone, {0.84f, 0.82f, 0.80f, 1}});
    Prop(gate, "Door", shapes::kDoor, {0, 0, -0.3f}, glm::vec3(1.1f));
    // The door's own panel stands back within its posts: the light just before it, the slab before that.
    story::Bright(gate, "Light", "Box", {0, 1.2f, -0.22f}, {1.5f, 2.4f, 0.05f}, kWarmLight);
    // Kept by reference because the slab alone moves when the door opens; the light behind it
    // stays and is uncovered.
    GameObject& slab = Prop(gate, "Slab", "Box", {0, 1.21f, -0.12f}, {1.54f, 2.42f, 0.12f}, {kDarkStone});
    GameObject& doorGlow = story::Halo(gate, "DoorGlow", {0, 1.2f, 0.1f}, 1, {1.0f, 0.85f, 0.5f, 0.3f});
    // The halo is made at size 1 and then shrunk, so that its scale matches the first key of the
    // track that makes it grow to 3.5.
    doorGlow.SetLocalScale(glm::vec3(0.1f));
    Prop(gate, "Rune", shapes::kRune, {2.6f, 0, 0.2f}, glm::vec3(1.2f), {kStone, {0.47f, 0.78f, 0.40f, 1}});
    Prop(gate, "Rune", shapes::kRune, {-2.6f, 0, 0.2f}, glm::vec3(1.2f), {kStone, {0.97f, 0.62f, 0.30f, 1}});
    for (int n = 1; n <= 3; ++n) {
        // The friends stand at 1.4, 0 and -1.4, the middle one 0.3 nearer the door, so they form a
        // shallow arc.
        const glm::vec3 at{1.4f - 1.4f * static_cast<float>(n - 1), 0, 1.4f - (n == 2 ? 0.3f : 0.0f)};
        GameObject& walker = Figure(gate, n, at, 0, "Idle");
        scene.motion.tracks.push_back(
            PoseTrack(*walker.GetComponent<Animator>(), "Open", {{0, "Idle"}, {0.3f, "Walk"}}));
        // They turn their backs to the camera from 0.25 to 0.32, around the change to walking at
        // 0.3, so that they don't stride off facing the wrong way.
        scene.motion.tracks.push_back(TurnTrack(walker, "Open", {{0.25f, {0, 0, 0}}, {0.32f, {0, 180, 0}}}));
        // All three head for the same point in the doorway. The walk starts at 0.3, just as the
        // slab has finished sinking, so nobody passes through a closed door.
        scene.motion.tracks.push_back(MoveTrack(walker, "Open", {{0.3f, at}, {0.78f, {0, 0, -0.2f}}}));
        // Having met at one point by 0.78, the figures would stand inside each other, so they are
        // hidden by 0.8.
        scene.motion.tracks.push_back(ShowTrack(walker, "Open", {{0, 1}, {0.78f, 1}, {0.8f, 0}}));
    }
    // The slab is 2.42 high and placed by its middle: at -1.3 its upper edge is at about -0.09,
    // just below the island's top, so the doorway is fully clear.
    scene.motion.tracks.push_back(
        MoveTrack(slab, "Open", {{0, {0, 1.21f, -0.12f}}, {0.3f, {0, -1.3f, -0.12f}}}));
    scene.motion.tracks.push_back(
        ScaleTrack(doorGlow, "Open", {{0.05f, glm::vec3(0.1f)}, {0.4f, glm::vec3(3.5f)}}));
    GameObject& doorAnchor = Anchor(gate, {0, 1.7f, -0.2f});

    // The camera sinks past the islands, and at the end walks up to the door.
    const Keys3 path = CameraPath(moments);
    scene.motion.tracks.push_back(MoveTrack(scene.stage.rig, "Story", path));
    // Starts from the last position of the scrolling path, so the change from "Story" to "Open"
    // makes no jump. It ends at 0.8, when the friends have gone in.
    scene.motion.tracks.push_back(
        MoveTrack(scene.stage.rig, "Open",
                  {{0, path.back().second}, {0.8f, CameraFraming({0, IslandTop(5) + 1.3f, -0.3f}, 6.5f)}}));
    // Day at the first island, full evening at the campfire (0.4), still dusk for the tale (0.6),
    // then back to day by the door. The keys follow the islands' moments and need to move with
    // them.
    SkyTrack(scene, "Story", {{0, 0}, {0.2f, 0.1f}, {0.4f, 1}, {0.6f, 0.9f}, {0.8f, 0.3f}, {1, 0}});

    // The interface: the drag area, the captions, the door's button and the skip button.
    Parallax& parallax = story::DragArea(scene.ui.canvas, scene.master);
    parallax.intro = &intro;
    ScrollHint(scene);
    const std::string_view captions[] = {texts::kIntro1, texts::kIntro2, texts::kIntro3, texts::kIntro4,
                                         texts::kIntro5};
    // Captions and moments run in parallel. Only the last is given the ending state, so it alone
    // stays up until the door opens.
    for (size_t i = 0; i < moments.size(); ++i)
        StoryCaption(scene, captions[i], moments[i], i + 1 == moments.size() ? "Open" : nullptr);
    GameObject& doorButton =
        story::ContinueButton(scene.ui.canvas, Parallax::kDoorButton, texts::kIntroDoor, doorAnchor, {0, -4});
    // The button appears once the last caption is complete, at 0.95, and so only with the camera
    // nearly at the door.
    scene.motion.tracks.push_back(ShowTrack(doorButton, "Story", {{0.95f, 0}, {0.97f, 1}}));
    // "Open" needs its own track to take the button away, since the story's track has left it
    // showing.
    scene.motion.tracks.push_back(ShowTrack(doorButton, "Open", {{0, 0}}));
    SkipFor(scene, &intro, nullptr, nullptr, &parallax);
    return true;
}

// The ending.

bool BuildOutro(std::string& /*error*/) {
    // Here the night sky stays through the whole of "Story"; the change to morning is tied to the
    // "Awake" state instead. Lantri has a second animator with states of its own.
    Scene scene = BeginScene("Outro", GameStates::Outro, "Outro",
                             Sky({0.30f, 0.26f, 0.46f, 1}, {0.08f, 0.10f, 0.26f, 1}, {1.0f, 0.86f, 0.62f, 1},
                                 {0.50f, 0.70f, 0.95f, 1}));
    Outro& outro = scene.root.AddComponent<Outro>();
    outro.masterAnimator = &scene.master;
    // The shake sits on a different object of the stage than the rig, whose position is set by the
    // camera tracks, so the two movements don't overwrite each other.
    scene.stage.shake.AddComponent<StoryShake>().animator = &scene.master;
    GameObject& world = scene.world;
    const std::vector<float> moments{0.3f, 0.62f, 1.0f};

    // Night over the valley.
    story::Bright(world, "Moon", "Sphere", {10, 7, -60}, glm::vec3(5), {0.96f, 0.95f, 0.86f, 1});
    // Stars strewn over the sky: each place from a number of its own, the same in every run.
    auto scatter = [](int i) {
        // Keeps only the fraction of a large number, which gives a value from 0 up to but not
        // including 1.
        const float x = std::sin(static_cast<float>(i) * 78.233f) * 43758.547f;
        return x - std::floor(x);
    };
    // Each star takes three neighbouring numbers, for x, y and size, so no two stars share one.
    // They fall between -36 and 36 across and from 14 down to -30, with sizes from 0.2 to 0.45.
    for (int i = 0; i < 60; ++i)
        story::Bright(world, "Star", "Sphere", {-36 + 72 * scatter(3 * i), 14 - 44 * scatter(3 * i + 1), -58},
                      glm::vec3(0.2f + 0.25f * scatter(3 * i + 2)), {1, 0.97f, 0.85f, 1});
    Backdrop(world, IslandTop(3), {0.42f, 0.40f, 0.58f, 1}, {0.82f, 0.82f, 0.94f, 1},
             {0.66f, 0.64f, 0.80f, 1}, {0.30f, 0.26f, 0.46f, 1});

    // 1. Out of the last door.
    GameObject& exit = story::Island(world, "Exit", {0, IslandTop(1), 0}, {8, 3.6f},
                                     {{0.48f, 0.56f, 0.50f, 1}, {0.56f, 0.48f, 0.44f, 1}, kDarkStone});
    Prop(exit, "Door", shapes::kDoor, {1.8f, 0, -0.6f}, glm::vec3(1.0f));
    story::Bright(exit, "Light", "Box", {1.8f, 1.1f, -0.53f}, {1.4f, 2.2f, 0.05f}, kWarmLight);
    Prop(exit, "Pine", shapes::kPine, {-3.0f, 0, -0.8f}, glm::vec3(2.2f), {{0.20f, 0.36f, 0.34f, 1}});
    for (int n = 1; n <= 3; ++n) {
        const glm::vec3 at{0.5f - 1.1f * static_cast<float>(n - 1), 0, 0.8f};
        GameObject& walker = Figure(exit, n, at, -90, "Walk");
        // All three set out from the same point before the door at 0.18 and reach their own places
        // at 0.34, so the group fans out as it comes.
        scene.motion.tracks.push_back(MoveTrack(walker, "Story", {{0.18f, {1.8f, 0, 0.2f}}, {0.34f, at}}));
        // The turn to the camera begins just before the walk ends and finishes just after, which
        // rounds off the stop; the pose changes at 0.34, when the movement does.
        scene.motion.tracks.push_back(TurnTrack(walker, "Story", {{0.32f, {0, -90, 0}}, {0.38f, {0, 0, 0}}}));
        scene.motion.tracks.push_back(
            PoseTrack(*walker.GetComponent<Animator>(), "Story", {{0, "Walk"}, {0.34f, "Idle"}}));
    }
    SteppingStones(world, 1, {0.48f, 0.56f, 0.50f, 1});

    // 2. Crystals, and a glow from far below.
    GameObject& cave = story::Island(world, "Crystals", {0, IslandTop(2), 0}, {7.5f, 3.6f},
                                     {{0.44f, 0.46f, 0.58f, 1}, {0.50f, 0.44f, 0.52f, 1}, kDarkStone});
    const Color crystal[] = {{0.55f, 0.85f, 1.0f, 1}, {0.78f, 0.62f, 1.0f, 1}, {0.60f, 1.0f, 0.85f, 1}};
    const glm::vec3 crystalAt[] = {
        {3.0f, 0, -0.8f}, {2.4f, 0, -1.2f}, {-2.6f, 0, -1.0f}, {-3.1f, 0, -0.3f}, {0.8f, 0, -1.3f}};
    // The remainder picks both colour and height, so crystals 0 and 3 look alike, as do 1 and 4.
    // The heights are 1.4, 1.9 and 2.4.
    for (int i = 0; i < 5; ++i)
        story::Bright(cave, "Crystal", shapes::kPeak, crystalAt[i],
                      {0.7f, 1.4f + 0.5f * static_cast<float>(i % 3), 0.7f}, crystal[i % 3]);
    story::Halo(cave, "Glow", {-0.6f, -1.4f, 1.2f}, 1.8f, kLantriGlow);
    Prop(cave, "Pot", shapes::kPot, {-1.6f, 0, -0.8f}, glm::vec3(1.2f));
    Figure(cave, 1, {1.4f, 0, 1.0f}, -10, "Idle");
    Figure(cave, 2, {0.2f, 0, 1.3f}, 0, "Idle");
    Figure(cave, 3, {-1.0f, 0, 1.1f}, 10, "Idle");
    SteppingStones(world, 2, {0.44f, 0.46f, 0.58f, 1});

    // 3. Lantri, asleep on a pedestal.
    GameObject& shrine = story::Island(world, "Shrine", {0, IslandTop(3), 0}, {8.5f, 4.2f},
                                       {{0.50f, 0.52f, 0.62f, 1}, {0.54f, 0.48f, 0.54f, 1}, kDarkStone});
    Prop(shrine, "Pedestal", "Cylinder", {0, 0.4f, -0.4f}, {1.3f, 0.8f, 1.3f}, {kStone});
    // An empty parent carries body, halo and button anchor, so the slow drift moves them together
    // while tracks scale and raise the body on its own.
    GameObject& lantri = GameObject::Create("Lantri", &shrine);
    lantri.SetLocalPosition({0, 0.8f, -0.4f});
    StoryDrift& drift = lantri.AddComponent<StoryDrift>();
    drift.amplitude = {0, 0.05f, 0};
    GameObject& body = Prop(lantri, "Body", shapes::kLantri, glm::vec3(0), glm::vec3(1.2f));
    GameObject& glow = story::Halo(lantri, "Glow", {0, 0.6f, 0}, 1.6f, kLantriGlow);
    GameObject& sparkle = story::Sparks(shrine, "Sparkles", {0, 1.4f, -0.4f}, kWarmLight, 30, 1.2f);
    // Hidden until the glow's "Open" state switches it on.
    sparkle.SetActive(false);
    for (int n = 1; n <= 3; ++n) {
        const glm::vec3 at{2.0f - 2.0f * static_cast<float>(n - 1), 0, 1.2f - (n == 2 ? 0.5f : 0.0f)};
        GameObject& watcher = Figure(shrine, n, at, static_cast<float>(n - 2) * 25, "Idle");
        scene.motion.tracks.push_back(
            PoseTrack(*watcher.GetComponent<Animator>(), "Awake", {{0, "Idle"}, {0.2f, "HopUp"}}));
    }
    Prop(shrine, "Crystal", shapes::kPeak, {3.4f, 0, -1.2f}, {0.8f, 2.2f, 0.8f});
    Prop(shrine, "Crystal", shapes::kPeak, {-3.3f, 0, -1.0f}, {0.7f, 1.7f, 0.7f});
    GameObject& lantriAnchor = Anchor(lantri, {0, 0.5f, 0});

    // Lantri's glow: a dim breath while asleep, growing as it wakes.
    Animator& glowAnimator = lantri.AddComponent<Animator>();
    // This animator is separate from the master. Tracks in glowMotion refer to its states, so
    // "Awake" here is not the master's "Awake", although the names are the same.
    glowAnimator.controller = "LantriGlow";
    outro.glowAnimator = &glowAnimator;
    StoryMotion& glowMotion = lantri.AddComponent<StoryMotion>();
    glowMotion.animator = &glowAnimator;
    // First and last keys are equal, so the breath can repeat without a jump.
    glowMotion.tracks.push_back(
        ScaleTrack(glow, "Asleep", {{0, glm::vec3(0.8f)}, {0.5f, glm::vec3(1.0f)}, {1, glm::vec3(0.8f)}}));
    // Begins at 0.8, where a breath starts and ends, and stops at 3.2, where the "Awake" pulse
    // begins, so the halo's size joins up across the three states.
    glowMotion.tracks.push_back(ScaleTrack(glow, "Open", {{0, glm::vec3(0.8f)}, {1, glm::vec3(3.2f)}}));
    glowMotion.tracks.push_back(
        ScaleTrack(glow, "Awake", {{0, glm::vec3(3.2f)}, {0.5f, glm::vec3(3.5f)}, {1, glm::vec3(3.2f)}}));
    // The sleeping body is pressed a little flat and only its height breathes, from 1.08 to 1.16,
    // in time with the halo. "Open" starts from the same flattened shape and fills it out to 1.4.
    glowMotion.tracks.push_back(ScaleTrack(
        body, "Asleep", {{0, {1.2f, 1.08f, 1.2f}}, {0.5f, {1.2f, 1.16f, 1.2f}}, {1, {1.2f, 1.08f, 1.2f}}}));
    glowMotion.tracks.push_back(
        ScaleTrack(body, "Open", {{0, {1.2f, 1.08f, 1.2f}}, {0.4f, glm::vec3(1.4f)}}));
    glowMotion.tracks.push_back(MoveTrack(body, "Open", {{0, glm::vec3(0)}, {1, {0, 1.3f, 0}}}));
    glowMotion.tracks.push_back(ShowTrack(sparkle, "Open", {{0, 0}, {0.2f, 1}}));

    // The victory music plays from an object of its own once Lantri is awake.
    GameObject& victory = GameObject::Create("VictorySound", &scene.root);
    victory.AddComponent<SongOnEnable>();
    victory.SetActive(false);
    outro.victorySound = &victory;

    const Keys3 path = CameraPath(moments);
    scene.motion.tracks.push_back(MoveTrack(scene.stage.rig, "Story", path));
    // Continues from the end of the scrolling path, then draws back from 11 to 12.5 and looks
    // higher, to keep the risen Lantri in the picture.
    scene.motion.tracks.push_back(
        MoveTrack(scene.stage.rig, "Awake",
                  {{0, path.back().second}, {0.6f, CameraFraming({0, IslandTop(3) + 1.8f, 0}, 12.5f)}}));
    // The shake jumps to full between 0.05 and 0.07, eases to 0.6 and is back at 0 by 0.3; the
    // final zero is what stops it. As with the sky, the lambda holds a Ref and tests it.
    scene.motion.tracks.push_back(ValueTrack("Awake", {{0.05f, 0}, {0.07f, 1}, {0.16f, 0.6f}, {0.3f, 0}},
                                             [outro = Ref<Outro>(outro)](float shake) {
                                                 if (outro) outro->Shake = shake;
                                             }));
    // Morning starts to break during the shake, at 0.1, and is complete at 0.5.
    SkyTrack(scene, "Awake", {{0.1f, 0}, {0.5f, 1}});

    Parallax& parallax = story::DragArea(scene.ui.canvas, scene.master);
    parallax.outro = &outro;
    ScrollHint(scene);
    const std::string_view captions[] = {texts::kOutro1, texts::kOutro2, texts::kOutro3};
    for (size_t i = 0; i < moments.size(); ++i)
        StoryCaption(scene, captions[i], moments[i], i + 1 == moments.size() ? "Awake" : nullptr);
    // Comes in from 0.35, after the shrine's caption has faded (0.08) and the shaking has stopped
    // (0.3). It has no fade out, so it stays.
    CanvasGroup& awake = story::Caption(scene.ui.safe, "Awake", texts::kOutroAwake);
    scene.motion.tracks.push_back(FadeTrack(awake, "Awake", {{0.35f, 0}, {0.45f, 1}}));
    GameObject& lantriButton = story::ContinueButton(scene.ui.canvas, Parallax::kLantriButton,
                                                     texts::kOutroLantri, lantriAnchor, {0, 16});
    scene.motion.tracks.push_back(ShowTrack(lantriButton, "Story", {{0.95f, 0}, {0.97f, 1}}));
    scene.motion.tracks.push_back(ShowTrack(lantriButton, "Awake", {{0, 0}}));
    SkipFor(scene, nullptr, &outro, nullptr, &parallax);
    return true;
}

// The reward scene.

bool BuildGold(std::string& /*error*/) {
    // The whole scene hangs on one state, "Reward", with no scrolling: the friends arrive by 0.3,
    // the lid opens from 0.42 to 0.5, the shout follows, and the last caption starts at 0.72.
    // These times depend on each other, so shift them together.
    Scene scene =
        BeginScene("Gold", GameStates::Gold, "Gold", Sky({1.0f, 0.84f, 0.56f, 1}, {0.62f, 0.42f, 0.58f, 1}));
    Gold& gold = scene.root.AddComponent<Gold>();
    GameObject& world = scene.world;

    GameObject& hoard = story::Island(world, "Hoard", {0, 0, 0}, {8, 4},
                                      {{0.78f, 0.70f, 0.50f, 1}, {0.78f, 0.62f, 0.48f, 1}, kDarkStone});
    Pillar(hoard, {-3.2f, 0, -1.2f}, 2.6f);
    Pillar(hoard, {3.2f, 0, -1.2f}, 2.6f);
    GameObject& chest = Prop(hoard, "Chest", shapes::kChest, {0, 0, -0.4f}, glm::vec3(1.4f));
    // A child of the chest, so its offset is scaled with it. It sits at the upper back of the
    // chest, and the later turn by -115 degrees swings it around that point.
    GameObject& lid = Prop(chest, "Lid", shapes::kChestLid, {0, 0.48f, -0.32f});
    Prop(chest, "Hoard", shapes::kCoins, {0, 0.5f, 0}, {0.85f, 0.5f, 0.6f});
    Prop(hoard, "Coins", shapes::kCoins, {1.3f, 0, 0.2f}, glm::vec3(1.2f));
    Prop(hoard, "Coins", shapes::kCoins, {-1.5f, 0, 0.0f}, glm::vec3(0.9f));
    GameObject& shine = story::Halo(hoard, "Shine", {0, 1.0f, -0.4f}, 1, {1.0f, 0.85f, 0.35f, 0.35f});
    // Agrees with the first key of the shine's track, as does the glitter's being switched off
    // below.
    shine.SetLocalScale(glm::vec3(0.2f));
    GameObject& glitter =
        story::Sparks(hoard, "Glitter", {0, 1.0f, -0.4f}, {1.0f, 0.90f, 0.45f, 1}, 40, 0.8f);
    glitter.SetActive(false);
    Backdrop(world, kOneIslandBottom, {0.62f, 0.50f, 0.56f, 1}, {0.98f, 0.90f, 0.80f, 1},
             {1.0f, 0.95f, 0.90f, 1}, {1.0f, 0.84f, 0.56f, 1}, 5);
    for (int n = 1; n <= 3; ++n) {
        const glm::vec3 places[] = {{2.6f, 0, 1.1f}, {1.2f, 0, 1.7f}, {-2.5f, 0, 1.1f}};
        const glm::vec3 at = places[n - 1];
        // The seekers are children of the world, not of the island, but the island stands at the
        // origin, so the same coordinates hold. They start well off to the left of the screen.
        GameObject& seeker = Figure(world, n, at + glm::vec3(6, 0, 0), -90, "Walk");
        scene.motion.tracks.push_back(
            MoveTrack(seeker, "Reward", {{0.02f, at + glm::vec3(7, 0, 0)}, {0.3f, at}}));
        scene.motion.tracks.push_back(
            TurnTrack(seeker, "Reward", {{0.28f, {0, -90, 0}}, {0.34f, {0, 0, 0}}}));
        // The jump for joy begins at 0.52, just after the lid is fully open and the glitter has
        // come on.
        scene.motion.tracks.push_back(PoseTrack(*seeker.GetComponent<Animator>(), "Reward",
                                                {{0, "Walk"}, {0.3f, "Idle"}, {0.52f, "HopUp"}}));
    }
    scene.motion.tracks.push_back(TurnTrack(lid, "Reward", {{0.42f, {0, 0, 0}}, {0.5f, {-115, 0, 0}}}));
    scene.motion.tracks.push_back(
        ScaleTrack(shine, "Reward", {{0.45f, glm::vec3(0.2f)}, {0.6f, glm::vec3(3)}}));
    scene.motion.tracks.push_back(ShowTrack(glitter, "Reward", {{0.48f, 0}, {0.5f, 1}}));
    // One slow move over the whole state, from distance 14 to 10, so the camera is still closing
    // in while the chest opens.
    scene.motion.tracks.push_back(
        MoveTrack(scene.stage.rig, "Reward",
                  {{0, CameraFraming({0, 1.2f, 0}, 14)}, {1, CameraFraming({0, 1.0f, 0}, 10)}}));

    // The second text of the three is missing from this table because it's the large shout, made
    // separately below; it fills the gap between 0.42 and 0.72.
    const struct {
        std::string_view key;
        float from, to;
    } captions[] = {{texts::kGold1, 0.03f, 0.42f}, {texts::kGold3, 0.72f, 1.1f}};
    for (const auto& caption : captions) {
        CanvasGroup& group = story::Caption(scene.ui.safe, std::string(caption.key), caption.key);
        // Both fades take 0.04. The last caption ends at 1.1, so its fade out would begin at 1.06,
        // past the state's end at 1: it is still full when the scene is over.
        scene.motion.tracks.push_back(FadeTrack(
            group, "Reward",
            {{caption.from, 0}, {caption.from + 0.04f, 1}, {caption.to - 0.04f, 1}, {caption.to, 0}}));
    }
    // The find itself, in large gold letters over the picture.
    GameObject& shout = GameObject::Create("Found", &scene.ui.safe);
    RectTransform& shoutRect = shout.AddComponent<RectTransform>();
    shoutRect.SetAnchors({0.5f, 0.78f});
    shoutRect.sizeDelta = {700, 160};
    CanvasGroup& shoutGroup = shout.AddComponent<CanvasGroup>();
    shoutGroup.alpha = 0;
    Text& gold2 = story::Label(shout, "Words", texts::kGold2, 120, {0, 0}, {700, 160});
    gold2.bold = true;
    gold2.color = {1.0f, 0.80f, 0.22f, 1};
    scene.motion.tracks.push_back(
        FadeTrack(shoutGroup, "Reward", {{0.5f, 0}, {0.53f, 1}, {0.68f, 1}, {0.72f, 0}}));
    // Grows past its full size to 1.1 and settles at 1, which gives the words a small bounce as
    // they fade in.
    scene.motion.tracks.push_back(ScaleTrack(
        shout, "Reward", {{0.5f, glm::vec3(0.6f)}, {0.54f, glm::vec3(1.1f)}, {0.58f, glm::vec3(1)}}));
    SkipFor(scene, nullptr, nullptr, &gold, nullptr);
    return true;
}

// The end screens' stage: the friends celebrating on an island beside the panel.
Scene EndScene(const char* name, GameStates state, GameObject*& panel) {
    Scene scene =
        BeginScene(name, state, "EndScreen", Sky({1.0f, 0.90f, 0.74f, 1}, {0.50f, 0.68f, 0.92f, 1}));
    // The camera is set once here and gets no track; only the figures and the drifting clouds
    // move.
    scene.stage.rig.SetPosition(CameraFraming({0, 1.0f, 0}, 10));
    GameObject& island = story::Island(scene.world, "Island", {0, 0, 0}, {6, 3.2f});
    for (int n = 1; n <= 3; ++n) Figure(island, n, {(2 - n) * 1.2f, 0, 0.6f}, (n - 2) * 15.0f, "HopUp");
    Prop(island, "Tree", shapes::kTree, {2.2f, 0, -0.8f}, glm::vec3(1.5f));
    Prop(island, "Pine", shapes::kPine, {-2.2f, 0, -0.9f}, glm::vec3(1.8f));
    Backdrop(scene.world, kOneIslandBottom, {0.62f, 0.66f, 0.78f, 1}, {0.97f, 0.98f, 1, 1}, Color::White(),
             {1.0f, 0.90f, 0.74f, 1}, 5);

    GameObject& box = story::Panel(scene.ui.safe, {0, 0}, {540, 430});
    // On a wide screen the panel stands 320 left of the middle; upright it is centred and 360
    // lower, leaving the picture above it.
    OrientationGroup& layout = box.AddComponent<OrientationGroup>();
    layout.orientRect = box.GetComponent<RectTransform>();
    layout.adjustAnchoredX = layout.adjustAnchoredY = true;
    layout.anchoredXLandscape = -320;
    layout.anchoredXPortrait = 0;
    layout.anchoredYLandscape = 0;
    layout.anchoredYPortrait = -360;
    // Scene has no field for the panel, so it goes out through the parameter. Callers may use it
    // as soon as this function has returned.
    panel = &box;
    return scene;
}

// A text with its "{0}" replaced by a number (a text without one stays as it is).
std::string WithNumber(std::string text, int number) {
    // Replaces the first mark only; 3 is the length of "{0}". The text comes in by value, so the
    // caller's string isn't touched: "a {0} b" with 7 gives "a 7 b".
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(number));
    return text;
}

// The win screen.

bool BuildWinScreen(std::string& /*error*/) {
    GameObject* panel = nullptr;
    Scene scene = EndScene("WinScreen", GameStates::Credits, panel);
    // Lantri, awake, floats over the friends.
    GameObject& lantri = GameObject::Create("Lantri", &scene.world);
    lantri.SetLocalPosition({0, 2.4f, -0.3f});
    lantri.AddComponent<StoryDrift>();
    Prop(lantri, "Body", shapes::kLantri, glm::vec3(0), glm::vec3(0.9f));
    story::Halo(lantri, "Glow", {0, 0.45f, 0}, 2.6f, kLantriGlow);

    WinScreen& win = scene.root.AddComponent<WinScreen>();
    LevelManager* progress = LevelManager::Instance();
    // Without a level manager the scene still builds: the count is 0, there is no next level, and
    // the message stays at its default.
    const int found = progress ? progress->collectablesFound : 0;
    const LevelManager::Level* next = progress ? progress->GetLevel(2, 1) : nullptr;
    // The default is the "coming" text. If the next level exists and the player may go on, it
    // becomes "enough"; failing that, if the bonus level's scene is registered, it tells how many
    // are still needed: with 30 required and 22 found, 8. The texts are settled once, at build
    // time.
    std::string message = LocalizedText(texts::kWinComing);
    if (next && WinScreen::CanContinue())
        message = LocalizedText(texts::kWinEnough);
    else if (next && Engine::Current().scenes().Has(scenes::kBonusLevel))
        message = WithNumber(LocalizedText(texts::kWinMore), next->coinsRequired - found);
    const std::string count = WithNumber(LocalizedText(texts::kWinFound), found);

    Text& title = story::Label(*panel, "Title", texts::kWinTitle, 38, {0, 140}, {480, 100});
    title.bold = true;
    // The number is already in the localized text, so this takes a finished string, whereas Label
    // is given a text key.
    story::PlainLabel(*panel, "Found", count, 28, {0, 52}, {480, 44});
    Text& words = story::PlainLabel(*panel, "Message", message, 24, {0, -22}, {470, 80});
    words.autoSize = true;
    words.maxSize = 24;
    win.mainMenuButton = &story::MenuButton(*panel, "MainMenu", texts::kWinMenu, {0, -140}, {360, 70});
    // Put at the same place as the menu button. WinScreen holds both; showing the two at once
    // would lay one over the other.
    win.continueButton = &story::MenuButton(*panel, "Continue", texts::kWinContinue, {0, -140}, {360, 70});
    return true;
}

// The demo's end.

bool BuildDemoEnd(std::string& /*error*/) {
    // Filled in by EndScene and null until then, so every label below has to come after that call.
    GameObject* panel = nullptr;
    Scene scene = EndScene("DemoEnd", GameStates::Credits, panel);
    DemoEnd& demo = scene.root.AddComponent<DemoEnd>();
    Text& title = story::Label(*panel, "Title", texts::kDemoTitle, 36, {0, 130}, {480, 110});
    title.bold = true;
    Text& body = story::Label(*panel, "Body", texts::kDemoBody, 26, {0, 30}, {470, 90});
    body.autoSize = true;
    body.maxSize = 26;
    Button& button = story::MenuButton(*panel, "Menu", texts::kDemoButton, {0, -90}, {360, 70});
    demo.menuButton = &button;
    Text& note = story::Label(*panel, "Return", texts::kDemoReturn, 18, {0, -170}, {470, 30});
    note.color.a = 0.7f;
    return true;
}

// The way back to the menus.

bool BuildReturn(std::string& /*error*/) {
    // This scene has no stage, canvas or story, only a root that sets the main menu's state and
    // carries the component that leads back.
    GameObject& root = GameObject::Create("ReturnToMenus");
    root.AddComponent<ResetManager>().gameState = GameStates::MainMenu;
    root.AddComponent<ReturnToMenus>();
    return true;
}

}  // namespace

// Registers the component types first and then the scenes. Only the builder functions are handed
// over; nothing is built in this call.
void RegisterStoryScenes(SceneManager& registry) {
    RegisterStoryComponents();
    RegisterParallaxComponents();
    RegisterLayoutComponents();
    registry.Register(scenes::kSplashScreen, 0, BuildSplash);
    registry.Register(scenes::kIntro, -1, BuildIntro);
    registry.Register(scenes::kOutro, -1, BuildOutro);
    registry.Register(scenes::kWinScreen, -1, BuildWinScreen);
    registry.Register(scenes::kGold, -1, BuildGold);
    registry.Register(scenes::kDemoEnd, -1, BuildDemoEnd);
    // The level manager's scene name is bound to the short way back, so loading that name leads to
    // the menus.
    registry.Register(scenes::kLevelManager, -1, BuildReturn);
}

}  // namespace trio
