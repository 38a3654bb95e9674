// Fields: a component describes its designer-set fields once,
//
//     void Waypoint::Describe(Fields& f) {
//         f("tileOption", tileOption);
//         f("linkedWaypoint", linkedWaypoint);   // Ref<Waypoint>
//     }
//
// and the one description loads them from JSON, dumps them to JSON and copies
// them between template and copy. Supported: bool, whole and real numbers,
// strings, enums (by name when EnumNames<E> is given, else by value), glm
// vectors, quaternions (as Euler degrees or x, y, z, w), Color, AnimationCurve,
// Gradient, Ref<T>, kinds with a FieldCodec, std::vector and std::array of
// these, and plain records with a Describe(Fields&) member.
#pragma once

#include <array>
#include <concepts>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace trio {

using Json = nlohmann::json;

// Names for an enum's values, for content and dumps. Specialise per enum:
//   template <> struct EnumNames<TileType> {
//       static constexpr std::pair<TileType, std::string_view> entries[] = {{TileType::Generic, "Generic"},
//       ...};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::entries;
};

template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::entries)
        if (v == value) return name;
    return {};
}

template <NamedEnum E>
bool EnumFromName(std::string_view name, E& out) {
    for (const auto& [v, n] : EnumNames<E>::entries)
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

// How references are written and read: by path in content and dumps, by place
// in the tree for template copies.
class RefResolver {
  public:
    virtual ~RefResolver() = default;
    virtual Json Write(const GameObject& target) const = 0;
    // The object a written reference names; nullptr (with an error) when it names none.
    virtual GameObject* Read(const Json& value, std::string& error) const = 0;
};

// References as paths of object names from a root ("Level/Tiles/T4").
class PathResolver : public RefResolver {
  public:
    explicit PathResolver(const Engine& engine) : engine_(engine) {}
    Json Write(const GameObject& target) const override;
    GameObject* Read(const Json& value, std::string& error) const override;

  private:
    const Engine& engine_;
};

template <class T>
concept Record = requires(T& t, Fields& f) {
    t.Describe(f);
};

// A value kind of a module's own (a named resource, say) joins by specialising
//   template <> struct FieldCodec<MyHandle> {
//       static Json Write(const MyHandle& value);
//       static bool Read(const Json& v, MyHandle& out, std::string& error);  // false: error says why
//   };
template <class T>
struct FieldCodec {};

template <class T>
concept CodedField = requires(const Json& v, T& out, std::string& error) {
    { FieldCodec<T>::Read(v, out, error) } -> std::same_as<bool>;
    { FieldCodec<T>::Write(out) } -> std::convertible_to<Json>;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

class Fields {
  public:
    // Reads fields from an object of `source`; absent keys leave the field as it is.
    static Fields Loader(const Json& source, const RefResolver* refs = nullptr);
    // Writes fields into `target`, which becomes an object.
    static Fields Dumper(Json& target, const RefResolver* refs = nullptr);

    bool loading() const { return source_ != nullptr; }

    template <class T>
    Fields& operator()(std::string_view name, T& value) {
        if (loading()) {
            described_.insert(std::string(name));
            auto it = source_->find(name);
            if (it != source_->end()) Read(*it, value, std::string(path_) + "/" + std::string(name));
        } else {
            (*target_)[std::string(name)] = Write(value);
        }
        return *this;
    }

    // Problems met while loading, each "/path/of/field: what was wrong".
    const std::vector<std::string>& errors() const { return *errors_; }
    bool ok() const { return errors_->empty(); }
    // Keys of the source that no field described.
    std::vector<std::string> UnknownKeys() const;

  private:
    Fields() : errors_(&ownErrors_) {}

    void Error(const std::string& path, const std::string& what) { errors_->push_back(path + ": " + what); }
    bool ReadComponentRef(const Json& value, const std::string& path, GameObject*& object, size_t& index);
    Json WriteObjectRef(const GameObject& object, size_t index) const;

    template <class T>
    void Read(const Json& v, T& out, const std::string& path);
    template <class T>
    Json Write(const T& value) const;

    const Json* source_ = nullptr;
    Json* target_ = nullptr;
    const RefResolver* refs_ = nullptr;
    std::string path_;
    std::set<std::string, std::less<>> described_;
    std::vector<std::string> ownErrors_;
    std::vector<std::string>* errors_;
};

// Helpers for the value kinds that are not templates.
namespace fields {
bool ReadQuat(const Json& v, glm::quat& out);
Json WriteQuat(const glm::quat& q);
bool ReadColor(const Json& v, Color& out);
Json WriteColor(const Color& c);
bool ReadCurve(const Json& v, AnimationCurve& out, std::string& error);
Json WriteCurve(const AnimationCurve& c);
bool ReadGradient(const Json& v, Gradient& out, std::string& error);
Json WriteGradient(const Gradient& g);
std::string TypeName(const Json& v);
}  // namespace fields

template <class T>
void Fields::Read(const Json& v, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean())
            out = v.get<bool>();
        else if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1))
            out = v.get<int64_t>() == 1;
        else
            Error(path, "expected true or false, found " + fields::TypeName(v));
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            if (v.is_string()) {
                if (!EnumFromName(v.get<std::string>(), out))
                    Error(path, "unknown \"" + v.get<std::string>() + "\"");
                return;
            }
        }
        if (v.is_number_integer())
            out = static_cast<T>(v.get<int64_t>());
        else
            Error(path, "expected a name or a number, found " + fields::TypeName(v));
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_integer()) {
            int64_t n = v.get<int64_t>();
            if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                n > static_cast<int64_t>(std::numeric_limits<T>::max()))
                Error(path, "number out of range");
            else
                out = static_cast<T>(n);
        } else {
            Error(path, "expected a whole number, found " + fields::TypeName(v));
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number())
            out = v.get<T>();
        else
            Error(path, "expected a number, found " + fields::TypeName(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string())
            out = v.get<std::string>();
        else
            Error(path, "expected a string, found " + fields::TypeName(v));
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        if (!fields::ReadQuat(v, out))
            Error(path, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!fields::ReadColor(v, out)) Error(path, "expected a colour \"#RRGGBB[AA]\" or [r, g, b(, a)]");
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        std::string error;
        if (!fields::ReadCurve(v, out, error)) Error(path, error);
    } else if constexpr (std::is_same_v<T, Gradient>) {
        std::string error;
        if (!fields::ReadGradient(v, out, error)) Error(path, error);
    } else if constexpr (CodedField<T>) {
        std::string error;
        if (!FieldCodec<T>::Read(v, out, error)) Error(path, error);
    } else if constexpr (requires {
                             typename T::value_type;
                             T::length();
                         }) {
        // glm vectors.
        constexpr int n = T::length();
        if (!v.is_array() || static_cast<int>(v.size()) != n) {
            Error(path, "expected an array of " + std::to_string(n) + " numbers");
            return;
        }
        T result = out;
        for (int i = 0; i < n; ++i) {
            if (!v[static_cast<size_t>(i)].is_number()) {
                Error(path, "expected an array of " + std::to_string(n) + " numbers");
                return;
            }
            result[i] = v[static_cast<size_t>(i)].template get<typename T::value_type>();
        }
        out = result;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::element_type;
        if (v.is_null()) {
            out = T();
            return;
        }
        GameObject* object = nullptr;
        size_t index = 0;
        if (!ReadComponentRef(v, path, object, index)) return;
        if constexpr (std::is_same_v<Target, GameObject>) {
            out = T(object);
        } else {
            auto found = object->GetComponents<Target>();
            if (index >= found.size())
                Error(path, "\"" + object->Path() + "\" has no such component");
            else
                out = T(found[index]);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) {
            Error(path, "expected an array, found " + fields::TypeName(v));
            return;
        }
        T result(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                // std::vector<bool> hands out proxies, not references: read into a plain bool.
                bool item = result[i];
                Read(v[i], item, path + "/" + std::to_string(i));
                result[i] = item;
            } else {
                Read(v[i], result[i], path + "/" + std::to_string(i));
            }
        }
        out = std::move(result);
    } else if constexpr (IsArray<T>::value) {
        if (!v.is_array() || v.size() != out.size()) {
            Error(path, "expected an array of " + std::to_string(out.size()));
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) Read(v[i], out[i], path + "/" + std::to_string(i));
    } else if constexpr (Record<T>) {
        if (!v.is_object()) {
            Error(path, "expected an object, found " + fields::TypeName(v));
            return;
        }
        Fields nested;
        nested.source_ = &v;
        nested.refs_ = refs_;
        nested.path_ = path;
        nested.errors_ = errors_;
        out.Describe(nested);
        for (const std::string& key : nested.UnknownKeys()) Error(path + "/" + key, "unknown field");
    } else {
        static_assert(sizeof(T) == 0, "Fields: this field type is not supported");
    }
}

template <class T>
Json Fields::Write(const T& value) const {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            std::string_view name = EnumName(value);
            if (!name.empty()) return std::string(name);
        }
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return fields::WriteQuat(value);
    } else if constexpr (std::is_same_v<T, Color>) {
        return fields::WriteColor(value);
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        return fields::WriteCurve(value);
    } else if constexpr (std::is_same_v<T, Gradient>) {
        return fields::WriteGradient(value);
    } else if constexpr (CodedField<T>) {
        return FieldCodec<T>::Write(value);
    } else if constexpr (requires {
                             typename T::value_type;
                             T::length();
                         }) {
        Json out = Json::array();
        for (int i = 0; i < T::length(); ++i) out.push_back(value[i]);
        return out;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::element_type;
        auto* target = value.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<Target, GameObject>) {
            return WriteObjectRef(*target, 0);
        } else {
            GameObject& object = target->gameObject();
            auto same = object.GetComponents<Target>();
            size_t index = 0;
            while (index < same.size() && same[index] != target) ++index;
            return WriteObjectRef(object, index);
        }
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(Write(item));
        return out;
    } else if constexpr (Record<T>) {
        Json out = Json::object();
        Fields nested;
        nested.target_ = &out;
        nested.refs_ = refs_;
        // Describe is not const; dumping only reads.
        const_cast<T&>(value).Describe(nested);
        return out;
    } else {
        static_assert(sizeof(T) == 0, "Fields: this field type is not supported");
    }
}

// Loads a component's fields from JSON; false when anything was wrong (each
// problem in errors, unknown keys among them).
bool LoadFields(Component& component, const Json& source, const RefResolver& refs,
                std::vector<std::string>& errors);
// The component's fields as a JSON object.
Json DumpFields(Component& component, const RefResolver& refs);

}  // namespace trio
