// CharacterTint: the one way a part of the look takes a character's colours,
// from the character's colour profile, repainted as the profile or the
// character's highlight changes; and the characters' body materials.
#pragma once

#include "engine/render/Material.h"
#include "services/ColorManager.h"

namespace trio {

class GameObject;

// How a tinted part takes its character's colours.
struct CharacterTint {
    // The character (1 to 3) whose profile colours it.
    int player = 1;
    // Which of the profile's colours it takes.
    ColorManager::ColorOptions color = ColorManager::ColorOptions::Primary;
    // Dimmed towards black (by at most a fifth) while the character is not highlighted.
    bool fadeWhenUnselected = true;
    // false for a part its mechanism paints itself (a pad by its button, a
    // rune's stone by the rune): the colour manager then leaves it alone.
    bool byColorManager = true;
    // Below 1 the part is drawn see-through, that opaque (the colours it is
    // painted in are opaque): its mesh takes the shared material of that
    // opacity, "SeeThrough" and the percentage ("SeeThrough60").
    float opacity = 1;
};

// Makes the object's mesh, particles and line a tinted object
// (ChangeVertexColors) as tint says; the colour manager paints those it
// repaints at once, and again whenever their character's colours change. The
// object keeps its material unless it is see-through. Call it on an object
// that already has its renderer.
ChangeVertexColors& Tint(GameObject& object, const CharacterTint& tint);

// Character number's body material ("Character<number>" in the material
// library), coloured by its current profile and made the profile's body
// material, so that choosing another profile recolours the body.
MaterialPtr CharacterMaterial(int number);

}  // namespace trio
