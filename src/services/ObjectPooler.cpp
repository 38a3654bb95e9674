#include "services/ObjectPooler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Template.h"

namespace trio {

void ObjectPooler::Awake() {
    if (!pooledObject) return;
    if (createContainer && !container)
        container = &GameObject::Create(pooledObject->name() + "Pool", &gameObject());
    for (int i = 0; i < pooledAmount; ++i) MakeCopy();
}

void ObjectPooler::Describe(Fields& f) {
    f("pooledObject", pooledObject);
    f("pooledAmount", pooledAmount);
    f("willGrow", willGrow);
    f("createContainer", createContainer);
    f("container", container);
    f("pooledObjects", pooledObjects);
}

GameObject* ObjectPooler::MakeCopy() {
    if (!pooledObject) return nullptr;
    GameObject* copy = nullptr;
    {
        // Each copy wakes now, even of a template that hid itself (as a
        // follower does when it wakes), and rests hidden until it is taken.
        Engine::Construction construction(gameObject().engine());
        copy = &Instantiate(*pooledObject, container ? container.get() : &gameObject());
        copy->SetActive(true);
    }
    copy->SetActive(false);
    pooledObjects.emplace_back(copy);
    return copy;
}

GameObject* ObjectPooler::GetPooledObject() {
    for (const Ref<GameObject>& object : pooledObjects)
        if (object && !object->activeSelf()) return object.get();
    return willGrow ? MakeCopy() : nullptr;
}

}  // namespace trio
