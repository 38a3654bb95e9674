/*
 * Gives objects a character's colours, either through a painter component on the object or through
 * a body material shared by name. Both ask the colour manager for the present colours and do
 * without it when there is none. Materials are found in the library before one is added, so
 * repeated calls share them.
 */
#include "look/CharacterTint.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace trio {

namespace {

MaterialPtr SeeThrough(float opacity) {
    MaterialLibrary& library = MaterialLibrary::Current();
    // The opacity is rounded to a whole percentage: 0.596 and 0.604 both give "SeeThrough60" and
    // share the material, which keeps the opacity it was first made with.
    const std::string name = "SeeThrough" + std::to_string(static_cast<int>(std::lround(opacity * 100)));
    MaterialPtr material = library.Find(name);
    if (!material) {
        material = library.Add(name);
        material->SetMainColor({1, 1, 1, opacity});
    }
    return material;
}

}  // namespace

ChangeVertexColors& Tint(GameObject& object, const CharacterTint& tint) {
    if (MeshRenderer* renderer = object.GetComponent<MeshRenderer>(); renderer && tint.opacity < 1)
        renderer->SetSharedMaterial(SeeThrough(tint.opacity));
    ChangeVertexColors* painter = nullptr;
    {
        // The painter joins the colour manager's list (or not) as it wakes, so its fields come first.
        Engine::Construction construction(Engine::Current());
        painter = &object.AddComponent<ChangeVertexColors>();
        painter->Player = tint.player;
        painter->MatchColor = tint.color;
        painter->FadeWhenUnselected = tint.fadeWhenUnselected;
        painter->AutoUpdateColor = tint.byColorManager;
        painter->applySimpleMaterial = false;
    }
    // Painted here so that the part has its colour at once instead of waiting for the next change
    // of profile.
    ColorManager* colors = ColorManager::Instance();
    if (Color color; tint.byColorManager && colors && colors->ColorFor(*painter, color))
        painter->SetColor(color);
    return *painter;
}

MaterialPtr CharacterMaterial(int number) {
    MaterialLibrary& library = MaterialLibrary::Current();
    const std::string name = "Character" + std::to_string(number);
    MaterialPtr material = library.Find(name);
    if (!material) material = library.Add(name);
    ColorManager* colors = ColorManager::Instance();
    if (PlayerColors* profiles = colors ? colors->Colors(number) : nullptr) {
        // Set before the profile is looked at, so the link exists even when no profile is current
        // and the colour is left as it was.
        profiles->playerEditorMaterial = material;
        if (const PlayerColors::ColorProfile* profile = profiles->CurrentProfile())
            material->SetMainColor(profile->player);
    }
    return material;
}

}  // namespace trio
