/*
 * Takes a private copy of a material or mesh the first time a caller asks to change one, and looks
 * a mesh up by its shape only when it is wanted. The setters and loading clear the flags that mark
 * such copies, so the next request copies afresh. Enabling and disabling move the renderer in and
 * out of the engine's RenderModel.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderModel.h"

namespace trio {

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
    ownFirst_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    ownFirst_ = false;
}

Material& Renderer::material() {
    if (!ownFirst_) {
        MaterialPtr own =
            sharedMaterial() ? sharedMaterial()->Clone() : std::make_shared<Material>("Default");
        // SetSharedMaterial clears ownFirst_, so the flag is set after it; the other way round,
        // every call would clone again.
        SetSharedMaterial(std::move(own));
        ownFirst_ = true;
    }
    return *materials_.front();
}

const glm::mat4& Renderer::localToWorldMatrix() const {
    return gameObject().localToWorldMatrix();
}

void Renderer::OnEnable() {
    gameObject().engine().System<RenderModel>().Add(*this);
}

void Renderer::OnDisable() {
    if (RenderModel* model = gameObject().engine().FindSystem<RenderModel>()) model->Remove(*this);
}

void Renderer::Describe(Fields& f) {
    f("materials", materials_);
    if (f.loading()) ownFirst_ = false;
}

void MeshRenderer::SetShape(MeshShape shape) {
    shape_ = std::move(shape);
    mesh_.reset();
    partPoses_.clear();
    ownMesh_ = false;
    resolved_ = false;
}

void MeshRenderer::Resolve() {
    if (resolved_) return;
    // Set before the lookup, so a shape without a mesh is not looked up again until SetShape or
    // loading clears the flag.
    resolved_ = true;
    mesh_ = gameObject().engine().System<MeshLibrary>().Get(shape_);
}

Mesh* MeshRenderer::sharedMesh() {
    Resolve();
    return mesh_.get();
}

void MeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    shape_ = MeshShape();
    shape_.name = mesh ? mesh->name() : std::string();
    mesh_ = std::move(mesh);
    partPoses_.clear();
    ownMesh_ = false;
    // Keeps Resolve() from replacing the given mesh, even a null one, with the library's.
    resolved_ = true;
}

Mesh& MeshRenderer::mesh() {
    Resolve();
    if (!ownMesh_) {
        auto own = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        own->SetName(own->name() + " (Instance)");
        mesh_ = std::move(own);
        ownMesh_ = true;
    }
    return *mesh_;
}

void MeshRenderer::Describe(Fields& f) {
    Renderer::Describe(f);
    f("mesh", shape_);
    if (f.loading()) {
        mesh_.reset();
        partPoses_.clear();
        ownMesh_ = false;
        resolved_ = false;
    }
}

}  // namespace trio
