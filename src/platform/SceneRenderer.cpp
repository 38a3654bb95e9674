// Drawing the render model: sky, solid meshes, then see-through meshes, lines
// and particles from back to front.
#include "platform/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModel.h"
#include "engine/render/RenderSettings.h"

namespace trio {

namespace {

// Turns the render model into one frame of OpenGL draws: Draw collects renderers into solid and
// see-through items, groups the solid ones into instanced batches, uploads the shared buffers and
// then issues the calls. Mesh geometry stays on the GPU and is sent again when the mesh's version
// changes, while line and particle geometry is rebuilt each frame. The matrices of a frame share
// one array that batches address by offset, so collecting and grouping must finish before the
// upload, and the upload before drawing. Init has to succeed before the first Draw.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;  // the instance's world matrix, by columns
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Mode 2 mixes face colours by how far the normal leans each way: a normal of (0.6, 0.8, 0) takes
// 0.8 / 1.4 of the top colour and 0.6 / 1.4 of the right one. Faces looking down use the front
// colours. Ambient and lightmap are doubled, so a grey of 0.5 changes nothing. At full uBlend a
// white pixel ends at 0.55 + 0.08 = 0.63.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform float uBlend;
uniform int uMode;
uniform vec4 uTopColor, uBottomColor, uFrontTop, uFrontBottom, uLeftTop, uLeftBottom, uRightTop, uRightBottom;
uniform float uGradStart, uGradHeight;
uniform vec4 uLightTint, uAmbient, uLightmap;
uniform float uAmbientPower, uLightmapPower;
out vec4 fragColor;

// A soft sun from above, behind the viewer's left shoulder, and a sky that
// lights faces by how much they look up.
const vec3 kSun = vec3(-0.45, 0.80, -0.40);

vec3 Lit(vec3 albedo, vec3 n) {
    float sun = max(dot(n, normalize(kSun)), 0.0);
    vec3 ambient = mix(vec3(0.62, 0.56, 0.58), vec3(0.86, 0.90, 0.98), 0.5 + 0.5 * n.y);
    return albedo * (ambient * 0.72 + vec3(1.0, 0.96, 0.88) * sun * 0.36);
}

void main() {
    vec3 n = normalize(vNormal);
    vec4 base = vColor * uColor;
    vec3 rgb;
    if (uMode == 2) {
        float h = clamp((vWorld.y - uGradStart) / max(uGradHeight, 0.001), 0.0, 1.0);
        float wt = max(n.y, 0.0), wd = max(-n.y, 0.0), wf = abs(n.z), wl = max(-n.x, 0.0), wr = max(n.x, 0.0);
        vec3 top = mix(uBottomColor.rgb, uTopColor.rgb, h);
        vec3 front = mix(uFrontBottom.rgb, uFrontTop.rgb, h);
        vec3 left = mix(uLeftBottom.rgb, uLeftTop.rgb, h);
        vec3 right = mix(uRightBottom.rgb, uRightTop.rgb, h);
        vec3 face = (top * wt + front * (wf + wd) + left * wl + right * wr) / max(wt + wd + wf + wl + wr, 1e-4);
        rgb = face * base.rgb * uLightTint.rgb;
        rgb *= mix(vec3(1.0), uAmbient.rgb * 2.0, uAmbientPower);
        rgb *= mix(vec3(1.0), uLightmap.rgb * 2.0, uLightmapPower);
    } else if (uMode == 1) {
        rgb = base.rgb;
    } else {
        rgb = Lit(base.rgb, n);
    }
    float grey = dot(rgb, vec3(0.30, 0.59, 0.11));
    rgb = mix(rgb, vec3(grey * 0.55 + 0.08), clamp(uBlend, 0.0, 1.0));
    fragColor = vec4(rgb, base.a);
}
)";

// There is no model matrix because the collectors write positions already in world space. The
// third component of aUv is not a coordinate but picks the shape: 0 for a line, 1 for a particle.
const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Lines fade at their edges across the width; particles are soft round dots.
const char* kEffectFragment = R"(#version 330 core
in vec3 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a;
    if (vUv.z < 0.5) {
        a = smoothstep(0.0, 0.7, 1.0 - abs(vUv.y * 2.0 - 1.0));
    } else {
        a = 1.0 - smoothstep(0.35, 1.0, length(vUv.xy * 2.0 - 1.0));
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Makes one triangle from the vertex number alone: 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3),
// which covers the whole viewport. With z equal to w the depth comes out as 1, the far plane.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The blend spans half the height on either side of uPosition. At 0.5 it runs over the full
// screen; at 0.8 it runs from 0.3 to 1.3, so the top edge does not reach the pure top colour.
const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec4 uBottom;
uniform vec4 uTop;
uniform float uPosition;
out vec4 fragColor;
void main() {
    float t = smoothstep(uPosition - 0.5, uPosition + 0.5, vHeight);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
)";

// Alphas from this value up count as solid, which absorbs rounding near 1; an alpha of 254/255
// (about 0.996) is already see-through.
constexpr float kOpaqueAlpha = 0.999f;

void SetColor(GLint location, const Color& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// Alpha is multiplied too, so a half-clear colour under a half-clear tint ends at 0.25.
Color Times(const Color& a, const Color& b) {
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// These numbers are sent as uMode and compared as literals in kMeshFragment, so the two must
// change together.
enum class ShaderMode { Lit = 0, Unlit = 1, Environment = 2 };

// A missing material and an unknown shader name both end as Lit.
ShaderMode ModeOf(const Material* material) {
    if (!material) return ShaderMode::Lit;
    const std::string& shader = material->shader();
    if (shader == "Unlit") return ShaderMode::Unlit;
    if (shader == "Environment") return ShaderMode::Environment;
    return ShaderMode::Lit;
}

}  // namespace

// A mesh's copy on the GPU. The counts are indices, not triangles: four solid and two see-through
// triangles give opaqueCount 12, clearFirst 12 and clearCount 6.
struct SceneRenderer::GpuMesh {
    gl::VertexBuffer buffer;
    uint64_t version = 0;
    uint32_t opaqueCount = 0;  // solid triangles come first
    uint32_t clearFirst = 0, clearCount = 0;
    // Set whenever Upload hands the mesh out; Prune measures its age from here.
    int64_t lastFrame = 0;
};

// One range of indices to draw. The pointers own nothing: mesh points into meshes_, whose entries
// must outlive the frame's items, which is why pruning waits until the drawing is done.
struct SceneRenderer::Item {
    float depth = 0;
    GpuMesh* mesh = nullptr;  // nullptr: a range of the effects buffer
    uint32_t first = 0, count = 0;
    glm::mat4 model{1};
    const Material* material = nullptr;
};

// Items that differ only in where they stand, drawn in one call.
struct SceneRenderer::Batch {
    float depth = 0;  // of its nearest item
    GpuMesh* mesh = nullptr;
    uint32_t first = 0, count = 0;
    const Material* material = nullptr;
    // firstInstance counts matrices in instanceData_. Lines and particles have zero instances, as
    // they use no matrix.
    uint32_t firstInstance = 0, instances = 0;
};

// Defined here and not in the header because the map's unique_ptr needs GpuMesh as a complete
// type.
SceneRenderer::SceneRenderer() = default;

// If Init stopped before making the vertex array, emptyVao_ is still 0 and there is nothing to
// delete.
SceneRenderer::~SceneRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!meshProgram_.Build(kMeshVertex, kMeshFragment, error)) return false;
    if (!effectProgram_.Build(kEffectVertex, kEffectFragment, error)) return false;
    if (!skyProgram_.Build(kSkyVertex, kSkyFragment, error)) return false;
    const gl::Program& p = meshProgram_;
    // The struct is filled by position, so this list must follow the field order of MeshUniforms.
    // Two swapped entries would still compile and send values to the wrong uniforms.
    mu_ = MeshUniforms{p.Uniform("uViewProj"),     p.Uniform("uColor"),        p.Uniform("uBlend"),
                       p.Uniform("uMode"),         p.Uniform("uTopColor"),     p.Uniform("uBottomColor"),
                       p.Uniform("uFrontTop"),     p.Uniform("uFrontBottom"),  p.Uniform("uLeftTop"),
                       p.Uniform("uLeftBottom"),   p.Uniform("uRightTop"),     p.Uniform("uRightBottom"),
                       p.Uniform("uGradStart"),    p.Uniform("uGradHeight"),   p.Uniform("uLightTint"),
                       p.Uniform("uAmbient"),      p.Uniform("uAmbientPower"), p.Uniform("uLightmap"),
                       p.Uniform("uLightmapPower")};
    // The core profile refuses to draw without a vertex array bound, even for the sky, which has
    // no attributes.
    glGenVertexArrays(1, &emptyVao_);
    // Ten floats a vertex: position, then texture coordinates with the shape flag, then colour.
    // The offsets are 0, 12 and 24 bytes, and both collectors must append in this order.
    effects_.Describe(10 * sizeof(float), {{0, 3, 0}, {1, 3, 3 * sizeof(float)}, {2, 4, 6 * sizeof(float)}});
    return true;
}

// Finds the GPU copy by the mesh's address and refills it if the versions differ. The returned
// pointer survives growth of the map, since the map holds unique_ptrs, and ends when Prune erases
// the entry.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const Mesh& mesh) {
    auto& slot = meshes_[&mesh];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->buffer.Describe(10 * sizeof(float),
                              {{0, 3, 0}, {1, 3, 3 * sizeof(float)}, {2, 4, 6 * sizeof(float)}});
        slot->version = mesh.version() + 1;  // anything but the mesh's own
    }
    GpuMesh& gpu = *slot;
    gpu.lastFrame = frame_;
    // An unchanged mesh stops here, so it costs a lookup and no copying.
    if (gpu.version == mesh.version()) return &gpu;
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    std::vector<float> data;
    data.reserve(v.size() * 10);
    for (size_t i = 0; i < v.size(); ++i) {
        // Normals and colours may be shorter than the vertices: the rest get a normal pointing up
        // and the colour white.
        glm::vec3 normal = i < n.size() ? n[i] : glm::vec3(0, 1, 0);
        Color color = i < c.size() ? c[i] : Color::White();
        data.insert(data.end(), {v[i].x, v[i].y, v[i].z, normal.x, normal.y, normal.z, color.r, color.g,
                                 color.b, color.a});
    }
    // Solid triangles first, see-through ones after, keeping their order
    // within each group (posed shapes rely on the order of their parts).
    const auto& tris = mesh.triangles();
    std::vector<uint32_t> solid, clear;
    solid.reserve(tris.size());
    // One or two indices left over after the last full triangle are skipped.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        bool seeThrough = false;
        // One see-through corner is enough to move the whole triangle, because its alpha spreads
        // across the face.
        for (size_t k = 0; k < 3; ++k)
            if (tris[t + k] < c.size() && c[tris[t + k]].a < kOpaqueAlpha) seeThrough = true;
        auto& into = seeThrough ? clear : solid;
        into.insert(into.end(), {tris[t], tris[t + 1], tris[t + 2]});
    }
    // The counts are taken before the see-through indices are appended to the same vector;
    // afterwards solid.size() would cover both groups.
    gpu.opaqueCount = static_cast<uint32_t>(solid.size());
    gpu.clearFirst = gpu.opaqueCount;
    gpu.clearCount = static_cast<uint32_t>(clear.size());
    solid.insert(solid.end(), clear.begin(), clear.end());
    gpu.buffer.Upload(data.data(), data.size() * sizeof(float), solid.data(), solid.size(), false);
    gpu.version = mesh.version();
    return &gpu;
}

// Must run after the solid meshes and before the see-through ones, since it fills the pixels still
// at the cleared depth. It changes the viewport, blending, culling and program, so the caller has
// to set again what it needs.
void SceneRenderer::DrawSky(int width, int height) {
    Color bottom{0.98f, 0.92f, 0.82f, 1}, top{0.58f, 0.75f, 0.92f, 1};
    float position = 0.5f;
    if (Engine::HasCurrent()) {
        if (const MaterialPtr& sky = RenderSettings::Current().skybox()) {
            bottom = sky->GetColor("_Color1", bottom);
            top = sky->GetColor("_Color2", top);
            position = sky->GetFloat("_Position", position);
        }
    }
    // On the far plane, behind everything: only pixels nothing solid covers are filled.
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value of 1, and GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_.Use();
    SetColor(skyProgram_.Uniform("uBottom"), bottom);
    SetColor(skyProgram_.Uniform("uTop"), top);
    glUniform1f(skyProgram_.Uniform("uPosition"), position);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The see-through pass that follows relies on GL_LESS, and the next solid pass on depth
    // writes.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
}

// Adds the mesh to the solid list, the see-through list or both, uploading its geometry on the
// way. Depth is the distance from the eye to the object's origin, not to its nearest surface: an
// origin 3 across and 4 ahead gives 5.
void SceneRenderer::CollectMesh(MeshRenderer& renderer, const glm::vec3& eye, std::vector<Item>& opaque,
                                std::vector<Item>& clear) {
    const Mesh* mesh = renderer.drawnMesh();
    if (!mesh || mesh->triangles().empty()) return;
    GpuMesh* gpu = Upload(*mesh);
    const glm::mat4& world = renderer.localToWorldMatrix();
    const Material* material = renderer.sharedMaterial().get();
    float depth = glm::length(glm::vec3(world[3]) - eye);
    // A see-through material sends the whole mesh to the blended pass, whatever its vertex colours
    // are.
    bool seeThrough = material && material->color().a < kOpaqueAlpha;

    // A posed mesh, drawn part by part where its poses put them (the parts
    // name the uploaded triangles only while no see-through ones were moved after them).
    const std::vector<MeshPart>& parts = mesh->parts();
    const std::vector<glm::mat4>& poses = renderer.partPoses();
    if (!poses.empty() && poses.size() == parts.size() && gpu->clearCount == 0) {
        for (size_t i = 0; i < parts.size(); ++i) {
            // The pose applies first, within the mesh, and the object's matrix after it. The parts
            // share one depth, so the stable sort in Draw keeps see-through parts in their mesh
            // order.
            Item item{depth, gpu, parts[i].firstIndex, parts[i].indexCount, world * poses[i], material};
            (seeThrough ? clear : opaque).push_back(item);
        }
        return;
    }
    // A posed mesh of one part moves as a whole, its see-through triangles too.
    const glm::mat4 posed = poses.size() == 1 && parts.size() == 1 ? world * poses[0] : world;
    // The two groups lie back to back in the index buffer, so one range starting at 0 covers both.
    if (seeThrough) {
        clear.push_back(Item{depth, gpu, 0, gpu->opaqueCount + gpu->clearCount, posed, material});
        return;
    }
    // A mesh with mixed vertex alphas goes into both lists, each with its own range.
    if (gpu->opaqueCount) opaque.push_back(Item{depth, gpu, 0, gpu->opaqueCount, posed, material});
    if (gpu->clearCount) clear.push_back(Item{depth, gpu, gpu->clearFirst, gpu->clearCount, posed, material});
}

// Builds a ribbon turned towards the eye: two vertices per point, pushed apart across the line's
// direction, and two triangles per segment. The result is a single see-through item.
void SceneRenderer::CollectLine(const LineRenderer& line, const glm::vec3& eye, const glm::vec3& viewForward,
                                std::vector<Item>& clear) {
    std::vector<glm::vec3> points = line.WorldPositions();
    if (points.size() < 2) return;
    // Distance travelled up to each point, so that width and colour follow length and not point
    // count: points at 0, 1 and 4 give t = 0, 0.25 and 1.
    std::vector<float> along(points.size(), 0);
    for (size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    float total = along.back();
    Color tint = line.sharedMaterial() ? line.sharedMaterial()->color() : Color::White();
    uint32_t first = static_cast<uint32_t>(effectIndices_.size());
    // Indices count vertices from the start of the shared buffer, so each line needs the number
    // already there, at ten floats apiece.
    uint32_t base = static_cast<uint32_t>(effectVertices_.size() / 10);
    glm::vec3 centre(0);
    for (size_t i = 0; i < points.size(); ++i) {
        // Inner points take the direction between their two neighbours, which smooths the corners;
        // the ends use their one segment.
        glm::vec3 tangent = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        glm::vec3 side = glm::cross(tangent, eye - points[i]);
        // Near zero when the line runs straight at the eye or neighbouring points coincide.
        // Dividing by it would give broken positions, so a sideways direction from the view is
        // used; the small z keeps that usable when looking straight up or down.
        float length = glm::length(side);
        side =
            length > 1e-6f ? side / length : glm::normalize(glm::cross(viewForward, glm::vec3(0, 1, 0.001f)));
        // A line whose points all coincide has no length, and t stays 0 instead of dividing by
        // zero.
        float t = total > 0 ? along[i] / total : 0;
        float half = line.WidthAt(t) * 0.5f;
        Color c = Times(line.colorGradient().Evaluate(t), tint);
        for (int s = 0; s < 2; ++s) {
            glm::vec3 p = points[i] + side * (s == 0 ? -half : half);
            effectVertices_.insert(effectVertices_.end(),
                                   {p.x, p.y, p.z, t, static_cast<float>(s), 0, c.r, c.g, c.b, c.a});
        }
        centre += points[i];
    }
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
        // The first segment of a line at base 0 uses vertices 0 to 3, as triangles 0, 1, 3 and 0,
        // 3, 2.
        uint32_t a = base + 2 * i;
        effectIndices_.insert(effectIndices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    centre /= static_cast<float>(points.size());
    Item item;
    // The whole line is sorted by the mean of its points; item.mesh stays null, which marks a
    // range of the effects buffer.
    item.depth = glm::length(centre - eye);
    item.first = first;
    item.count = static_cast<uint32_t>(effectIndices_.size()) - first;
    clear.push_back(item);
}

// Turns each particle into a square facing the camera, with all squares of a system in one
// see-through item.
void SceneRenderer::CollectParticles(const ParticleSystem& system, const glm::vec3& eye,
                                     const glm::vec3& camRight, const glm::vec3& camUp,
                                     std::vector<Item>& clear) {
    if (system.particles().empty()) return;
    Color tint = system.sharedMaterial() ? system.sharedMaterial()->color() : Color::White();
    uint32_t first = static_cast<uint32_t>(effectIndices_.size());
    for (const Particle& particle : system.particles()) {
        glm::vec3 p = system.WorldPosition(particle);
        Color c = Times(system.ColorOf(particle), tint);
        float h = particle.size * 0.5f;
        uint32_t base = static_cast<uint32_t>(effectVertices_.size() / 10);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            // Spanning the square by the camera's own axes keeps it flat to the screen. With size
            // 2, h is 1 and the first corner lies one unit left of and one below the centre.
            glm::vec3 q = p + camRight * (k[0] * h) + camUp * (k[1] * h);
            effectVertices_.insert(effectVertices_.end(), {q.x, q.y, q.z, (k[0] + 1) * 0.5f,
                                                           (k[1] + 1) * 0.5f, 1, c.r, c.g, c.b, c.a});
        }
        effectIndices_.insert(effectIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Item item;
    // Sorted by the system's origin; its particles keep the order in which the system lists them.
    item.depth = glm::length(glm::vec3(system.localToWorldMatrix()[3]) - eye);
    item.first = first;
    item.count = static_cast<uint32_t>(effectIndices_.size()) - first;
    clear.push_back(item);
}

// Expects meshProgram_ to be in use, since glUniform calls act on the current program.
void SceneRenderer::SetMaterial(const Material* material) {
    ShaderMode mode = ModeOf(material);
    glUniform1i(mu_.mode, static_cast<int>(mode));
    SetColor(mu_.color, material ? material->color() : Color::White());
    glUniform1f(mu_.blend, material ? material->GetFloat("_Blend", 0) : 0.0f);
    // Past this point material cannot be null, because ModeOf gives Lit for null. The other modes
    // do not read the uniforms below, so stale values there do no harm.
    if (mode != ShaderMode::Environment) return;
    // Unset colours fall back to a plain face shading: tops light, sides darker.
    auto colour = [material](const char* name, float grey) {
        return material->GetColor(name, Color{grey, grey, grey, 1});
    };
    SetColor(mu_.topColor, colour("_TopColor", 1.0f));
    SetColor(mu_.bottomColor, colour("_BottomColor", 0.92f));
    SetColor(mu_.frontTop, colour("_FrontTopColor", 0.85f));
    SetColor(mu_.frontBottom, colour("_FrontBottomColor", 0.72f));
    SetColor(mu_.leftTop, colour("_LeftTopColor", 0.78f));
    SetColor(mu_.leftBottom, colour("_LeftBottomColor", 0.66f));
    SetColor(mu_.rightTop, colour("_RightTopColor", 0.68f));
    SetColor(mu_.rightBottom, colour("_RightBottomColor", 0.56f));
    // With these defaults the gradient runs from height -10 to 50, and a point at 20 gets an even
    // mix.
    glUniform1f(mu_.gradStart, material->GetFloat("_GradientYStartPos", -10));
    glUniform1f(mu_.gradHeight, material->GetFloat("_GradientHeight", 60));
    SetColor(mu_.lightTint, material->GetColor("_LightTint", Color::White()));
    // Doubled in the shader, this grey becomes 1, so an unset ambient colour leaves the result
    // unchanged at any power.
    SetColor(mu_.ambient, material->GetColor("_AmbientColor", Color{0.5f, 0.5f, 0.5f, 1}));
    glUniform1f(mu_.ambientPower, material->GetFloat("_AmbientPower", 0));
    SetColor(mu_.lightmap, material->GetColor("_LightmapColor", Color{0.5f, 0.5f, 0.5f, 1}));
    glUniform1f(mu_.lightmapPower, material->GetFloat("_LightmapPower", 0.5f));
}

// Needs meshProgram_ in use and this frame's matrices uploaded. The material is set per batch, so
// batches can be drawn in any order.
void SceneRenderer::DrawBatch(const Batch& batch) {
    SetMaterial(batch.material);
    batch.mesh->buffer.Bind();
    // Locations 3 to 6 take the four matrix columns. The start is given here because OpenGL 3.3
    // has no instanced draw with a base instance.
    instances_.BindMatrices(3, batch.firstInstance);
    batch.mesh->buffer.DrawTrianglesInstanced(batch.first, batch.count, batch.instances);
    ++stats_.drawCalls;
    // For example, 36 indices drawn 5 times make 60 triangles.
    const int triangles = static_cast<int>(batch.count / 3 * batch.instances);
    stats_.triangles += triangles;
    stats_.meshTriangles += triangles;
}

std::vector<SceneRenderer::Batch> SceneRenderer::Group(std::vector<Item>& items) {
    // Sorting by mesh, range and material puts equal items next to each other; depth comes last,
    // so the first item of each run is its nearest and gives the batch its depth.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.mesh, a.first, a.material, a.depth) <
               std::tie(b.mesh, b.first, b.material, b.depth);
    });
    std::vector<Batch> batches;
    for (const Item& item : items) {
        if (batches.empty() || batches.back().mesh != item.mesh || batches.back().first != item.first ||
            batches.back().material != item.material)
            batches.push_back(Batch{item.depth, item.mesh, item.first, item.count, item.material,
                                    static_cast<uint32_t>(instanceData_.size()), 0});
        // Matrices are appended in item order, so each batch owns an unbroken run: three equal
        // boxes fill slots 0 to 2 and the next batch starts at 3. Reordering the batches later is
        // harmless, as each keeps its offset.
        instanceData_.push_back(item.model);
        ++batches.back().instances;
    }
    // Nearest first, so that hidden surfaces fail the depth test before they are shaded.
    std::sort(batches.begin(), batches.end(),
              [](const Batch& a, const Batch& b) { return a.depth < b.depth; });
    return batches;
}

// Frees meshes not drawn for more than 120 frames. As Draw checks every 60 frames, a mesh goes 121
// to 180 frames after its last use if a camera stays present. The Mesh key is not dereferenced, so
// it may be gone already.
void SceneRenderer::Prune() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = frame_ - it->second->lastFrame > 120 ? meshes_.erase(it) : std::next(it);
}

void SceneRenderer::Draw(int width, int height) {
    ++frame_;
    stats_ = SceneStats{};
    // glClear obeys both the scissor box and the depth mask, so either one left over from other
    // drawing would leave old depths behind.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    Camera* camera = Engine::HasCurrent() ? Camera::main() : nullptr;
    if (!camera) {
        DrawSky(width, height);
        return;
    }

    Rect r = camera->pixelRect();
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
               static_cast<GLsizei>(r.height));
    viewProj_ = camera->projectionMatrix() * camera->viewMatrix();
    const GameObject& camObject = camera->gameObject();
    glm::vec3 eye = camObject.position();
    glm::vec3 forward = camObject.forward(), right = camObject.right(), up = camObject.up();

    std::vector<Item> opaque, clear;
    // Emptied before collecting because the collectors append and take their offsets from the
    // current sizes.
    effectVertices_.clear();
    effectIndices_.clear();
    for (Renderer* renderer : RenderModel::Current().renderers()) {
        switch (renderer->kind()) {
            case RendererKind::Mesh:
                CollectMesh(static_cast<MeshRenderer&>(*renderer), eye, opaque, clear);
                break;
            case RendererKind::Line:
                CollectLine(static_cast<const LineRenderer&>(*renderer), eye, forward, clear);
                break;
            case RendererKind::Particles:
                CollectParticles(static_cast<const ParticleSystem&>(*renderer), eye, right, up, clear);
                break;
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Our triangles wind clockwise seen from the front; the view keeps that on screen.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    meshProgram_.Use();
    glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    // Must precede Group, which appends the solid matrices; the see-through ones follow in the
    // same array.
    instanceData_.clear();
    std::vector<Batch> solid = Group(opaque);
    // See-through items one by one, farthest first.
    std::stable_sort(clear.begin(), clear.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    std::vector<Batch> seeThrough;
    // These are not grouped: merging equal items would break the far-to-near order that blending
    // depends on.
    for (const Item& item : clear) {
        seeThrough.push_back(Batch{item.depth, item.mesh, item.first, item.count, item.material,
                                   static_cast<uint32_t>(instanceData_.size()), item.mesh ? 1u : 0u});
        if (item.mesh) instanceData_.push_back(item.model);
    }
    // One upload serves both passes, so it waits until both have added their matrices. The check
    // also keeps front() off an empty vector.
    if (!instanceData_.empty())
        instances_.Upload(glm::value_ptr(instanceData_.front()), instanceData_.size());
    for (const Batch& batch : solid) DrawBatch(batch);
    // The sky fills the full target, including space outside the camera's rectangle, so the
    // camera's viewport is set again afterwards.
    DrawSky(width, height);
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
               static_cast<GLsizei>(r.height));

    if (!seeThrough.empty()) {
        if (!effectIndices_.empty())
            effects_.Upload(effectVertices_.data(), effectVertices_.size() * sizeof(float),
                            effectIndices_.data(), effectIndices_.size(), true);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are still tested against solid ones, but they must not write depth,
        // or one could hide another drawn after it.
        glDepthMask(GL_FALSE);
        // Remembers which program is in use, so that state changes happen just where meshes and
        // effects alternate.
        const gl::Program* current = nullptr;
        for (const Batch& item : seeThrough) {
            if (item.mesh) {
                if (current != &meshProgram_) {
                    meshProgram_.Use();
                    glEnable(GL_CULL_FACE);
                    current = &meshProgram_;
                }
                DrawBatch(item);
            } else {
                if (current != &effectProgram_) {
                    effectProgram_.Use();
                    glUniformMatrix4fv(effectProgram_.Uniform("uViewProj"), 1, GL_FALSE,
                                       glm::value_ptr(viewProj_));
                    // Ribbons can face either way depending on the line's direction, and culling
                    // would drop some of them.
                    glDisable(GL_CULL_FACE);
                    // Needed after each switch, since DrawBatch binds the buffers of its meshes.
                    effects_.Bind();
                    current = &effectProgram_;
                }
                effects_.DrawTriangles(item.first, item.count);
                ++stats_.drawCalls;
                stats_.triangles += static_cast<int>(item.count / 3);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    // Comes after the last draw because the items and batches above hold pointers into meshes_.
    if (frame_ % 60 == 0) Prune();
}

}  // namespace trio
