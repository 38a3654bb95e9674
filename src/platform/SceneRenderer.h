// The renderer of the scene: the sky gradient, then every mesh, line and
// particle system of the render model seen through the main camera, with
// vertex colours and simple lighting. It reads only the render model (a posed
// mesh's parts come with their poses); it knows nothing of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlCore.h"

namespace trio {

class Camera;
class LineRenderer;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;

// What the last frame drew.
struct SceneStats {
    int drawCalls = 0;
    int triangles = 0;      // of everything drawn
    int meshTriangles = 0;  // of the meshes alone
};

// Shaders by material shader name: "VertexColor" (the default: vertex colours
// times "_Color", lit by a soft sun and sky), "Unlit" (the same without light),
// "Environment" (faces coloured by the direction they face and their height
// from the colour adjuster properties "_TopColor" ... "_RightBottomColor",
// "_GradientYStartPos", "_GradientHeight", "_LightTint", "_AmbientColor",
// "_AmbientPower", "_LightmapColor", "_LightmapPower"). Every mesh shader fades
// towards a dim grey by "_Blend". Vertex colours with alpha below 1 are drawn
// see-through after everything solid. The sky material reads "_Color1"
// (bottom), "_Color2" (top) and "_Position" (where the blend is centred, 0..1).
class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders; false with the reason in error. Needs a current GL context.
    bool Init(std::string& error);
    // Draws the sky and the scene into the current framebuffer of width x height
    // pixels. Without a camera only the sky is drawn.
    void Draw(int width, int height);

    const SceneStats& stats() const { return stats_; }

  private:
    struct GpuMesh;
    struct Item;
    struct Batch;

    GpuMesh* Upload(const Mesh& mesh);
    void DrawSky(int width, int height);
    void CollectMesh(MeshRenderer& renderer, const glm::vec3& eye, std::vector<Item>& opaque,
                     std::vector<Item>& clear);
    void CollectLine(const LineRenderer& line, const glm::vec3& eye, const glm::vec3& viewForward,
                     std::vector<Item>& clear);
    void CollectParticles(const ParticleSystem& system, const glm::vec3& eye, const glm::vec3& camRight,
                          const glm::vec3& camUp, std::vector<Item>& clear);
    // Gathers items of one mesh part and material into batches (their world
    // matrices appended to the instance data), nearest batch first.
    std::vector<Batch> Group(std::vector<Item>& items);
    void DrawBatch(const Batch& batch);
    void SetMaterial(const Material* material);
    void Prune();

    gl::Program meshProgram_;
    gl::Program effectProgram_;
    gl::Program skyProgram_;
    GLuint emptyVao_ = 0;
    gl::VertexBuffer effects_;
    gl::MatrixBuffer instances_;
    std::vector<glm::mat4> instanceData_;
    std::vector<float> effectVertices_;
    std::vector<uint32_t> effectIndices_;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    glm::mat4 viewProj_{1};
    int64_t frame_ = 0;
    SceneStats stats_;

    struct MeshUniforms {
        GLint viewProj = -1, color = -1, blend = -1, mode = -1;
        GLint topColor = -1, bottomColor = -1, frontTop = -1, frontBottom = -1, leftTop = -1, leftBottom = -1,
              rightTop = -1, rightBottom = -1, gradStart = -1, gradHeight = -1, lightTint = -1, ambient = -1,
              ambientPower = -1, lightmap = -1, lightmapPower = -1;
    } mu_;
};

}  // namespace trio
