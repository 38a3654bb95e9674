/*
 * Copies object trees and builds registered ones by name. Instantiate flattens the original into a
 * list, creates the bare objects in that order, adds their components and finally carries the
 * fields over through JSON. An object's position in the list is also its copy's position in
 * copies, which is how CopyResolver redirects references inside the tree. Prefabs is separate: a
 * table of builder functions called by name.
 */
#include "engine/scene/Template.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace trio {

namespace {

// Inside the tree a reference is its place in the copy order; outside, the
// target's id.
class CopyResolver : public RefResolver {
  public:
    // Keeps references to the caller's containers, so both must outlive the resolver.
    CopyResolver(const std::unordered_map<const GameObject*, size_t>& places,
                 const std::vector<GameObject*>& copies)
        : places_(places), copies_(copies) {}

    Json Write(const GameObject& target) const override {
        auto it = places_.find(&target);
        if (it != places_.end()) return Json{{"place", it->second}};
        return Json{{"slot", target.id().slot}, {"generation", target.id().generation}};
    }

    GameObject* Read(const Json& value, std::string& error) const override {
        if (value.contains("place")) return copies_.at(value["place"].get<size_t>());
        ObjectId id{value["slot"].get<uint32_t>(), value["generation"].get<uint32_t>()};
        // The target is looked up again by id; a null result, also from an object that is not a
        // GameObject, becomes an error text for the caller.
        auto* object = dynamic_cast<GameObject*>(ObjectTable::Get(id));
        if (!object) error = "the referenced object no longer exists";
        return object;
    }

  private:
    const std::unordered_map<const GameObject*, size_t>& places_;
    const std::vector<GameObject*>& copies_;
};

void Flatten(const GameObject& object, std::vector<const GameObject*>& out) {
    // Parents come before their children: a root A with children B and D, and C under B, gives A,
    // B, C, D at places 0 to 3.
    out.push_back(&object);
    for (const GameObject* child : object.children()) Flatten(*child, out);
}

}  // namespace

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    Engine& engine = original.engine();
    Engine::Construction construction(engine);

    std::vector<const GameObject*> originals;
    Flatten(original, originals);
    std::unordered_map<const GameObject*, size_t> places;
    for (size_t i = 0; i < originals.size(); ++i) places[originals[i]] = i;

    // The objects first, so that every reference inside the tree has its copy.
    std::vector<GameObject*> copies;
    for (const GameObject* source : originals) {
        // Only the root takes the parent argument; its own parent is not in places, so at() would
        // throw. For the rest the parent's copy already exists, because Flatten lists parents
        // first.
        GameObject* copyParent = source == &original ? parent : copies[places.at(source->parent())];
        GameObject& copy = GameObject::Create(source->name(), copyParent);
        copy.SetTag(source->tag());
        copy.SetLayer(source->layer());
        copy.SetLocalPositionAndRotation(source->localPosition(), source->localRotation());
        copy.SetLocalScale(source->localScale());
        copy.SetActive(source->activeSelf());
        copies.push_back(&copy);
    }

    // Then every component, and only then their fields: a reference may name a
    // component further down the tree.
    std::vector<std::pair<const Component*, Component*>> made;
    for (size_t i = 0; i < originals.size(); ++i) {
        for (const auto& component : originals[i]->components()) {
            std::unique_ptr<Component> fresh = ComponentTypes::CreateLike(*component);
            if (!fresh) {
                Log::Line("Instantiate: " + ComponentTypes::NameOf(*component) + " on " +
                          originals[i]->Path() + " cannot be copied");
                // Nothing enters made, so the field pass skips this component as well.
                continue;
            }
            Component& copy = copies[i]->AddComponent(std::move(fresh));
            copy.SetEnabled(component->enabled());
            made.emplace_back(component.get(), &copy);
        }
    }
    CopyResolver resolver(places, copies);
    for (auto [source, copy] : made) {
        std::vector<std::string> errors;
        // Writes and reads with the same resolver, so a place written for an original is read back
        // as its copy. Errors are collected and logged, and the remaining components still get
        // their fields.
        LoadFields(*copy, DumpFields(const_cast<Component&>(*source), resolver), resolver, errors);
        for (const std::string& e : errors)
            Log::Line("Instantiate: " + ComponentTypes::NameOf(*copy) + " on " + copy->gameObject().Path() +
                      e);
    }
    return *copies.front();
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
    GameObject& copy = Instantiate(original, parent);
    // Overrides the local pose taken from the original, after the call above has closed its own
    // construction.
    copy.SetPositionAndRotation(position, rotation);
    return copy;
}

std::map<std::string, Prefabs::Builder>& Prefabs::builders() {
    static std::map<std::string, Builder> all;
    return all;
}

void Prefabs::Register(const std::string& name, Builder builder) {
    // A second registration under the same name replaces the first.
    builders()[name] = std::move(builder);
}

bool Prefabs::Has(const std::string& name) {
    return builders().contains(name);
}

GameObject* Prefabs::Build(const std::string& name, GameObject* parent) {
    auto it = builders().find(name);
    if (it == builders().end()) {
        Log::Line("Unknown prefab '" + name + "'");
        return nullptr;
    }
    return &it->second(parent);
}

}  // namespace trio
