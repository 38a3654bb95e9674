// The registry of component types: a factory for every type that has been added
// to an object (so template copies can make one), and the names content uses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace trio {

class Component;

class ComponentTypes {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Makes T known by its C++ type (done by AddComponent).
    template <class T>
    static void Known() {
        if constexpr (std::is_default_constructible_v<T>) {
            static const bool once = (AddFactory(typeid(T), [] { return std::make_unique<T>(); }), true);
            (void)once;
        }
    }
    // Names T for content and dumps ("Waypoint").
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_default_constructible_v<T>,
                      "content can only create default-constructible components");
        Known<T>();
        AddName(typeid(T), std::move(name));
    }

    // A new component of the named type; nullptr when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    // A new component of the same type as `like`; nullptr when it cannot be made.
    static std::unique_ptr<Component> CreateLike(const Component& like);
    // The registered name of a component's type, else its C++ name.
    static std::string NameOf(const Component& component);

  private:
    static void AddFactory(std::type_index type, Factory factory);
    static void AddName(std::type_index type, std::string name);
};

}  // namespace trio
