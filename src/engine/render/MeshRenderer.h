// Renderers: the drawn components with their materials (shared or own), and
// the mesh renderer that draws a procedural or generated mesh.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace trio {

enum class RendererKind { Mesh, Line, Particles };

// What every drawn component shares: its material slots and its place in the
// render model (listed while enabled and active). Shared materials are the
// library's, seen by every renderer that uses them; material() gives this
// renderer its own copy to change alone.
class Renderer : public Component {
  public:
    virtual RendererKind kind() const = 0;

    // The material of the first slot (an own copy once taken); nullptr when none.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    // Puts a material in the first slot, dropping an own copy there.
    void SetSharedMaterial(MaterialPtr material);
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    // Replaces every slot, dropping own copies.
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // This renderer's own copy of its first material, made on first use (a blank
    // material when it has none). Later changes touch only this renderer.
    Material& material();
    bool hasOwnMaterial() const { return ownFirst_; }

    // Where the renderer draws: its object's world matrix.
    const glm::mat4& localToWorldMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

    // Advances whatever the renderer animates on its own, by the frame's game time.
    virtual void Advance(float /*dt*/) {}
    // Whether Advance does anything: only such renderers are advanced every frame.
    virtual bool AnimatesOnItsOwn() const { return false; }

  private:
    std::vector<MaterialPtr> materials_;
    bool ownFirst_ = false;
};

// Draws a mesh: the shared mesh of its shape (one per distinct shape, from the
// mesh library), or its own copy once mesh() has been taken. With part poses
// (one matrix per part of its mesh) each part is drawn where its pose puts it.
class MeshRenderer : public Renderer {
  public:
    RendererKind kind() const override { return RendererKind::Mesh; }

    const MeshShape& shape() const { return shape_; }
    // Draws the shared mesh of another shape, dropping an own copy.
    void SetShape(MeshShape shape);
    // The mesh drawn (an own copy once taken); nullptr when the shape is unknown or empty.
    Mesh* sharedMesh();
    // Draws a mesh built by code. Give it a library name (MeshLibrary::Add) for
    // template copies to find it: copies look meshes up by shape name.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This renderer's own copy of its mesh, made on first use (an empty mesh
    // when it has none), to change (vertex colours, say) without touching others.
    Mesh& mesh();
    bool hasOwnMesh() const { return ownMesh_; }
    // The mesh to draw this frame; nullptr when there is none.
    const Mesh* drawnMesh() { return sharedMesh(); }

    // Where each part of the mesh is drawn, in the renderer's own space, in the
    // mesh's part order; empty (as a new shape leaves it), or of another
    // count than the parts, the mesh is drawn whole. The component that poses
    // the mesh sets them each frame.
    const std::vector<glm::mat4>& partPoses() const { return partPoses_; }
    void SetPartPoses(const std::vector<glm::mat4>& poses) { partPoses_.assign(poses.begin(), poses.end()); }

    void Describe(Fields& f) override;

  private:
    void Resolve();

    MeshShape shape_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<glm::mat4> partPoses_;
    bool resolved_ = false;
    bool ownMesh_ = false;
};

}  // namespace trio
