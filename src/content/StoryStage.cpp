/*
 * Assembles the reusable pieces of a story scene: the canvas and its safe area, the camera rig,
 * props and figures in the 3D world, and the captions, labels and buttons in front of them. The
 * builders take a parent object, hang a new child under it and return the object or component that
 * the caller goes on to wire or animate. BuildInterface has to run before the UI builders, since
 * they need its canvas or safe area as parent. Small private helpers do the common work: Place
 * positions a rectangle, Words and PlainWords fill in text, and Draw gives an object its mesh.
 * Unlit props share one library material, while halos colour their own.
 */
#include "content/StoryStage.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraAreaFit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interface/Parallax.h"
#include "interface/ScreenLayout.h"
#include "interface/UIFollowObject.h"
#include "look/CharacterTint.h"
#include "look/DioramaShapes.h"
#include "look/LevelDressing.h"
#include "look/ShapePose.h"
#include "services/Dim.h"
#include "services/LanguageManager.h"
#include "services/PlaySound.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio::story {

namespace {

constexpr glm::vec2 kReference{1280, 720};
// The camera looks a little down on the stage, from +z towards -z.
constexpr glm::vec3 kLookDirection{0, -0.27f, -1};
const Color kInk{0.23f, 0.20f, 0.27f, 1};
// Slightly see-through, so the scene still shows faintly behind captions, panels and the skip
// button.
const Color kPaper{0.99f, 0.96f, 0.90f, 0.92f};
const char* const kStoryFont = "DejaVuSerif";

// Where a caption stands: on a wide screen a box on the left, held upright a
// band along the bottom (canvas units from the lower-left corner of the safe area).
constexpr glm::ivec2 kCaptionLandscape{56, 220};
constexpr glm::vec2 kCaptionLandscapeSize{470, 280};
constexpr glm::ivec2 kCaptionPortrait{32, 116};
// 656 plus a margin of 32 on both sides makes 720, the short side of kReference, so the portrait
// band spans the width evenly.
constexpr glm::vec2 kCaptionPortraitSize{656, 250};

// Indexed by the figure number that also picks the character material. Entry 0 is an empty name,
// so the named figures are 1 to 3; Figure does not check the range.
const char* const kFigureNames[4] = {"", "Green", "Blue", "Orange"};

// Pins the rectangle to one anchor point, so sizeDelta is its real size rather than a difference
// from the parent. The pivot is left alone; callers that measure from a corner, such as Caption
// and BuildSkipButton, set it afterwards.
RectTransform& Place(GameObject& object, const glm::vec2& anchor, const glm::vec2& position,
                     const glm::vec2& size) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& PlainWords(GameObject& object, const std::string& words, float size, TextAnchor alignment) {
    Text& text = object.AddComponent<Text>();
    text.text = words;
    text.fontSize = size;
    text.alignment = alignment;
    text.color = kInk;
    // Text ignores the pointer, so a press on a button's label reaches the button's face.
    text.raycastTarget = false;
    return text;
}

// Words that follow the language: the text of key, rewritten when the language changes.
Text& Words(GameObject& object, std::string_view key, float size, TextAnchor alignment) {
    // The current translation goes in at once, so the label reads correctly before any language
    // change. StringReplace gets a string of its own because key is only a view of the caller's
    // characters.
    Text& text = PlainWords(object, LocalizedText(key), size, alignment);
    object.AddComponent<StringReplace>().key = std::string(key);
    return text;
}

// The shape is filled in completely before SetShape, which takes it over by move. Colours may be
// empty when the material supplies the look, as in Halo and Figure.
MeshRenderer& Draw(GameObject& object, const char* shape, const glm::vec3& size, std::vector<Color> colors) {
    MeshShape mesh;
    mesh.name = shape;
    mesh.size = size;
    mesh.colors = std::move(colors);
    if (mesh.name == shapes::kPeak) mesh.segments = 7;
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetShape(std::move(mesh));
    if (IsPosedShape(shape)) object.AddComponent<ShapePose>();
    return renderer;
}

// Finds the material by name in the current library and adds it only on the first request, so
// later calls get the same one. Changing it changes every user; individual colours belong in the
// mesh, as Bright does.
MaterialPtr UnlitMaterial() {
    MaterialLibrary& library = MaterialLibrary::Current();
    MaterialPtr material = library.Find("StoryBright");
    if (!material) material = library.Add("StoryBright", "Unlit");
    return material;
}

}  // namespace

Interface BuildInterface(const char* name) {
    GameObject& events = GameObject::Create("EventSystem");
    events.AddComponent<InputModule>();

    GameObject& root = GameObject::Create(name);
    RectTransform& rootRect = root.AddComponent<RectTransform>();
    rootRect.sizeDelta = kReference;
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = kReference;
    // Weighs width and height equally, so neither a wide nor an upright screen alone decides the
    // scale.
    canvas.matchWidthOrHeight = 0.5f;

    GameObject& safe = GameObject::Create("SafeArea", &root);
    RectTransform& safeRect = safe.AddComponent<RectTransform>();
    safeRect.Stretch();
    safe.AddComponent<SafeAreaPanel>().rectTransform = &safeRect;
    return {root, safe};
}

// Nests four objects so that each movement has its own transform: the rig holds the viewing
// direction, the mount the position for the orientation, the shake any offset on top, and the
// innermost one the camera. Move the rig or the shake for effects, because OrientationGroup3D sets
// the mount's position.
Stage BuildStage(const glm::vec3& landscape, const glm::vec3& portrait, float fieldOfView) {
    GameObject& rig = GameObject::Create("StoryCamera");
    // A drop of 0.27 for each unit forward tilts the view about 15 degrees below level.
    rig.LookAt(kLookDirection);
    GameObject& mount = GameObject::Create("Mount", &rig);
    GameObject& shake = GameObject::Create("Shake", &mount);
    GameObject& body = GameObject::Create("MainCamera", &shake);
    body.SetTag("MainCamera");
    Camera& camera = body.AddComponent<Camera>();
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 400;
    CameraAreaFit& fit = body.AddComponent<CameraAreaFit>();
    fit.mainAreaWidth = 1;
    fit.mainAreaHeight = 1;
    fit.horizontalFieldOfView = fieldOfView;
    OrientationGroup3D& layout = mount.AddComponent<OrientationGroup3D>();
    layout.cam = &camera;
    layout.adjustPosition = true;
    layout.positionLandscape = landscape;
    layout.positionPortrait = portrait;
    return {rig, mount, shake, camera};
}

GameObject& Prop(GameObject& parent, const char* name, const char* shape, const glm::vec3& at,
                 const glm::vec3& size, std::vector<Color> colors, const glm::vec3& degrees) {
    GameObject& object = GameObject::Create(name, &parent);
    // Position and turn are relative to the parent, so a prop follows its island or figure when
    // that moves.
    object.SetLocalPosition(at);
    object.SetLocalEulerAngles(degrees);
    Draw(object, shape, size, std::move(colors));
    return object;
}

GameObject& Bright(GameObject& parent, const char* name, const char* shape, const glm::vec3& at,
                   const glm::vec3& size, const Color& color) {
    GameObject& object = Prop(parent, name, shape, at, size, {color});
    // Replaces the material only after Prop has put the colour into the mesh, which lets
    // differently coloured props share one unlit material.
    object.GetComponent<MeshRenderer>()->SetSharedMaterial(UnlitMaterial());
    return object;
}

GameObject& Halo(GameObject& parent, const char* name, const glm::vec3& at, float diameter,
                 const Color& color) {
    GameObject& object = GameObject::Create(name, &parent);
    object.SetLocalPosition(at);
    MeshRenderer& renderer = Draw(object, "Sphere", glm::vec3(diameter), {});
    // A see-through ball shows its outline: enough sides for it to read round.
    MeshShape round = renderer.shape();
    // round is a copy of the renderer's shape, so the new segment count takes effect only once it
    // is handed back through SetShape.
    round.segments = 40;
    renderer.SetShape(round);
    // The colour, including its transparency, is set on the material here, so this uses the
    // renderer's own material and not the shared one from UnlitMaterial.
    Material& material = renderer.material();
    material.SetShader("Unlit");
    material.SetMainColor(color);
    return object;
}

// The outer object carries place, yaw and Animator, while body and shadow are separate children,
// so the body can be moved without dragging the shadow along.
GameObject& Figure(GameObject& parent, int number, const glm::vec3& at, float yaw, const char* pose) {
    GameObject& figure = GameObject::Create(kFigureNames[number], &parent);
    figure.SetLocalPosition(at);
    figure.SetLocalEulerAngles({0, yaw, 0});
    Animator& animator = figure.AddComponent<Animator>();
    animator.controller = "StoryFigure";
    // The controller is assigned first because pose names a state within it.
    animator.Play(pose);
    GameObject& body = GameObject::Create("Look", &figure);
    Draw(body, shapes::kCharacter, glm::vec3(0.9f), {}).SetSharedMaterial(CharacterMaterial(number));
    Prop(figure, "Shadow", shapes::kShadow, glm::vec3(0), glm::vec3(0.8f));
    return figure;
}

// Widths and depths scale with size, but the plinth's thickness of 1.4 and the rocks' heights are
// fixed. At a width of 10 the side rocks sit at -3 and 3.2 with half widths of 1.4 and 1.25 before
// turning, which keeps them inside the plinth's half width of 5.
GameObject& Island(GameObject& parent, const char* name, const glm::vec3& at, const glm::vec2& size,
                   std::vector<Color> colors) {
    GameObject& island = GameObject::Create(name, &parent);
    island.SetLocalPosition(at);
    Prop(island, "Ground", shapes::kBase, glm::vec3(0), {size.x, 1.4f, size.y}, std::move(colors));
    // Rocks hanging under the plinth, largest in the middle.
    const Color rock{0.62f, 0.58f, 0.60f, 1};
    // Half a turn about x points the peak downwards. The two smaller rocks also get a yaw, so the
    // three do not look alike.
    Prop(island, "Rock", shapes::kPeak, {0, -1.3f, 0}, {size.x * 0.55f, 1.9f, size.y * 0.6f}, {rock},
         {180, 0, 0});
    Prop(island, "Rock", shapes::kPeak, {-size.x * 0.3f, -1.2f, 0.2f}, {size.x * 0.28f, 1.0f, size.y * 0.35f},
         {rock}, {180, 30, 0});
    Prop(island, "Rock", shapes::kPeak, {size.x * 0.32f, -1.2f, -0.2f}, {size.x * 0.25f, 0.8f, size.y * 0.3f},
         {rock}, {180, 70, 0});
    return island;
}

GameObject& Sparks(GameObject& parent, const char* name, const glm::vec3& at, const Color& color, float rate,
                   float spread) {
    GameObject& object = GameObject::Create(name, &parent);
    object.SetLocalPosition(at);
    ParticleSystem& sparks = object.AddComponent<ParticleSystem>();
    sparks.shape.type = ParticleShapeType::Sphere;
    sparks.shape.radius = spread;
    sparks.startLifetime = 1.6f;
    sparks.startSpeed = 0.5f;
    sparks.startSize = 0.09f;
    sparks.startColor = color;
    // Negative gravity lets the sparks drift slowly upwards.
    sparks.gravityModifier = -0.05f;
    sparks.rateOverTime = rate;
    // With a lifetime of 1.6 seconds this cap is reached at a rate of 75 a second; a higher rate
    // adds no more sparks at once.
    sparks.maxParticles = 120;
    sparks.colorOverLifetimeEnabled = true;
    // White keeps startColor as it is and only the alpha changes: from nothing to full at 0.2 of
    // the lifetime, about 0.32 seconds, then out again by the end, so sparks neither pop in nor
    // vanish abruptly.
    sparks.colorOverLifetime =
        Gradient({{0, Color::White()}, {1, Color::White()}}, {{0, 0}, {0.2f, 1}, {1, 0}});
    return object;
}

// The caption starts invisible and lets the pointer through; the caller shows it by raising the
// alpha of the returned group, which covers panel and words together.
CanvasGroup& Caption(GameObject& safe, const std::string& name, std::string_view key) {
    GameObject& box = GameObject::Create(name, &safe);
    RectTransform& rect = Place(box, {0, 0}, glm::vec2(kCaptionLandscape), kCaptionLandscapeSize);
    // With the pivot in the lower-left corner, the caption positions measure to the box's own
    // corner instead of its centre.
    rect.pivot = {0, 0};
    Image& panel = box.AddComponent<Image>();
    panel.sprite = "Panel";
    panel.color = kPaper;
    panel.raycastTarget = false;
    CanvasGroup& group = box.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;

    OrientationGroup& layout = box.AddComponent<OrientationGroup>();
    layout.orientRect = &rect;
    // All four values have to switch together, since the portrait band differs from the landscape
    // box in both place and size.
    layout.adjustAnchoredX = layout.adjustAnchoredY = layout.adjustWidth = layout.adjustHeight = true;
    layout.anchoredXLandscape = kCaptionLandscape.x;
    layout.anchoredYLandscape = kCaptionLandscape.y;
    layout.widthLandscape = kCaptionLandscapeSize.x;
    layout.heightLandscape = kCaptionLandscapeSize.y;
    layout.anchoredXPortrait = kCaptionPortrait.x;
    layout.anchoredYPortrait = kCaptionPortrait.y;
    layout.widthPortrait = kCaptionPortraitSize.x;
    layout.heightPortrait = kCaptionPortraitSize.y;

    GameObject& words = GameObject::Create("Words", &box);
    RectTransform& wordsRect = words.AddComponent<RectTransform>();
    wordsRect.Stretch();
    // The padding leaves 402 by 228 for the words in landscape and 588 by 198 in portrait.
    wordsRect.SetOffsetMin({34, 26});
    wordsRect.SetOffsetMax({-34, -26});
    Text& text = Words(words, key, 30, TextAnchor::MiddleLeft);
    text.font = kStoryFont;
    text.lineSpacing = 1.15f;
    // Lets a long translation shrink to 18 and a short one grow to 34, so the size of 30 given
    // above is only a starting value.
    text.autoSize = true;
    text.minSize = 18;
    text.maxSize = 34;
    return group;
}

GameObject& ContinueButton(GameObject& canvas, const char* name, std::string_view key, GameObject& target,
                           const glm::vec2& offset) {
    GameObject& button = GameObject::Create(name, &canvas);
    // The centre is only a starting place; the follower below positions the button by its target
    // and offset.
    Place(button, {0.5f, 0.5f}, {0, 0}, {300, 72});
    Image& face = button.AddComponent<Image>();
    face.sprite = "Button";
    face.color = {1.0f, 0.88f, 0.52f, 1};
    GameObject& label = GameObject::Create("Label", &button);
    label.AddComponent<RectTransform>().Stretch();
    Text& text = Words(label, key, 28, TextAnchor::MiddleCenter);
    text.bold = true;
    UIFollowObject& follower = button.AddComponent<UIFollowObject>();
    follower.followObject = &target;
    follower.offsetPosition = offset;
    follower.audioClipName = "event:/SFX/UI/Glow";
    return button;
}

// Besides building the button, this takes over the animator of fade and appends four tracks to it.
// Give each skip button its own StoryMotion, because a second call would replace the first
// animator and leave the old tracks in the list.
SkipButton& BuildSkipButton(GameObject& safe, StoryMotion& fade) {
    GameObject& object = GameObject::Create("Skip", &safe);
    RectTransform& rect = Place(object, {1, 0}, {-32, 32}, {230, 60});
    // The lower-right pivot makes the offset of -32, 32 an even margin from that corner of the
    // safe area.
    rect.pivot = {1, 0};
    Image& face = object.AddComponent<Image>();
    face.sprite = "Button";
    face.color = kPaper;
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    Animator& animator = object.AddComponent<Animator>();
    animator.controller = "SkipButton";

    // Created before the label, so the fill is drawn over the face but under the words.
    GameObject& fillObject = GameObject::Create("Fill", &object);
    fillObject.AddComponent<RectTransform>().Stretch();
    Image& fill = fillObject.AddComponent<Image>();
    fill.sprite = "Button";
    // A filled image can show just part of its width, which is how the button displays the
    // progress of a hold.
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.color = {1.0f, 0.80f, 0.45f, 1};
    fill.raycastTarget = false;

    GameObject& label = GameObject::Create("Label", &object);
    label.AddComponent<RectTransform>().Stretch();
    Words(label, texts::kStorySkip, 22, TextAnchor::MiddleCenter);

    // Held submit darkens the button as it fills.
    object.AddComponent<Dim>().image = &face;
    SkipButton& skip = object.AddComponent<SkipButton>();
    skip.fill = &fill;
    skip.anim = &animator;
    fade.animator = &animator;
    // Show and Hide ramp the alpha between 0 and 1, while Shown and Hidden hold the value where
    // the ramp ended, so the button does not jump when the state changes.
    fade.tracks.push_back(FadeTrack(group, "Show", {{0, 0}, {1, 1}}));
    fade.tracks.push_back(FadeTrack(group, "Shown", {{0, 1}}));
    fade.tracks.push_back(FadeTrack(group, "Hide", {{0, 1}, {1, 0}}));
    fade.tracks.push_back(FadeTrack(group, "Hidden", {{0, 0}}));
    return skip;
}

Parallax& DragArea(GameObject& canvas, Animator& animator) {
    GameObject& area = GameObject::Create(Parallax::kDragArea, &canvas);
    area.AddComponent<RectTransform>().Stretch();
    // As the first sibling it lies behind the rest of the canvas, so buttons get their presses
    // before the drag surface does.
    area.SetAsFirstSibling();
    Image& surface = area.AddComponent<Image>();
    // Fully transparent yet still a pointer target, because raycastTarget is left on; the image
    // exists to catch drags across the whole canvas.
    surface.color = {1, 1, 1, 0};
    Parallax& parallax = area.AddComponent<Parallax>();
    parallax.animator = &animator;
    return parallax;
}

GameObject& Panel(GameObject& parent, const glm::vec2& at, const glm::vec2& size) {
    GameObject& panel = GameObject::Create("Panel", &parent);
    Place(panel, {0.5f, 0.5f}, at, size);
    Image& backdrop = panel.AddComponent<Image>();
    backdrop.sprite = "Panel";
    backdrop.color = kPaper;
    // The backdrop is decoration, so presses and drags pass through to what lies behind it.
    backdrop.raycastTarget = false;
    return panel;
}

Text& Label(GameObject& parent, const char* name, std::string_view key, float size, const glm::vec2& at,
            const glm::vec2& box) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, at, box);
    Text& text = Words(object, key, size, TextAnchor::MiddleCenter);
    text.font = kStoryFont;
    return text;
}

// Takes finished words instead of a key and adds no StringReplace, so the text stays as given when
// the language changes; the caller has to update it.
Text& PlainLabel(GameObject& parent, const char* name, const std::string& words, float size,
                 const glm::vec2& at, const glm::vec2& box) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, at, box);
    Text& text = PlainWords(object, words, size, TextAnchor::MiddleCenter);
    text.font = kStoryFont;
    return text;
}

// Returns the Button so that the caller can attach what a press does; only looks, the highlight
// sound and a translated label are set up here.
Button& MenuButton(GameObject& parent, const char* name, std::string_view key, const glm::vec2& at,
                   const glm::vec2& size) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, at, size);
    Image& face = object.AddComponent<Image>();
    face.sprite = "Button";
    face.color = {1.0f, 0.92f, 0.74f, 1};
    Button& button = object.AddComponent<Button>();
    object.AddComponent<PlayHighlightSound>();
    button.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
    button.colors.pressedColor = {0.86f, 0.82f, 0.74f, 1};
    // Selection has a stronger tint than highlighting, so the current button stands out without a
    // pointer too.
    button.colors.selectedColor = {1, 0.84f, 0.56f, 1};
    GameObject& label = GameObject::Create("Label", &object);
    label.AddComponent<RectTransform>().Stretch();
    Text& text = Words(label, key, 26, TextAnchor::MiddleCenter);
    text.bold = true;
    return button;
}

// Only assigns the controller and starts no state, unlike Figure. The result can be passed on, for
// instance to DragArea.
Animator& StoryAnimator(GameObject& root, const char* controller) {
    Animator& animator = root.AddComponent<Animator>();
    animator.controller = controller;
    return animator;
}

}  // namespace trio::story
