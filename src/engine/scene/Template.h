// Templates: copies of an object tree with its components and their described
// fields. References inside the tree point at the copies; references outside it
// keep their targets. Prefabs, object pools and interface templates use it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trio {

class GameObject;

// A copy of original (with its subtree) under parent, keeping the original's
// local pose. Components that cannot be made by type are left out with a log line.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
// A copy placed at a world pose.
GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);

// Named builders of object trees ("Player", "TapMarker"), for the content
// builders and anything that makes the same kind of object many times.
class Prefabs {
  public:
    using Builder = std::function<GameObject&(GameObject* parent)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // A new tree from the named builder; nullptr for an unknown name.
    static GameObject* Build(const std::string& name, GameObject* parent = nullptr);

  private:
    static std::map<std::string, Builder>& builders();
};

}  // namespace trio
