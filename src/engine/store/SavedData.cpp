// The save file's records: to and from the formatter's object graph, and to and from JSON.
#include "engine/store/SavedData.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <memory>

#include "engine/store/FloatText.h"
#include "engine/store/NrbfReader.h"
#include "engine/store/NrbfWriter.h"

namespace trio {

namespace {

using nrbf::ArrayObject;
using nrbf::ClassInfo;
using nrbf::ClassObject;
using nrbf::FlatObject;
using nrbf::Graph;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

// GraphBuilder builds full list names from this prefix, while GraphMapper compares only the
// prefix, so a list is recognised whatever library its name carries.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// For example, element "SavedLevelData" and library "Lib" give the prefix followed by
// "SavedLevelData, Lib]]".
std::string ListName(std::string_view element, std::string_view library) {
    return std::string(kListPrefix) + std::string(element) + ", " + std::string(library) + "]]";
}

// A list's capacity after n additions to an empty list: none, then 4, doubling when full.
std::size_t Capacity(std::size_t n) {
    // The zero case needs its own branch, since bit_ceil(0) is 1 and the minimum would turn that
    // into 4. Otherwise 3 gives 4, 5 gives 8 and 8 stays 8.
    return n == 0 ? 0 : std::max<std::size_t>(4, std::bit_ceil(n));
}

// Splits the pairs into two parallel vectors, so index i names and types the same member. The
// order given here is also the order in which a ClassObject of this class must list its values.
std::shared_ptr<const ClassInfo> Info(std::string name, std::string library,
                                      std::vector<std::pair<std::string, TypeInfo>> members) {
    auto info = std::make_shared<ClassInfo>();
    info->name = std::move(name);
    info->library = std::move(library);
    for (auto& [member, type] : members) {
        info->memberNames.push_back(std::move(member));
        info->memberTypes.push_back(std::move(type));
    }
    return info;
}

// Turns one SavedData into a graph, from the leaves up: Add returns the id by which an object is
// referred to, so whatever an object points at has to be added before it. A builder serves for one
// Build, which moves the graph out.
class GraphBuilder {
  public:
    explicit GraphBuilder(std::string_view library) : library_(library) {
        std::string worldList = ListName("SavedWorldData", library_);
        std::string levelList = ListName("SavedLevelData", library_);
        // The member order has to match the values Build lists for the root: list, last level,
        // last world, time. Swapping the two Int32 members on one side only would still be well
        // typed and would exchange their values without an error.
        saved_ = Info("SavedData", library_,
                      {{"WorldList", TypeInfo::SystemClass(worldList)},
                       {"LastLevelOpened", TypeInfo::Primitive(PrimitiveType::Int32)},
                       {"LastWorldOpened", TypeInfo::Primitive(PrimitiveType::Int32)},
                       {"TimePlayed", TypeInfo::Primitive(PrimitiveType::Single)}});
        world_ = Info("SavedWorldData", library_, {{"LevelList", TypeInfo::SystemClass(levelList)}});
        // Level lists its six values in this same order.
        level_ = Info("SavedLevelData", library_,
                      {{"complete", TypeInfo::Primitive(PrimitiveType::Boolean)},
                       {"checkpointReached", TypeInfo::Primitive(PrimitiveType::Int32)},
                       {"collectablesFound", TypeInfo::PrimitiveArray(PrimitiveType::Boolean)},
                       {"bestTime", TypeInfo::PrimitiveArray(PrimitiveType::Single)},
                       {"bestMoveCount", TypeInfo::PrimitiveArray(PrimitiveType::Int32)},
                       {"undoCount", TypeInfo::PrimitiveArray(PrimitiveType::Int32)}});
        // The list names are the same strings used as member types above, so a member's declared
        // type and the class of the object it refers to agree.
        worldList_ = ListInfo(worldList, "SavedWorldData[]");
        levelList_ = ListInfo(levelList, "SavedLevelData[]");
    }

    // Each world's levels come first, then its level list, then the world; the world list and the
    // root are added last.
    Graph Build(const SavedData& data) {
        std::vector<Value> worlds;
        worlds.reserve(data.WorldList.size());
        for (const std::optional<SavedWorldData>& world : data.WorldList) {
            if (!world) {
                // A missing world still takes a slot, so the worlds after it keep their index.
                worlds.push_back(Value::Null());
                continue;
            }
            std::vector<Value> levels;
            levels.reserve(world->LevelList.size());
            for (const std::optional<SavedLevelData>& level : world->LevelList)
                levels.push_back(level ? Value::Object(Level(*level)) : Value::Null());
            // emptyLevels_ is passed for every world, so all worlds without levels refer to one
            // empty items array.
            std::uint32_t list = List(levelList_, "SavedLevelData", levels, emptyLevels_);
            worlds.push_back(Value::Object(graph_.Add(ClassObject{world_, {Value::Object(list)}})));
        }
        std::uint32_t list = List(worldList_, "SavedWorldData", worlds, emptyWorlds_);
        graph_.root =
            graph_.Add(ClassObject{saved_,
                                   {Value::Object(list), Value::Int32(data.LastLevelOpened),
                                    Value::Int32(data.LastWorldOpened), Value::Single(data.TimePlayed)}});
        // Leaves graph_ moved from, while emptyWorlds_ and emptyLevels_ may still hold ids of the
        // graph that left. This is why a second Build on the same builder would not work.
        return std::move(graph_);
    }

  private:
    // The list class itself has an empty library name; only its items array is tied to library_.
    // List fills the three members in this order.
    std::shared_ptr<const ClassInfo> ListInfo(std::string name, std::string itemsClass) {
        return Info(std::move(name), "",
                    {{"_items", TypeInfo::Class(std::move(itemsClass), library_)},
                     {"_size", TypeInfo::Primitive(PrimitiveType::Int32)},
                     {"_version", TypeInfo::Primitive(PrimitiveType::Int32)}});
    }

    // Adds a list as two objects, the items array and then the list that refers to it, and returns
    // the id of the list. With 5 elements the array gets 8 slots, the last three null, and _size
    // is 5.
    std::uint32_t List(const std::shared_ptr<const ClassInfo>& info, const std::string& element,
                       const std::vector<Value>& elements, std::optional<std::uint32_t>& empty) {
        std::uint32_t items = 0;
        // Only the items array is shared between empty lists; each call still adds a list object
        // of its own.
        if (elements.empty() && empty) {
            items = *empty;
        } else {
            ArrayObject array;
            array.element = TypeInfo::Class(element, library_);
            array.items = elements;
            // Fills the spare capacity with nulls. _size is what tells these from elements that
            // are themselves null.
            array.items.resize(Capacity(elements.size()), Value::Null());
            items = graph_.Add(std::move(array));
            // Remembers the first empty array of this element type for the calls that follow.
            if (elements.empty()) empty = items;
        }
        auto size = static_cast<std::int32_t>(elements.size());
        // _version gets the same number as _size, as in a list that was filled by one addition per
        // element and not changed since.
        return graph_.Add(ClassObject{info, {Value::Object(items), Value::Int32(size), Value::Int32(size)}});
    }

    // Keeps an absent array apart from an empty one: nullopt becomes a null reference, while an
    // empty vector becomes an array object of length 0. GraphMapper::Array makes the same
    // distinction when reading.
    template <class T, class Make>
    Value Array(const std::optional<std::vector<T>>& values, PrimitiveType type, Make make) {
        if (!values) return Value::Null();
        ArrayObject array;
        array.element = TypeInfo::Primitive(type);
        array.items.reserve(values->size());
        // Taking each element by value also suits std::vector<bool>, whose iterators yield proxies
        // instead of bool references.
        for (T v : *values) array.items.push_back(make(v));
        return Value::Object(graph_.Add(std::move(array)));
    }

    std::uint32_t Level(const SavedLevelData& level) {
        // The arrays are added before the level, because its values need their ids.
        Value found = Array(level.collectablesFound, PrimitiveType::Boolean, Value::Boolean);
        Value times = Array(level.bestTime, PrimitiveType::Single, Value::Single);
        Value moves = Array(level.bestMoveCount, PrimitiveType::Int32, Value::Int32);
        Value undos = Array(level.undoCount, PrimitiveType::Int32, Value::Int32);
        return graph_.Add(ClassObject{level_,
                                      {Value::Boolean(level.complete), Value::Int32(level.checkpointReached),
                                       found, times, moves, undos}});
    }

    std::string library_;
    std::shared_ptr<const ClassInfo> saved_, world_, level_, worldList_, levelList_;
    // The ids of the shared empty items arrays, one per element type; unset until List meets the
    // first empty list of that type.
    std::optional<std::uint32_t> emptyWorlds_, emptyLevels_;
    Graph graph_;
};

// Where a value sits in the graph ("SavedData.WorldList[0].LevelList[2]"), for
// messages: a chain of parts on the stack, written out only when a message is.
struct Path {
    // The parent is only pointed at and the name is only a view, so both must outlive this part.
    // The callers keep parents in locals of enclosing calls or in temporaries that last for the
    // whole call.
    const Path* parent = nullptr;
    std::string_view name;      // the root's name, or a member's (after a '.')
    std::ptrdiff_t index = -1;  // then "[index]" when not negative

    std::string Text() const {
        // The parents are written first, by recursion. A root "SavedData", a part "WorldList" with
        // index 0 and a part "LevelList" with index 2 give "SavedData.WorldList[0].LevelList[2]".
        std::string text = parent ? parent->Text() + "." : std::string();
        text += name;
        if (index >= 0) text += "[" + std::to_string(index) + "]";
        return text;
    }
};

// Reads the game's records out of a graph, naming the first thing that is not as expected.
class GraphMapper {
  public:
    // Keeps a reference, and the spans and pointers used below point into the same graph, so the
    // graph must outlive the mapper.
    explicit GraphMapper(const nrbf::FlatGraph& graph) : graph_(graph) {}

    // Map fills result.data as it goes, so a failure halfway leaves some records read. They are
    // cleared, so that a result with an error carries default data only.
    SavedDataResult Run() {
        SavedDataResult result;
        if (!Map(result.data)) {
            result.data = {};
            result.error = error_;
        }
        return result;
    }

  private:
    using Kind = nrbf::FlatObject::Kind;

    bool Map(SavedData& out) {
        Value root = Value::Object(graph_.root);
        // The path is "the root" while the class is still unchecked; once Named has accepted it,
        // later messages start from "SavedData".
        const FlatObject* saved = Named(root, "SavedData", Path{nullptr, "the root"}, root);
        const Path savedData{nullptr, "SavedData"};
        std::span<const Value> worlds;
        // The null test must come first, since the calls after it dereference saved. The order of
        // the calls also decides which fault is reported when there are several.
        if (!saved || !Int(*saved, root, savedData, "LastLevelOpened", out.LastLevelOpened) ||
            !Int(*saved, root, savedData, "LastWorldOpened", out.LastWorldOpened) ||
            !Single(*saved, root, savedData, "TimePlayed", out.TimePlayed) ||
            !List(*saved, root, savedData, "WorldList", "SavedWorldData", worlds))
            return false;
        out.WorldList.resize(worlds.size());
        for (std::size_t w = 0; w < worlds.size(); ++w) {
            // A null world stays the nullopt that resize put there, which keeps the indices of the
            // others.
            if (worlds[w].IsNull()) continue;
            const Path world{&savedData, "WorldList", static_cast<std::ptrdiff_t>(w)};
            std::span<const Value> levels;
            // Class cannot give null here, because List has already checked through Named that
            // each non-null element is a SavedWorldData object.
            if (!List(*Class(worlds[w]), worlds[w], world, "LevelList", "SavedLevelData", levels))
                return false;
            // The reference stays valid through the loop, as WorldList got its full size
            // beforehand. The levels are then read straight into their slots.
            std::vector<std::optional<SavedLevelData>>& list = out.WorldList[w].emplace().LevelList;
            list.resize(levels.size());
            for (std::size_t l = 0; l < levels.size(); ++l)
                if (!levels[l].IsNull() &&
                    !Level(levels[l], Path{&world, "LevelList", static_cast<std::ptrdiff_t>(l)},
                           list[l].emplace()))
                    return false;
        }
        return true;
    }

    // The class object value refers to.
    const FlatObject* Class(const Value& value) const { return graph_.Find(value, Kind::Class); }
    // For a class object, type is an index into classes; for an array it is an index into
    // elements. Call this only with an object found as Kind::Class.
    const ClassInfo& Layout(const FlatObject& object) const { return graph_.classes[object.type]; }

    // Records a fault at the byte offset of the object at refers to, or at offset 0 when it refers
    // to none. It returns false so that callers can fail in one statement.
    bool Fail(const Value& at, std::string what) {
        std::size_t offset =
            at.IsObject() && at.object() < graph_.objects.size() ? graph_.objects[at.object()].offset : 0;
        // The first fault wins; a later call leaves it in place.
        if (!error_) error_ = nrbf::Error{offset, std::move(what)};
        return false;
    }

    // The class object value refers to, when its class is called name. A fault is reported at the
    // object value refers to, or at the object holding it (at) for a null or a primitive.
    const FlatObject* Named(const Value& value, std::string_view name, const Path& where, const Value& at) {
        // Find gives no object for a null, a primitive or another kind of object, so all of these
        // end in the one message below. Only the class name is compared, not its library.
        const FlatObject* c = Class(value);
        if (c && Layout(*c).name == name) return c;
        Fail(value.IsObject() ? value : at,
             where.Text() + ": expected " + nrbf::WithArticle(name) + ", found " + Describe(value));
        return nullptr;
    }

    // Words a value for the "found" part of a message. The tests run from null and primitives to
    // classes and arrays, and whatever is left is called a string.
    std::string Describe(const Value& value) const {
        if (value.IsNull()) return "null";
        if (value.kind() == Value::Kind::Primitive)
            return nrbf::WithArticle(nrbf::PrimitiveName(value.primitive()));
        if (const FlatObject* c = Class(value)) return nrbf::WithArticle(Layout(*c).name);
        if (graph_.Find(value, Kind::Array)) return "an array";
        return "a string";
    }

    // The member called name, at its place in the object's class (-1: none), or nullptr.
    const Value* Member(const FlatObject& object, const Value& at, const Path& cls, std::string_view name,
                        int place) {
        // An object's values lie together in graph_.values from begin, in the order of its class's
        // members: with begin 10, place 2 is values[12]. The sign is tested before the cast, and
        // the count keeps the read inside this object's own values.
        const Value* v = place >= 0 && static_cast<std::uint32_t>(place) < object.count
                             ? &graph_.values[object.begin + static_cast<std::uint32_t>(place)]
                             : nullptr;
        if (!v) Fail(at, cls.Text() + ": expected a member " + std::string(name));
        return v;
    }
    // Looks the place up by name. A name the class lacks gives -1, which the other overload turns
    // into the fault.
    const Value* Member(const FlatObject& object, const Value& at, const Path& cls, std::string_view name) {
        return Member(object, at, cls, name, Layout(object).MemberIndex(name));
    }

    // Base of Int, Single and Bool. The type must match exactly, so an integer of another width is
    // refused, not converted. out is written only on success.
    bool Primitive(const FlatObject& object, const Value& at, const Path& cls, std::string_view name,
                   PrimitiveType type, Value& out, int place = kFind) {
        // kFind asks for a lookup by name. A place of -1 is not the same thing: it means the
        // lookup was done and found nothing, and it goes on to fail in Member.
        const Value* v =
            place == kFind ? Member(object, at, cls, name) : Member(object, at, cls, name, place);
        if (!v) return false;
        if (!v->IsPrimitive(type))
            return Fail(at, Path{&cls, name}.Text() + ": expected " +
                                nrbf::WithArticle(nrbf::PrimitiveName(type)) + ", found " + Describe(*v));
        out = *v;
        return true;
    }
    bool Int(const FlatObject& object, const Value& at, const Path& cls, std::string_view name,
             std::int32_t& out, int place = kFind) {
        Value v = Value::Null();
        if (!Primitive(object, at, cls, name, PrimitiveType::Int32, v, place)) return false;
        // The value is known to be an Int32 by now, so narrowing the wider result of AsSigned
        // loses nothing.
        out = static_cast<std::int32_t>(v.AsSigned());
        return true;
    }
    bool Single(const FlatObject& object, const Value& at, const Path& cls, std::string_view name,
                float& out) {
        Value v = Value::Null();
        if (!Primitive(object, at, cls, name, PrimitiveType::Single, v)) return false;
        out = static_cast<float>(v.AsReal());
        return true;
    }
    bool Bool(const FlatObject& object, const Value& at, const Path& cls, std::string_view name, bool& out,
              int place) {
        Value v = Value::Null();
        if (!Primitive(object, at, cls, name, PrimitiveType::Boolean, v, place)) return false;
        out = v.AsBool();
        return true;
    }

    // A generic list member: its first _size items, each of class element or null. A null list has none.
    bool List(const FlatObject& owner, const Value& at, const Path& cls, std::string_view member,
              std::string_view element, std::span<const Value>& out) {
        const Value* v = Member(owner, at, cls, member);
        if (!v) return false;
        // Cleared before the null test, so that a null list succeeds with no items. Reading
        // therefore does not tell a null list from an empty one, and GraphBuilder writes both as
        // an empty list.
        out = {};
        if (v->IsNull()) return true;
        const Path where{&cls, member};
        const FlatObject* list = Class(*v);
        // The element type within the list's name is not compared; the loop at the end checks the
        // class of each item instead.
        if (!list || !Layout(*list).name.starts_with(kListPrefix))
            return Fail(v->IsObject() ? *v : at,
                        where.Text() + ": expected a generic list, found " + Describe(*v));
        // ListMember can give nullptr, and Find gives nullptr for anything but an array, so one
        // test covers a missing, a null and a wrongly typed _items.
        const Value* items = ListMember(*list, "_items");
        const FlatObject* array = items ? graph_.Find(*items, Kind::Array) : nullptr;
        if (!array) return Fail(*v, where.Text() + "._items: expected an array");
        const Value* size = ListMember(*list, "_size");
        if (!size || !size->IsPrimitive(PrimitiveType::Int32))
            return Fail(*v, where.Text() + "._size: expected an Int32");
        // The lower bound keeps a negative size from becoming a huge unsigned one in the cast
        // below, and the upper bound is what first() requires. An array of 4 slots accepts sizes 0
        // to 4.
        if (size->AsSigned() < 0 || size->AsSigned() > static_cast<std::int64_t>(array->count))
            return Fail(*v, where.Text() + "._size: expected 0 to " + std::to_string(array->count) +
                                ", found " + std::to_string(size->AsSigned()));
        // Slots past _size are spare capacity and are not looked at. The span points into the
        // graph, without a copy.
        out = graph_.ValuesOf(*array).first(static_cast<std::size_t>(size->AsSigned()));
        // After this loop every non-null item is a class object named element. Map and Level rely
        // on that when they dereference Class without a test.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!out[i].IsNull() &&
                !Named(out[i], element, Path{&cls, member, static_cast<std::ptrdiff_t>(i)}, *items))
                return false;
        return true;
    }

    // A member of a list's class, or nullptr when it has none.
    const Value* ListMember(const FlatObject& list, std::string_view name) {
        // Records no fault itself, unlike Member: List reports a missing member with the path of
        // the list.
        const int index = Layout(list).MemberIndex(name);
        return index >= 0 && static_cast<std::uint32_t>(index) < list.count
                   ? &graph_.values[list.begin + static_cast<std::uint32_t>(index)]
                   : nullptr;
    }

    // A primitive array member of the type, or null.
    template <class T>
    bool Array(const FlatObject& object, const Value& at, const Path& where, std::string_view name, int place,
               PrimitiveType type, std::optional<std::vector<T>>& out) {
        // place comes from LevelPlaces, so a member the class lacks arrives as -1 and fails here.
        const Value* v = Member(object, at, where, name, place);
        if (!v) return false;
        // A null array is accepted and kept as nullopt, which is different from a vector with no
        // items.
        if (v->IsNull()) {
            out.reset();
            return true;
        }
        const FlatObject* array = graph_.Find(*v, Kind::Array);
        const TypeInfo* element = array ? &graph_.elements[array->type] : nullptr;
        // The element type is checked once for the whole array, and the items are then converted
        // without a check of their own. The null test guards the two reads of element after it.
        if (!element || element->binary != nrbf::BinaryType::Primitive || element->primitive != type)
            return Fail(at, Path{&where, name}.Text() + ": expected an array of " +
                                std::string(nrbf::PrimitiveName(type)) + " or null, found " + Describe(*v));
        const std::span<const Value> items = graph_.ValuesOf(*array);
        // The vector is created at full size and filled by index, which works for
        // std::vector<bool> as well.
        std::vector<T>& values = out.emplace(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                values[i] = items[i].AsBool();
            } else if constexpr (std::is_same_v<T, float>) {
                values[i] = static_cast<float>(items[i].AsReal());
            } else {
                values[i] = static_cast<T>(items[i].AsSigned());
            }
        }
        return true;
    }

    bool Level(const Value& value, const Path& where, SavedLevelData& out) {
        // value must be an item that List has accepted, since the result of Class is dereferenced
        // at once.
        const FlatObject& level = *Class(value);
        // This refers to the cache itself, so it holds only until LevelPlaces meets a level of
        // another layout.
        const std::array<int, 6>& place = LevelPlaces(level);
        // Index i of kLevelMembers and of place mean the same member, so each name must be paired
        // with the place of the same index. Reading stops at the first member that fails.
        return Bool(level, value, where, kLevelMembers[0], out.complete, place[0]) &&
               Int(level, value, where, kLevelMembers[1], out.checkpointReached, place[1]) &&
               Array(level, value, where, kLevelMembers[2], place[2], PrimitiveType::Boolean,
                     out.collectablesFound) &&
               Array(level, value, where, kLevelMembers[3], place[3], PrimitiveType::Single, out.bestTime) &&
               Array(level, value, where, kLevelMembers[4], place[4], PrimitiveType::Int32,
                     out.bestMoveCount) &&
               Array(level, value, where, kLevelMembers[5], place[5], PrimitiveType::Int32, out.undoCount);
    }

    // The places of a level's members in its class, found again only when the layout changes (the
    // levels of a file share one).
    const std::array<int, 6>& LevelPlaces(const FlatObject& level) {
        // Layouts are compared by class index. If a file mixes two level classes, the places are
        // looked up again at each switch between them, so the result is right either way.
        if (levelLayout_ != level.type) {
            levelLayout_ = level.type;
            for (std::size_t i = 0; i < kLevelMembers.size(); ++i)
                levelPlaces_[i] = Layout(level).MemberIndex(kLevelMembers[i]);
        }
        return levelPlaces_;
    }

    // Must differ from -1, which MemberIndex gives for a name it does not find.
    static constexpr int kFind = -2;  // a member place still to be looked up by name
    // Level and LevelPlaces use these by position. A change of order here needs the same change in
    // Level.
    static constexpr std::array<std::string_view, 6> kLevelMembers = {
        "complete", "checkpointReached", "collectablesFound", "bestTime", "bestMoveCount", "undoCount"};

    const nrbf::FlatGraph& graph_;
    // Set by the first Fail and handed out by Run when Map returns false.
    std::optional<nrbf::Error> error_;
    // Starts at a value no class index takes, so the first level fills levelPlaces_.
    std::uint32_t levelLayout_ = ~0u;
    std::array<int, 6> levelPlaces_{};
};

using OrderedJson = nlohmann::ordered_json;

// JSON has no numbers for NaN and the infinities, so they are written as three strings, which
// JsonMapper::Float accepts in return. The tests for them come first because the whole-number
// branch converts to an integer.
OrderedJson FloatJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // Whole numbers print as integers (0, -1), as the fixtures' lists do; -0 keeps its sign.
    if (f == std::trunc(f) && std::fabs(f) < 1e15f && !(f == 0 && std::signbit(f)))
        return static_cast<std::int64_t>(f);
    // Used in place of a plain widening to double, under which 0.1f would print as
    // 0.10000000149011612.
    return ShortestDouble(f);
}

template <class T>
OrderedJson ArrayJson(const std::optional<std::vector<T>>& values) {
    // An absent array becomes null and an empty one becomes [], so JsonMapper::Array can restore
    // either.
    if (!values) return nullptr;
    OrderedJson out = OrderedJson::array();
    for (T v : *values) {
        if constexpr (std::is_same_v<T, float>) {
            out.push_back(FloatJson(v));
        } else {
            out.push_back(static_cast<T>(v));
        }
    }
    return out;
}

// Reads the JSON form, naming the path of the first value that is not as expected.
class JsonMapper {
  public:
    // error belongs to the caller and must outlive the mapper. It is written only by Fail, so
    // success leaves it as it was.
    explicit JsonMapper(std::string& error) : error_(error) {}

    bool Saved(const OrderedJson& j, SavedData& out) {
        const OrderedJson* worlds = nullptr;
        // Keys has to pass before the lookups: j is const, and operator[] on a const object
        // requires the key to be there. The same order is kept for worlds and levels.
        if (!Keys(j, "", {"LastLevelOpened", "LastWorldOpened", "TimePlayed", "WorldList"}) ||
            !Int(j["LastLevelOpened"], "/LastLevelOpened", out.LastLevelOpened) ||
            !Int(j["LastWorldOpened"], "/LastWorldOpened", out.LastWorldOpened) ||
            !Float(j["TimePlayed"], "/TimePlayed", out.TimePlayed) || !List(j, "", "WorldList", worlds))
            return false;
        // out is filled while reading, so after a failure it may hold part of the data.
        // SavedDataFromJson passes a local for this reason.
        out.WorldList.resize(worlds->size());
        for (std::size_t w = 0; w < worlds->size(); ++w) {
            // Paths are built from keys and zero-based indices, for example
            // "/WorldList/0/LevelList/2" for the third level of the first world.
            std::string path = "/WorldList/" + std::to_string(w);
            const OrderedJson& world = (*worlds)[w];
            if (world.is_null()) continue;
            const OrderedJson* levels = nullptr;
            if (!Keys(world, path, {"LevelList"}, "an object or null") ||
                !List(world, path, "LevelList", levels))
                return false;
            std::vector<std::optional<SavedLevelData>>& list = out.WorldList[w].emplace().LevelList;
            list.resize(levels->size());
            for (std::size_t l = 0; l < levels->size(); ++l) {
                const OrderedJson& level = (*levels)[l];
                if (!level.is_null() &&
                    !Level(level, path + "/LevelList/" + std::to_string(l), list[l].emplace()))
                    return false;
            }
        }
        return true;
    }

  private:
    bool Fail(const std::string& path, std::string_view what) {
        // The root's path is the empty string, so that children can append "/key" to it; in a
        // message it is shown as "/".
        error_ = (path.empty() ? "/" : path) + ": " + std::string(what);
        return false;
    }

    // j is an object with exactly these keys (`what` names what else it may be, for the message).
    bool Keys(const OrderedJson& j, const std::string& path, std::initializer_list<std::string_view> keys,
              std::string_view what = "an object") {
        // Tested first, because contains is false for anything but an object and would lead to a
        // message about a missing key.
        if (!j.is_object()) return Fail(path, "expected " + std::string(what));
        // Missing keys are reported before unknown ones. The two loops together demand exactly
        // this set of keys, in any order.
        for (std::string_view key : keys)
            if (!j.contains(key)) return Fail(path, "expected the key \"" + std::string(key) + "\"");
        for (const auto& [key, value] : j.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                return Fail(path + "/" + key, "unknown key");
        return true;
    }

    bool Int(const OrderedJson& j, const std::string& path, std::int32_t& out) {
        // Goes by how the number was parsed, so 3 is accepted and 3.0, which parses as a
        // floating-point number, is refused.
        if (!j.is_number_integer()) return Fail(path, "expected a whole number");
        // Unsigned values are compared as unsigned. Read as a signed 64-bit number,
        // 18446744073709551615 would become -1 and pass the range test.
        bool fits = j.is_number_unsigned()
                        ? j.get<std::uint64_t>() <= INT32_MAX
                        : j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
        if (!fits) return Fail(path, "expected a whole number within 32 bits");
        out = static_cast<std::int32_t>(j.get<std::int64_t>());
        return true;
    }

    bool Float(const OrderedJson& j, const std::string& path, float& out) {
        // These are the three strings FloatJson writes; the match is exact, including upper and
        // lower case.
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (s == "NaN")
                out = NAN;
            else if (s == "Infinity")
                out = INFINITY;
            else if (s == "-Infinity")
                out = -INFINITY;
            else
                return Fail(path, "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
            return true;
        }
        // Integers count as numbers here, which is needed because FloatJson writes a time of 12.0
        // as 12.
        if (!j.is_number()) return Fail(path, "expected a number");
        double d = j.get<double>();
        // Checked before the cast, since converting a double beyond the range of float is
        // undefined. Values within range are rounded to a float.
        if (std::fabs(d) > FLT_MAX) return Fail(path, "expected a number within the range of a Single");
        out = static_cast<float>(d);
        return true;
    }

    // The caller must have checked the key with Keys. Null is refused here, although the arrays of
    // a level may be null. out points into j and is valid only as long as the document is.
    bool List(const OrderedJson& j, const std::string& path, std::string_view key, const OrderedJson*& out) {
        const OrderedJson& list = j[std::string(key)];
        if (!list.is_array()) return Fail(path + "/" + std::string(key), "expected an array");
        out = &list;
        return true;
    }

    template <class T>
    bool Array(const OrderedJson& j, const std::string& path, std::optional<std::vector<T>>& out) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_array()) return Fail(path, "expected an array or null");
        // Creates the vector even when the JSON array is empty, which keeps [] apart from null.
        out.emplace();
        out->reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // The item's index goes into its path, so a fault names the very element, such as
            // ".../bestTime/3".
            std::string item = path + "/" + std::to_string(i);
            if constexpr (std::is_same_v<T, bool>) {
                if (!j[i].is_boolean()) return Fail(item, "expected true or false");
                out->push_back(j[i].get<bool>());
            } else if constexpr (std::is_same_v<T, float>) {
                float f = 0;
                if (!Float(j[i], item, f)) return false;
                out->push_back(f);
            } else {
                std::int32_t n = 0;
                if (!Int(j[i], item, n)) return false;
                out->push_back(n);
            }
        }
        return true;
    }

    bool Level(const OrderedJson& j, const std::string& path, SavedLevelData& out) {
        // Makes the lookups below valid and refuses a level with extra keys. The caller has
        // already dealt with null levels, so the message mentions null only as an allowed form.
        if (!Keys(j, path,
                  {"complete", "checkpointReached", "collectablesFound", "bestTime", "bestMoveCount",
                   "undoCount"},
                  "an object or null"))
            return false;
        if (!j["complete"].is_boolean()) return Fail(path + "/complete", "expected true or false");
        out.complete = j["complete"].get<bool>();
        return Int(j["checkpointReached"], path + "/checkpointReached", out.checkpointReached) &&
               Array(j["collectablesFound"], path + "/collectablesFound", out.collectablesFound) &&
               Array(j["bestTime"], path + "/bestTime", out.bestTime) &&
               Array(j["bestMoveCount"], path + "/bestMoveCount", out.bestMoveCount) &&
               Array(j["undoCount"], path + "/undoCount", out.undoCount);
    }

    std::string& error_;
};

}  // namespace

// Works in two stages: ReadFlat checks the bytes as a format, then GraphMapper checks that the
// objects are the game's records. An error from either comes back in the same result type, with
// default data.
SavedDataResult ParseSavedData(std::span<const std::uint8_t> bytes) {
    nrbf::FlatReadResult read = nrbf::ReadFlat(bytes);
    if (!read) {
        SavedDataResult result;
        result.error = read.error;
        return result;
    }
    // read is a local that lives until the mapper is done, and the result owns its vectors, so
    // nothing in it points back into the graph.
    return GraphMapper(read.graph).Run();
}

// Takes a fresh builder for each call, because Build gives its graph away.
nrbf::Graph SavedDataGraph(const SavedData& data, std::string_view library) {
    return GraphBuilder(library).Build(data);
}

std::vector<std::uint8_t> SerializeSavedData(const SavedData& data, std::string_view library) {
    // The graph is well formed by construction, so the writer has nothing to refuse.
    return nrbf::Write(SavedDataGraph(data, library)).bytes;
}

// An ordered_json object keeps its keys in the order they are added, so the statements below set
// the order in the output. Reading does not depend on it.
nlohmann::ordered_json SavedDataToJson(const SavedData& data) {
    OrderedJson worlds = OrderedJson::array();
    for (const std::optional<SavedWorldData>& world : data.WorldList) {
        if (!world) {
            // Null worlds, like null levels below, are written out, so that an index in the JSON
            // is the index in the data.
            worlds.push_back(nullptr);
            continue;
        }
        OrderedJson levels = OrderedJson::array();
        for (const std::optional<SavedLevelData>& level : world->LevelList) {
            if (!level) {
                levels.push_back(nullptr);
                continue;
            }
            OrderedJson l = OrderedJson::object();
            l["complete"] = level->complete;
            l["checkpointReached"] = level->checkpointReached;
            l["collectablesFound"] = ArrayJson(level->collectablesFound);
            l["bestTime"] = ArrayJson(level->bestTime);
            l["bestMoveCount"] = ArrayJson(level->bestMoveCount);
            l["undoCount"] = ArrayJson(level->undoCount);
            levels.push_back(std::move(l));
        }
        OrderedJson w = OrderedJson::object();
        w["LevelList"] = std::move(levels);
        worlds.push_back(std::move(w));
    }
    OrderedJson root = OrderedJson::object();
    root["LastLevelOpened"] = data.LastLevelOpened;
    root["LastWorldOpened"] = data.LastWorldOpened;
    root["TimePlayed"] = FloatJson(data.TimePlayed);
    root["WorldList"] = std::move(worlds);
    return root;
}

bool SavedDataFromJson(const nlohmann::ordered_json& json, SavedData& out, std::string& error) {
    // Reads into a local and moves it to out only at the end, so a failed read leaves out
    // unchanged and sets error alone.
    SavedData data;
    if (!JsonMapper(error).Saved(json, data)) return false;
    out = std::move(data);
    return true;
}

}  // namespace trio
