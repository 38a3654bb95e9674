// ObjectPooler: a pool of copies of one template object, for the small things
// shown and hidden often (speech bubbles, door-pad glows, tap targets).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

// When created it makes pooledAmount copies of pooledObject under a container
// named after the template with "Pool" appended (or under its own object),
// each keeping the template's local placement; every copy wakes at once and
// rests hidden. A user enables the object it takes; disabling it returns it
// to the pool.
class ObjectPooler : public Component {
  public:
    Ref<GameObject> pooledObject;
    int pooledAmount = 5;
    bool willGrow = true;
    bool createContainer = true;
    Ref<GameObject> container;
    std::vector<Ref<GameObject>> pooledObjects;

    void Awake() override;
    void Describe(Fields& f) override;

    // The first copy that is not active; when all are, a new one if the pool
    // may grow, else none. Nothing without a template.
    GameObject* GetPooledObject();

  private:
    GameObject* MakeCopy();
};

}  // namespace trio
