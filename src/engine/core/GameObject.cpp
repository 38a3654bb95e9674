/*
 * Implements the nodes of the object tree: who is whose child, which objects are active, and where
 * they stand in the world. Local position, rotation and scale are the stored truth; the world
 * matrix and rotation are caches derived from them. A transform change marks the object and its
 * subtree dirty, and the next read of a world value rebuilds the caches up the parent chain.
 * Activity works the other way round: a change is pushed down the subtree at once, and the engine
 * is then told about the object where it began.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace trio {

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Current().NewObject(std::move(name), parent);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

// The raw reference is taken before the move, because the pointer is null afterwards. The owner is
// set and the component stored before the engine hears of it, so the engine meets a component that
// already knows its object.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    engine_->ComponentAttached(c);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    Attach(std::move(component));
    return c;
}

// Under an inactive parent only activeSelf_ changes: activeInHierarchy_ stays false, so the engine
// is told nothing. When the result does flip, the flags of the whole subtree are settled before
// the engine is called.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool wasActive = activeInHierarchy_;
    UpdateActiveInHierarchy(parentActive);
    if (wasActive == activeInHierarchy_) return;
    if (activeInHierarchy_)
        engine_->ObjectActivated(*this);
    else
        engine_->ObjectDeactivated(*this);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (GameObject* child : children_) child->UpdateActiveInHierarchy(activeInHierarchy_);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// An object not found among its siblings gives 0, the same answer as for the first one.
int GameObject::GetSiblingIndex() const {
    const std::vector<GameObject*>& siblings = parent_ ? parent_->children_ : engine_->roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

// The index counts positions after the object has been taken out: moving A to 1 in [A, B, C] gives
// [B, A, C]. A negative index means first; among a parent's children, one past the end means last.
void GameObject::SetSiblingIndex(int index) {
    if (!parent_) {
        engine_->RemoveRoot(*this);
        engine_->InsertRoot(*this, static_cast<size_t>(std::max(index, 0)));
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    size_t at = std::min(static_cast<size_t>(std::max(index, 0)), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// An object counts as a child of itself, which is why SetParent also refuses to make an object its
// own parent.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle

    // World values must be read before the relinking below, since they depend on the old parent
    // chain.
    glm::vec3 worldPosition = position();
    glm::quat worldRotation = rotation();
    glm::vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy_;

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        engine_->RemoveRoot(*this);
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        engine_->InsertRoot(*this, engine_->roots().size());

    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPosition);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRotation);
            glm::vec3 parentScale = parent_->lossyScale();
            // Scale is divided out axis by axis: a world scale of 6 under a parent scale of 2
            // becomes 3. An axis on which the parent has no extent gets 0 instead of a division by
            // zero.
            localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : 0};
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values were kept, because the cached world matrix was built from
    // the old parent.
    MarkTransformDirty();

    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (wasActive != activeInHierarchy_) {
        if (activeInHierarchy_)
            engine_->ObjectActivated(*this);
        else
            engine_->ObjectDeactivated(*this);
    }
}

// Walks down from this object's children, one name per step: "Tiles/T4" finds child Tiles, then
// its child T4. The first child with a matching name is taken and there is no backtracking, so a
// later sibling of the same name is not searched.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (GameObject* child : current->children_)
            if (child->name_ == name) {
                next = child;
                break;
            }
        current = next;
    }
    // The walk is still at this object only when the path was empty, which counts as finding
    // nothing.
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
    return path;
}

// Transform.

void GameObject::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    ++engine_->layerEpoch_;
}

// RefreshWorld cleans the parents before the child, so a clean object never has a dirty ancestor.
// The stamps count every change, while movedListed_ keeps an object from being listed again as
// long as it is set.
void GameObject::MarkTransformDirty() const {
    ++transformStamp_;
    ++engine_->transformEpoch_;
    if (!movedListed_) {
        movedListed_ = true;
        engine_->moved_.emplace_back(const_cast<GameObject*>(this));
    }
    if (worldDirty_) {
        // A dirty object's subtree is dirty already; only the stamps move on.
        for (GameObject* child : children_) child->MarkTransformDirty();
        return;
    }
    worldDirty_ = true;
    for (GameObject* child : children_) child->MarkTransformDirty();
}

void GameObject::RefreshWorld() const {
    if (!worldDirty_) return;
    // Read right to left: a point is scaled, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Rotation is combined apart from the matrix, which also carries scale. Normalising keeps
        // rounding errors from piling up down the tree.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

void GameObject::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkTransformDirty();
}

void GameObject::SetLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    MarkTransformDirty();
}

void GameObject::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkTransformDirty();
}

void GameObject::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    localPosition_ = p;
    localRotation_ = glm::normalize(r);
    MarkTransformDirty();
}

glm::vec3 GameObject::localEulerAngles() const {
    return math::EulerAngles(localRotation_);
}

void GameObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(math::Euler(degrees));
}

const glm::mat4& GameObject::localToWorldMatrix() const {
    RefreshWorld();
    return world_;
}

// Inverted anew on each call, so keep the result when converting many points. It needs a nonzero
// scale on each axis, here and in the ancestors.
glm::mat4 GameObject::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 GameObject::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void GameObject::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat GameObject::rotation() const {
    RefreshWorld();
    return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left to get the local
// one.
void GameObject::SetRotation(const glm::quat& r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

// Sets both with a single walk over the subtree to mark it dirty.
void GameObject::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * r);
    else
        SetLocalPositionAndRotation(p, r);
}

glm::vec3 GameObject::eulerAngles() const {
    return math::EulerAngles(rotation());
}

void GameObject::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(math::Euler(degrees));
}

// Multiplies local scales per axis and ignores rotations between the levels.
glm::vec3 GameObject::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const GameObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
    return s;
}

glm::vec3 GameObject::right() const {
    return rotation() * math::kRight;
}
glm::vec3 GameObject::up() const {
    return rotation() * math::kUp;
}
glm::vec3 GameObject::forward() const {
    return rotation() * math::kForward;
}

glm::vec3 GameObject::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

// Applies rotation only, so length is kept; TransformVector applies scale as well.
glm::vec3 GameObject::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}

glm::vec3 GameObject::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

glm::vec3 GameObject::TransformVector(const glm::vec3& v) const {
    // The w of 0 leaves out translation, where TransformPoint uses 1 to include it.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}

glm::vec3 GameObject::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0));
}

void GameObject::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 direction = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(math::LookRotation(direction, worldUp));
}

// Multiplying on the left turns about the world axes, on the right about the object's own.
void GameObject::Rotate(const glm::vec3& degrees, bool worldSpace) {
    glm::quat turn = math::Euler(degrees);
    if (worldSpace)
        SetRotation(turn * rotation());
    else
        SetLocalRotation(localRotation_ * turn);
}

// A local delta follows the object's axes but not its scale: (0, 0, 1) moves one world unit even
// at scale 2.
void GameObject::Translate(const glm::vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

}  // namespace trio
