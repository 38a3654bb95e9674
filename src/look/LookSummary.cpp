/*
 * Walks the render model's renderers once, counting meshes by shape and material and the other
 * kinds by number, then adds the posed shapes and the effects' own summary to make one JSON
 * object. It only reads the scene.
 */
#include "look/LookSummary.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModel.h"
#include "look/ShapePose.h"
#include "look/VisualEffects.h"

namespace trio {

Json SummarizeLook(Engine& engine) {
    Json meshes = Json::object();
    size_t triangles = 0;
    int lines = 0;
    int particles = 0;
    for (Renderer* renderer : engine.System<RenderModel>().renderers()) {
        switch (renderer->kind()) {
            case RendererKind::Mesh: {
                auto& mesh = static_cast<MeshRenderer&>(*renderer);
                const MaterialPtr& material = mesh.sharedMaterial();
                Json& count = meshes[mesh.shape().name][material ? material->name() : std::string()];
                // Indexing creates a missing entry as null, so the first mesh of a shape and
                // material sets 1 and later ones add to it.
                count = count.is_null() ? 1 : count.get<int>() + 1;
                // Three indices make a triangle. A renderer with no drawn mesh is still counted
                // above but adds no triangles.
                if (const Mesh* drawn = mesh.drawnMesh()) triangles += drawn->triangles().size() / 3;
                break;
            }
            case RendererKind::Line:
                ++lines;
                break;
            case RendererKind::Particles:
                ++particles;
                break;
        }
    }
    std::vector<std::pair<std::string, const ShapePose*>> poses;
    for (const ShapePose* pose : engine.FindObjectsOfType<ShapePose>())
        poses.emplace_back(pose->gameObject().Path(), pose);
    // Sorted by path alone; objects sharing a path keep the order they were found in.
    std::stable_sort(poses.begin(), poses.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json posed = Json::array();
    for (const auto& [path, pose] : poses)
        posed.push_back({{"object", path},
                         {"shape", pose->shape()},
                         {"pose", std::string(pose->poseName())},
                         {"state", pose->state()}});
    return {{"meshes", meshes},       {"triangles", triangles}, {"lines", lines},
            {"particles", particles}, {"posed", posed},         {"effects", SummarizeEffects(engine)}};
}

}  // namespace trio
