// LookSummary: what the render model holds, in short — the state dump's "look"
// section, so that a headless run shows the scene the window draws.
#pragma once

#include <nlohmann/json.hpp>

namespace trio {

class Engine;

// The renderers that draw in the engine now (enabled and active):
//   "meshes":    {shape: {material: count}}, the mesh renderers by shape name
//                and the name of their first material ("" for none);
//   "triangles": how many triangles those meshes hold;
//   "lines", "particles": how many line renderers and particle systems;
//   "posed":     [{"object", "shape", "pose", "state"}] for each ShapePose by
//                its object's path (sorted): the shape, the pose it showed last
//                frame and the animation state it followed;
//   "effects":   the level's dust, rune sparkles and door lamps (look/VisualEffects.h).
nlohmann::json SummarizeLook(Engine& engine);

}  // namespace trio
