/*
 * Keeps one set of tables for the whole program: C++ type to factory, type to content name, and
 * content name back to type. Creating by name takes two lookups, name to type and then type to
 * factory, while copying a component's type starts from its runtime type.
 */
#include "engine/core/ComponentTypes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/core/Component.h"

namespace trio {

namespace {

struct Registry {
    std::unordered_map<std::type_index, ComponentTypes::Factory> factories;
    std::unordered_map<std::type_index, std::string> names;
    std::map<std::string, std::type_index, std::less<>> byName;
};

// Built on first use, so a type registered during static initialisation finds the tables ready.
Registry& registry() {
    static Registry r;
    return r;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : mangled;
    // The demangler allocates with malloc, so its text is released with free once copied; free
    // accepts the null that a failure leaves.
    std::free(text);
    // Drop the namespace: "trio::Waypoint" reads as "Waypoint".
    if (auto colon = out.rfind("::"); colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

}  // namespace

// emplace keeps the first factory of a type and ignores later ones.
void ComponentTypes::AddFactory(std::type_index type, Factory factory) {
    registry().factories.emplace(type, std::move(factory));
}

void ComponentTypes::AddName(std::type_index type, std::string name) {
    Registry& r = registry();
    // Copied here because the next line moves the name away. A type named twice shows its later
    // name, though the earlier one still finds it; a name given to two types finds the later type.
    r.names[type] = name;
    r.byName.insert_or_assign(std::move(name), type);
}

std::unique_ptr<Component> ComponentTypes::Create(std::string_view name) {
    Registry& r = registry();
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    auto factory = r.factories.find(it->second);
    return factory == r.factories.end() ? nullptr : factory->second();
}

// Component has virtual methods, so typeid of the reference gives the derived type.
std::unique_ptr<Component> ComponentTypes::CreateLike(const Component& like) {
    auto factory = registry().factories.find(typeid(like));
    return factory == registry().factories.end() ? nullptr : factory->second();
}

std::string ComponentTypes::NameOf(const Component& component) {
    Registry& r = registry();
    auto it = r.names.find(typeid(component));
    return it != r.names.end() ? it->second : Demangle(typeid(component).name());
}

}  // namespace trio
