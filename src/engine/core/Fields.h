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
// Gradient, Ref<T>, kinds with a FieldCodec, raw Json, std::vector and
// std::array of these, and plain records with a Describe(Fields&) member.
//
// The description is also the schema of content: a field may say what it
// needs, checked as it is read and reported with the field's JSON pointer,
//
//     f("id", id).Required();
//     f("playerSpecificTile", playerSpecificTile).Range(0, 3);
//     f("collectionDelay", collectionDelay).Min(0, "seconds");
//
// a named enum takes only its names (or the numbers of its values), and a key
// that no field describes is a problem ("unknown field") in every record.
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

#include "engine/core/ContentProblem.h"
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

// Every name of an enum, for problems: "Stone, Wood, Snow, Laser".
template <NamedEnum E>
std::string EnumNameList() {
    std::string names;
    for (const auto& [v, n] : EnumNames<E>::entries) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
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

template <class T>
class FieldRule;

class Fields {
  public:
    // Reads fields from the object `source`, which stands at `pointer` of a
    // content file; each problem goes to `problems` under the pointer of its
    // field. Absent keys leave the field as it is. A source that is not an
    // object is a problem, and nothing is read from it.
    static Fields Loader(const Json& source, ContentProblems& problems, std::string pointer = {},
                         const RefResolver* refs = nullptr);
    // Writes fields into `target`, which becomes an object.
    static Fields Dumper(Json& target, const RefResolver* refs = nullptr);

    bool loading() const { return source_ != nullptr; }

    template <class T>
    FieldRule<T> operator()(std::string_view name, T& value);

    // Whether the source is an object to read from (always true when dumping).
    bool valid() const { return !loading() || source_->is_object(); }
    // Whether the source holds the key.
    bool Has(std::string_view name) const;
    // The source's value of a key read by hand (it counts as described); nullptr when absent or dumping.
    const Json* Raw(std::string_view name);
    // The JSON pointer of a field of this record.
    std::string At(std::string_view name) const { return PointerTo(pointer_, name); }
    const std::string& pointer() const { return pointer_; }
    // Where the problems go; only while loading.
    ContentProblems& problems() const { return *problems_; }
    // Each key of the source that no field described is a problem "unknown field".
    // Records read as fields of others do this themselves; a reader calls it on the
    // records it loads by hand, once they are described.
    void RefuseUnknownKeys();

  private:
    Fields() = default;

    template <class U>
    friend class FieldRule;

    void Error(const std::string& path, std::string what) { problems_->Add(path, std::move(what)); }
    bool ReadComponentRef(const Json& value, const std::string& path, GameObject*& object, size_t& index);
    Json WriteObjectRef(const GameObject& object, size_t index) const;

    template <class T>
    void Read(const Json& v, T& out, const std::string& path);
    template <class T>
    Json Write(const T& value) const;

    const Json* source_ = nullptr;
    Json* target_ = nullptr;
    const RefResolver* refs_ = nullptr;
    ContentProblems* problems_ = nullptr;
    std::string pointer_;
    std::set<std::string, std::less<>> described_;
};

// What a field needs, said after it is described; each rule is checked at
// once against the value read. Rules say nothing while dumping, and the range
// rules nothing about a field that is absent or could not be read (that
// problem is reported already). Ranges apply to numbers, to each number of a
// list and to each coordinate of a vector. A value out of range is still
// read: a reader leaves out whatever holds a problem (ContentProblems::Has).
template <class T>
class FieldRule {
  public:
    enum class State { Dumping, Absent, Failed, Read };

    FieldRule(Fields& fields, T& value, std::string_view name, State state)
        : fields_(fields), value_(value), name_(name), state_(state) {}

    // The next field of the record.
    template <class U>
    FieldRule<U> operator()(std::string_view name, U& value) {
        return fields_(name, value);
    }

    // Whether the field was written and read without a problem.
    bool read() const { return state_ == State::Read; }

    // The field must be written (a string: and not be empty): "missing", or "missing: why".
    FieldRule& Required(std::string_view why = {}) {
        bool missing = state_ == State::Absent;
        if constexpr (std::is_same_v<T, std::string>) missing = missing || (read() && value_.empty());
        if (missing)
            fields_.Error(fields_.At(name_), why.empty() ? "missing" : "missing: " + std::string(why));
        return *this;
    }
    // Within low..high: "5 is out of range (0 to 3)", or with the legend "(0 anyone, 1 to 3)".
    FieldRule& Range(double low, double high, std::string_view legend = {}) {
        return Check([=](double v) { return v >= low && v <= high; },
                     [=] {
                         return " (" +
                                (legend.empty() ? ShownNumber(low) + " to " + ShownNumber(high)
                                                : std::string(legend)) +
                                ")";
                     },
                     [=] { return "must lie between " + ShownNumber(low) + " and " + ShownNumber(high); });
    }
    // At least low: "-1 is out of range: it must be 0 or more seconds".
    FieldRule& Min(double low, std::string_view unit = {}) {
        auto must = [=] { return "must be " + ShownNumber(low) + " or more" + Unit(unit); };
        return Check([=](double v) { return v >= low; }, [=] { return ": it " + must(); }, must);
    }
    // Above low: "0 is out of range: it must be above 0".
    FieldRule& Above(double low, std::string_view unit = {}) {
        auto must = [=] { return "must be above " + ShownNumber(low) + Unit(unit); };
        return Check([=](double v) { return v > low; }, [=] { return ": it " + must(); }, must);
    }
    // Strictly between low and high: "200 is out of range: it must lie between 0 and 180 degrees".
    FieldRule& Between(double low, double high, std::string_view unit = {}) {
        auto must = [=] {
            return "must lie between " + ShownNumber(low) + " and " + ShownNumber(high) + Unit(unit);
        };
        return Check([=](double v) { return v > low && v < high; }, [=] { return ": it " + must(); }, must);
    }

  private:
    static std::string Unit(std::string_view unit) { return unit.empty() ? "" : " " + std::string(unit); }

    template <class Number>
    static std::string Shown(Number v) {
        if constexpr (std::is_integral_v<Number>)
            return std::to_string(v);
        else
            return ShownNumber(static_cast<double>(v));
    }

    // A number outside gives "V is out of range" + tail(); a vector outside
    // "(x, y, z) is out of range: each coordinate " + coordinates(). The texts
    // are made only for a value outside.
    template <class Test, class Tail, class Coordinates>
    FieldRule& Check(const Test& inside, const Tail& tail, const Coordinates& coordinates) {
        if (!read()) return *this;
        if constexpr (IsVector<T>::value) {
            for (size_t i = 0; i < value_.size(); ++i)
                if (!Within(value_[i], inside))
                    fields_.Error(PointerTo(fields_.At(name_), i), Why(value_[i], tail, coordinates));
        } else {
            if (!Within(value_, inside)) fields_.Error(fields_.At(name_), Why(value_, tail, coordinates));
        }
        return *this;
    }

    template <class Item, class Test>
    static bool Within(const Item& item, const Test& inside) {
        if constexpr (std::is_arithmetic_v<Item> && !std::is_same_v<Item, bool>) {
            return inside(static_cast<double>(item));
        } else {
            static_assert(
                requires { Item::length(); }, "FieldRule: ranges apply to numbers, lists and vectors");
            for (int i = 0; i < Item::length(); ++i)
                if (!inside(static_cast<double>(item[i]))) return false;
            return true;
        }
    }

    template <class Item, class Tail, class Coordinates>
    static std::string Why(const Item& item, const Tail& tail, const Coordinates& coordinates) {
        if constexpr (std::is_arithmetic_v<Item>) {
            return Shown(item) + " is out of range" + tail();
        } else {
            std::string point = "(";
            for (int i = 0; i < Item::length(); ++i) point += (i ? ", " : "") + Shown(item[i]);
            return point + ") is out of range: each coordinate " + coordinates();
        }
    }

    Fields& fields_;
    T& value_;
    std::string_view name_;
    State state_;
};

template <class T>
FieldRule<T> Fields::operator()(std::string_view name, T& value) {
    using State = typename FieldRule<T>::State;
    if (!loading()) {
        (*target_)[std::string(name)] = Write(value);
        return FieldRule<T>(*this, value, name, State::Dumping);
    }
    if (!valid()) return FieldRule<T>(*this, value, name, State::Failed);
    described_.insert(std::string(name));
    auto it = source_->find(name);
    if (it == source_->end()) return FieldRule<T>(*this, value, name, State::Absent);
    const size_t before = problems_->size();
    Read(*it, value, At(name));
    return FieldRule<T>(*this, value, name, problems_->size() == before ? State::Read : State::Failed);
}

// Reads a record from `source` at `pointer` of a content file, problems to
// `problems`, unknown keys among them. True when nothing was wrong.
template <Record T>
bool ReadRecord(const Json& source, T& record, ContentProblems& problems, std::string pointer = {}) {
    const size_t before = problems.size();
    Fields f = Fields::Loader(source, problems, std::move(pointer));
    if (f.valid()) {
        record.Describe(f);
        f.RefuseUnknownKeys();
    }
    return problems.size() == before;
}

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
// Reads a number into a float or double; a number beyond it is a problem at path.
template <std::floating_point F>
bool ReadNumber(const Json& v, F& out, const std::string& path, ContentProblems& problems) {
    const double d = v.get<double>();
    using Limits = std::numeric_limits<F>;
    if (d < -static_cast<double>(Limits::max()) || d > static_cast<double>(Limits::max())) {
        problems.Add(path, ShownNumber(d) + " is out of range (" +
                               ShownNumber(-static_cast<double>(Limits::max())) + " to " +
                               ShownNumber(static_cast<double>(Limits::max())) + ")");
        return false;
    }
    out = static_cast<F>(d);
    return true;
}
}  // namespace fields

template <class T>
void Fields::Read(const Json& v, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean())
            out = v.get<bool>();
        else if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1))
            out = v.get<int64_t>() == 1;
        else
            Error(path, "expected true or false, found " + ShownValue(v));
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            // A name, or the number of a named value.
            T value{};
            bool named = v.is_string() && EnumFromName(v.get<std::string>(), value);
            if (!named && v.is_number_integer()) {
                value = static_cast<T>(v.get<int64_t>());
                named = !EnumName(value).empty() && static_cast<int64_t>(value) == v.get<int64_t>();
            }
            if (named)
                out = value;
            else if (v.is_string() || v.is_number_integer())
                Error(path, "unknown " + ShownValue(v) + " (one of " + EnumNameList<T>() + ")");
            else
                Error(path, "expected one of " + EnumNameList<T>() + ", found " + ShownValue(v));
        } else if (v.is_number_integer()) {
            out = static_cast<T>(v.get<int64_t>());
        } else {
            Error(path, "expected a whole number, found " + ShownValue(v));
        }
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.is_number_integer()) {
            Error(path, "expected a whole number, found " + ShownValue(v));
            return;
        }
        using Limits = std::numeric_limits<T>;
        bool fits = false;
        if (v.is_number_unsigned())
            fits = v.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
        else if (const int64_t n = v.get<int64_t>(); n < 0)
            fits = std::is_signed_v<T> && n >= static_cast<int64_t>(Limits::min());
        else
            fits = static_cast<uint64_t>(n) <= static_cast<uint64_t>(Limits::max());
        if (fits)
            out = v.get<T>();
        else
            Error(path, v.dump() + " is out of range (" + std::to_string(Limits::min()) + " to " +
                            std::to_string(Limits::max()) + ")");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number())
            fields::ReadNumber(v, out, path, *problems_);
        else
            Error(path, "expected a number, found " + ShownValue(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string())
            out = v.get<std::string>();
        else
            Error(path, "expected a string, found " + ShownValue(v));
    } else if constexpr (std::is_same_v<T, Json>) {
        out = v;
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
            const Json& item = v[static_cast<size_t>(i)];
            if (!item.is_number()) {
                Error(path, "expected an array of " + std::to_string(n) + " numbers");
                return;
            }
            if (!fields::ReadNumber(item, result[i], PointerTo(path, static_cast<size_t>(i)), *problems_))
                return;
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
            Error(path, "expected an array, found " + ShownValue(v));
            return;
        }
        T result(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                // std::vector<bool> hands out proxies, not references: read into a plain bool.
                bool item = result[i];
                Read(v[i], item, PointerTo(path, i));
                result[i] = item;
            } else {
                Read(v[i], result[i], PointerTo(path, i));
            }
        }
        out = std::move(result);
    } else if constexpr (IsArray<T>::value) {
        if (!v.is_array() || v.size() != out.size()) {
            Error(path, "expected an array of " + std::to_string(out.size()));
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) Read(v[i], out[i], PointerTo(path, i));
    } else if constexpr (Record<T>) {
        Fields nested = Loader(v, *problems_, path, refs_);
        if (!nested.valid()) return;
        out.Describe(nested);
        nested.RefuseUnknownKeys();
    } else {
        static_assert(sizeof(T) == 0, "Fields: this field type is not supported");
    }
}

template <class T>
Json Fields::Write(const T& value) const {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, Json>) {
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
// problem in errors as "/pointer: what", unknown keys among them).
bool LoadFields(Component& component, const Json& source, const RefResolver& refs,
                std::vector<std::string>& errors);
// The component's fields as a JSON object.
Json DumpFields(Component& component, const RefResolver& refs);

}  // namespace trio
