// The MS-NRBF reader: records in, typed tree out, every length checked against the bytes left.
#include "engine/store/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trio::nrbf {

namespace {

std::string Hex(std::uint8_t byte) {
    const char* digits = "0123456789abcdef";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

// Bytes a primitive of the type takes at least (Char and Decimal are variable).
std::size_t MinSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 1;
    }
}

// A primitive of the type, for messages.
std::string_view Expected(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "a Boolean";
        case PrimitiveType::Byte:
            return "a Byte";
        case PrimitiveType::Char:
            return "a Char";
        case PrimitiveType::Decimal:
            return "a Decimal";
        case PrimitiveType::Double:
            return "a Double";
        case PrimitiveType::Int16:
            return "an Int16";
        case PrimitiveType::Int32:
            return "an Int32";
        case PrimitiveType::Int64:
            return "an Int64";
        case PrimitiveType::SByte:
            return "an SByte";
        case PrimitiveType::Single:
            return "a Single";
        case PrimitiveType::TimeSpan:
            return "a TimeSpan";
        case PrimitiveType::DateTime:
            return "a DateTime";
        case PrimitiveType::UInt16:
            return "a UInt16";
        case PrimitiveType::UInt32:
            return "a UInt32";
        case PrimitiveType::UInt64:
            return "a UInt64";
    }
    return "a primitive";
}

// Where a record is read: at the top of the stream, as a class member's value, or as an array item.
enum class Place { Top, Member, Item };
constexpr std::string_view kTopRecord = "a record or MessageEnd";
constexpr std::string_view kValueRecord = "a value record";

// What one record in a value place gave.
struct Slot {
    enum class Kind { Value, Reference, Nulls, End };
    Kind kind = Kind::Value;
    Value value = Value::Null();
    std::int32_t id = 0;      // Reference: the object id named
    std::size_t offset = 0;   // Reference: where the record starts
    std::uint32_t nulls = 0;  // Nulls: how many
};

// Object ids to object indices. Formatters number objects 1, 2, 3, ...: ids below a bound live in a flat
// table, any others in a map.
class IdTable {
  public:
    explicit IdTable(std::size_t dense) : dense_(dense, kNone) {}

    // Adds id; false when it is there already.
    bool Add(std::int32_t id, std::uint32_t index) {
        if (id > 0 && static_cast<std::size_t>(id) < dense_.size()) {
            if (dense_[id] != kNone) return false;
            dense_[id] = index;
            return true;
        }
        return sparse_.emplace(id, index).second;
    }
    const std::uint32_t* Find(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < dense_.size())
            return dense_[id] == kNone ? nullptr : &dense_[id];
        auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }

  private:
    static constexpr std::uint32_t kNone = ~0u;
    std::vector<std::uint32_t> dense_;
    std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

class Reader {
  public:
    // A record takes at least 5 bytes, so a stream holds at most size / 5 objects.
    explicit Reader(std::span<const std::uint8_t> data)
        : data_(data),
          budget_(std::min(data.size() * kValuesPerByte, kMaxValues)),
          ids_(std::min(data.size(), kMaxStreamBytes) / 5 + 2) {
        graph_.objects.reserve(std::min<std::size_t>(data.size() / 16, 1024));
    }

    ReadResult Run() {
        ReadResult result;
        if (data_.size() > kMaxStreamBytes) {
            Fail(0, "expected a stream of at most " + std::to_string(kMaxStreamBytes) + " bytes, found " +
                        std::to_string(data_.size()));
            result.error = error_;
            return result;
        }
        if (!Header() || !Records() || !Resolve() || !CheckNesting()) {
            result.error = error_;
            return result;
        }
        result.graph = std::move(graph_);
        return result;
    }

  private:
    // A reference read for a value place, resolved once every record is read.
    struct Pending {
        std::uint32_t object;
        std::uint32_t slot;
        std::int32_t id;
        std::size_t offset;
    };

    bool Fail(std::size_t offset, std::string what) {
        if (!error_) error_ = Error{offset, std::move(what)};
        return false;
    }
    std::size_t Left() const { return data_.size() - pos_; }
    bool Need(std::size_t n, std::string_view what) {
        if (Left() >= n) return true;
        return EndOfData(what);
    }
    // Out of the way of the reads that succeed.
    [[gnu::noinline]] bool EndOfData(std::string_view what) {
        return Fail(pos_, "expected " + std::string(what) + ", found the end of the data");
    }

    bool Byte(std::uint8_t& out, std::string_view what) {
        if (!Need(1, what)) return false;
        out = data_[pos_++];
        return true;
    }
    template <class T>
    bool Fixed(T& out, std::string_view what) {
        if (!Need(sizeof(T), what)) return false;
        std::memcpy(&out, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool Int32(std::int32_t& out, std::string_view what) { return Fixed(out, what); }
    // A count or length: an Int32 that is not negative.
    bool Count(std::int32_t& out, std::string_view what) {
        std::size_t at = pos_;
        if (!Int32(out, what)) return false;
        if (out < 0)
            return Fail(at, "expected " + std::string(what) + " of 0 or more, found " + std::to_string(out));
        return true;
    }

    // LengthPrefixedString: a 7-bit varint length (1 to 5 bytes), then UTF-8 bytes.
    bool Text(std::string& out, std::string_view what) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (Left() == 0)
                return Fail(pos_,
                            "expected the length of " + std::string(what) + ", found the end of the data");
            std::uint8_t b = data_[pos_++];
            if (i == 4 && b > 0x07)
                return Fail(at, "expected the length of " + std::string(what) + " below 2^31");
            length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        if (length > Left())
            return Fail(at, "expected " + std::string(what) + " of " + std::to_string(length) +
                                " bytes, found " + std::to_string(Left()) + " left");
        out.assign(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return true;
    }

    bool PrimitiveCode(PrimitiveType& out) {
        std::size_t at = pos_;
        std::uint8_t code = 0;
        if (!Byte(code, "a primitive type")) return false;
        if (!IsPrimitiveType(code)) return Fail(at, "expected a primitive type, found " + Hex(code));
        out = static_cast<PrimitiveType>(code);
        return true;
    }

    bool CharValue(Value& out) {
        std::size_t at = pos_;
        std::uint8_t lead = 0;
        if (!Byte(lead, "a Char")) return false;
        int extra = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
            cp = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            cp = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return Fail(at, "expected a Char in UTF-8, found " + Hex(lead));
        }
        for (int i = 0; i < extra; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b, "the rest of a Char")) return false;
            if ((b & 0xc0) != 0x80)
                return Fail(at, "expected a Char in UTF-8, found " + Hex(b) + " inside it");
            cp = (cp << 6) | (b & 0x3f);
        }
        bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return Fail(at, "expected a Char in UTF-8, found an invalid code point");
        out = Value::Char(cp);
        return true;
    }

    bool Primitive(PrimitiveType type, Value& out) {
        std::string_view what = Expected(type);
        switch (type) {
            case PrimitiveType::Boolean: {
                std::uint8_t b = 0;
                if (!Byte(b, what)) return false;
                out = Value::Boolean(b != 0);
                return true;
            }
            case PrimitiveType::Byte:
                return Unsigned<std::uint8_t>(type, what, out);
            case PrimitiveType::UInt16:
                return Unsigned<std::uint16_t>(type, what, out);
            case PrimitiveType::UInt32:
                return Unsigned<std::uint32_t>(type, what, out);
            case PrimitiveType::UInt64:
                return Unsigned<std::uint64_t>(type, what, out);
            case PrimitiveType::SByte:
                return Signed<std::int8_t>(type, what, out);
            case PrimitiveType::Int16:
                return Signed<std::int16_t>(type, what, out);
            case PrimitiveType::Int32:
                return Signed<std::int32_t>(type, what, out);
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return Signed<std::int64_t>(type, what, out);
            case PrimitiveType::Single: {
                float f = 0;
                if (!Fixed(f, what)) return false;
                out = Value::Real(type, f);
                return true;
            }
            case PrimitiveType::Double: {
                double d = 0;
                if (!Fixed(d, what)) return false;
                out = Value::Real(type, d);
                return true;
            }
            case PrimitiveType::Char:
                return CharValue(out);
            case PrimitiveType::Decimal: {
                std::string text;
                if (!Text(text, what)) return false;
                graph_.decimals.push_back(std::move(text));
                out = Value::Decimal(static_cast<std::uint32_t>(graph_.decimals.size() - 1));
                return true;
            }
        }
        return Fail(pos_, "expected a primitive type");
    }
    template <class T>
    bool Unsigned(PrimitiveType type, std::string_view what, Value& out) {
        T v{};
        if (!Fixed(v, what)) return false;
        out = Value::Unsigned(type, v);
        return true;
    }
    template <class T>
    bool Signed(PrimitiveType type, std::string_view what, Value& out) {
        T v{};
        if (!Fixed(v, what)) return false;
        out = Value::Signed(type, v);
        return true;
    }

    // n items of a fixed-size primitive type, read in one pass after one bounds
    // check (the save file's Boolean, Single and Int32 arrays); false, reading
    // nothing, for the types of variable size.
    bool FixedItems(PrimitiveType type, std::size_t n, std::vector<Value>& items) {
        switch (type) {
            case PrimitiveType::Boolean:
                return FixedItems<std::uint8_t>(n, items,
                                                [](std::uint8_t b) { return Value::Boolean(b != 0); });
            case PrimitiveType::Int32:
                return FixedItems<std::int32_t>(n, items, [](std::int32_t v) { return Value::Int32(v); });
            case PrimitiveType::Single:
                return FixedItems<float>(n, items,
                                         [](float v) { return Value::Real(PrimitiveType::Single, v); });
            default:
                return false;
        }
    }
    template <class T, class Make>
    bool FixedItems(std::size_t n, std::vector<Value>& items, Make make) {
        if (n > Left() / sizeof(T)) return false;  // the item-by-item read names where the data ends
        items.resize(n, Value::Null());
        const std::uint8_t* p = data_.data() + pos_;
        for (std::size_t i = 0; i < n; ++i, p += sizeof(T)) {
            T v;
            std::memcpy(&v, p, sizeof(T));
            items[i] = make(v);
        }
        pos_ += n * sizeof(T);
        return true;
    }

    // Takes n values from the allocation budget.
    bool Spend(std::size_t n, std::size_t at, std::string_view what) {
        if (n > budget_)
            return Fail(
                at, "expected " + std::string(what) + " that the data can hold, found " + std::to_string(n));
        budget_ -= n;
        return true;
    }

    bool LibraryName(std::int32_t id, std::size_t at, std::string& out) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            return Fail(at, "expected a library id defined earlier, found " + std::to_string(id));
        out = it->second;
        return true;
    }

    // BinaryTypeEnumeration and its additional information.
    bool TypeCode(BinaryType& out) {
        std::size_t at = pos_;
        std::uint8_t code = 0;
        if (!Byte(code, "a binary type")) return false;
        if (code > 7) return Fail(at, "expected a binary type 0 to 7, found " + Hex(code));
        out = static_cast<BinaryType>(code);
        return true;
    }
    bool TypeExtra(TypeInfo& type) {
        switch (type.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return PrimitiveCode(type.primitive);
            case BinaryType::SystemClass:
                return Text(type.className, "a class name");
            case BinaryType::Class: {
                if (!Text(type.className, "a class name")) return false;
                std::size_t at = pos_;
                std::int32_t library = 0;
                return Int32(library, "a library id") && LibraryName(library, at, type.library);
            }
            default:
                return true;
        }
    }

    bool DefineObject(std::int32_t id, std::size_t at, Object&& object, std::uint32_t& index) {
        if (!ids_.Add(id, static_cast<std::uint32_t>(graph_.objects.size())))
            return Fail(at, "expected a new object id, found id " + std::to_string(id) + " again");
        object.offset = at;
        graph_.objects.push_back(std::move(object));
        index = static_cast<std::uint32_t>(graph_.objects.size() - 1);
        return true;
    }

    bool Header() {
        std::uint8_t type = 0;
        if (!Byte(type, "the serialization header")) return false;
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            return Fail(0, "expected the serialization header (record type 0x00), found " + Hex(type));
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!Int32(rootId_, "the root id") || !Int32(headerId, "the header id")) return false;
        std::size_t at = pos_;
        if (!Int32(major, "the major version") || !Int32(minor, "the minor version")) return false;
        if (major != 1 || minor != 0)
            return Fail(at, "expected format version 1.0, found " + std::to_string(major) + "." +
                                std::to_string(minor));
        return true;
    }

    bool Records() {
        for (;;) {
            Slot slot;
            if (!Item(Place::Top, 0, slot)) return false;
            if (slot.kind == Slot::Kind::End) return true;
        }
    }

    // Reads one record (after any library records) in place; depth counts inline nesting.
    bool Item(Place place, int depth, Slot& out) {
        if (depth > kMaxDepth)
            return Fail(pos_, "expected records nested at most " + std::to_string(kMaxDepth) + " deep");
        for (;;) {
            std::size_t at = pos_;
            std::uint8_t code = 0;
            if (!Byte(code, place == Place::Top ? kTopRecord : kValueRecord)) return false;
            switch (static_cast<RecordType>(code)) {
                case RecordType::BinaryLibrary: {
                    std::int32_t id = 0;
                    std::string name;
                    if (!Int32(id, "a library id") || !Text(name, "a library name")) return false;
                    if (!libraries_.emplace(id, std::move(name)).second)
                        return Fail(at,
                                    "expected a new library id, found id " + std::to_string(id) + " again");
                    continue;
                }
                case RecordType::MessageEnd:
                    if (place != Place::Top) return Fail(at, "expected a value record, found MessageEnd");
                    out.kind = Slot::Kind::End;
                    return true;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    return ClassRecord(code, at, depth, out);
                case RecordType::BinaryObjectString:
                    return StringRecord(at, out);
                case RecordType::BinaryArray:
                    return BinaryArrayRecord(at, depth, out);
                case RecordType::ArraySinglePrimitive:
                    return PrimitiveArrayRecord(at, out);
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    return SingleArrayRecord(code, at, depth, out);
                case RecordType::MemberPrimitiveTyped:
                    if (place == Place::Top)
                        return Fail(at, "expected an object record, found MemberPrimitiveTyped");
                    {
                        PrimitiveType type{};
                        if (!PrimitiveCode(type) || !Primitive(type, out.value)) return false;
                    }
                    out.kind = Slot::Kind::Value;
                    return true;
                case RecordType::MemberReference:
                    if (place == Place::Top)
                        return Fail(at, "expected an object record, found MemberReference");
                    out.kind = Slot::Kind::Reference;
                    out.offset = at;
                    return Int32(out.id, "a referenced object id");
                case RecordType::ObjectNull:
                    if (place == Place::Top) return Fail(at, "expected an object record, found ObjectNull");
                    out.kind = Slot::Kind::Value;
                    out.value = Value::Null();
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (place != Place::Item)
                        return Fail(at, "expected a single value, found a run of nulls");
                    std::int32_t count = 0;
                    if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                        std::uint8_t small = 0;
                        if (!Byte(small, "a null count")) return false;
                        count = small;
                    } else if (!Int32(count, "a null count")) {
                        return false;
                    }
                    if (count < 1)
                        return Fail(at, "expected a null count of 1 or more, found " + std::to_string(count));
                    out.kind = Slot::Kind::Nulls;
                    out.nulls = static_cast<std::uint32_t>(count);
                    return true;
                }
                case RecordType::SerializedStreamHeader:
                    return Fail(at, "expected a record, found a second serialization header");
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                    return Fail(at, "expected a class record with member types, found one without (" +
                                        Hex(code) + ")");
                case RecordType::MethodCall:
                case RecordType::MethodReturn:
                    return Fail(at, "expected an object graph, found a remoting method record");
            }
            return Fail(at, "expected a record type, found " + Hex(code));
        }
    }

    // A value place whose record was just read: stores it in values[slot] of object, or notes the
    // reference for later.
    void Put(std::vector<Value>& values, std::uint32_t object, const Slot& slot) {
        if (slot.kind == Slot::Kind::Reference) {
            pending_.push_back({object, static_cast<std::uint32_t>(values.size()), slot.id, slot.offset});
            values.push_back(Value::Null());
        } else {
            values.push_back(slot.value);
        }
    }

    bool ClassRecord(std::uint8_t code, std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0;
        if (!Int32(id, "an object id")) return false;
        std::shared_ptr<const ClassInfo> info;
        if (code == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            std::size_t metaAt = pos_;
            std::int32_t metadataId = 0;
            if (!Int32(metadataId, "a metadata id")) return false;
            const std::uint32_t* earlier = ids_.Find(metadataId);
            const auto* c = earlier ? std::get_if<ClassObject>(&graph_.objects[*earlier].body) : nullptr;
            if (!c)
                return Fail(metaAt, "expected the id of a class defined earlier, found " +
                                        std::to_string(metadataId));
            info = c->info;
        } else {
            auto made = std::make_shared<ClassInfo>();
            std::int32_t count = 0;
            if (!Text(made->name, "a class name")) return false;
            std::size_t countAt = pos_;
            if (!Count(count, "a member count")) return false;
            if (static_cast<std::size_t>(count) > Left() / 2)
                return Fail(countAt,
                            "expected a member count that the data can hold, found " + std::to_string(count));
            made->memberNames.resize(static_cast<std::size_t>(count));
            made->memberTypes.resize(static_cast<std::size_t>(count));
            for (std::string& name : made->memberNames)
                if (!Text(name, "a member name")) return false;
            for (TypeInfo& type : made->memberTypes)
                if (!TypeCode(type.binary)) return false;
            for (TypeInfo& type : made->memberTypes)
                if (!TypeExtra(type)) return false;
            if (code == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
                std::size_t libAt = pos_;
                std::int32_t library = 0;
                if (!Int32(library, "a library id") || !LibraryName(library, libAt, made->library))
                    return false;
            }
            info = std::move(made);
        }
        std::uint32_t index = 0;
        if (!DefineObject(id, at, Object{ClassObject{info, {}}, 0}, index)) return false;
        if (!Spend(info->memberTypes.size(), at, "member values")) return false;

        std::vector<Value> values;
        values.reserve(info->memberTypes.size());
        for (const TypeInfo& type : info->memberTypes) {
            Slot slot;
            if (type.binary == BinaryType::Primitive) {
                if (!Primitive(type.primitive, slot.value)) return false;
            } else if (!Item(Place::Member, depth + 1, slot)) {
                return false;
            }
            Put(values, index, slot);
        }
        std::get<ClassObject>(graph_.objects[index].body).values = std::move(values);
        out.kind = Slot::Kind::Value;
        out.value = Value::Object(index);
        return true;
    }

    bool StringRecord(std::size_t at, Slot& out) {
        std::int32_t id = 0;
        StringObject text;
        if (!Int32(id, "an object id") || !Text(text.text, "a string")) return false;
        std::uint32_t index = 0;
        if (!DefineObject(id, at, Object{std::move(text), 0}, index)) return false;
        out.kind = Slot::Kind::Value;
        out.value = Value::Object(index);
        return true;
    }

    // The items of an array whose header is read: primitives in place, or one record per item (or run).
    bool Items(std::uint32_t index, std::int32_t length, std::size_t at, int depth) {
        // The element's kind, not its names: objects added while the items are read may move the array.
        const TypeInfo& element = std::get<ArrayObject>(graph_.objects[index].body).element;
        const bool primitive = element.binary == BinaryType::Primitive;
        const PrimitiveType type = element.primitive;
        std::size_t n = static_cast<std::size_t>(length);
        std::vector<Value> items;
        if (primitive) {
            if (n > Left() / MinSize(type))
                return Fail(at, "expected an array of " + std::to_string(n) + " " +
                                    std::string(PrimitiveName(type)) + " that the data can hold, found " +
                                    std::to_string(Left()) + " bytes left");
            if (!Spend(n, at, "array items")) return false;
            if (!FixedItems(type, n, items)) {
                items.reserve(n);
                for (std::size_t i = 0; i < n; ++i) {
                    Value v = Value::Null();
                    if (!Primitive(type, v)) return false;
                    items.push_back(v);
                }
            }
        } else {
            if (!Spend(n, at, "array items")) return false;
            items.reserve(n);
            while (items.size() < n) {
                std::size_t itemAt = pos_;
                Slot slot;
                if (!Item(Place::Item, depth + 1, slot)) return false;
                if (slot.kind == Slot::Kind::Nulls) {
                    if (slot.nulls > n - items.size())
                        return Fail(itemAt, "expected at most " + std::to_string(n - items.size()) +
                                                " nulls to end the array, found " +
                                                std::to_string(slot.nulls));
                    items.insert(items.end(), slot.nulls, Value::Null());
                } else {
                    Put(items, index, slot);
                }
            }
        }
        std::get<ArrayObject>(graph_.objects[index].body).items = std::move(items);
        return true;
    }

    bool BinaryArrayRecord(std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0, rank = 0, length = 0;
        std::uint8_t shape = 0;
        if (!Int32(id, "an object id")) return false;
        std::size_t shapeAt = pos_;
        if (!Byte(shape, "an array type")) return false;
        if (shape > 5) return Fail(shapeAt, "expected an array type 0 to 5, found " + Hex(shape));
        if (shape >= 3)
            return Fail(shapeAt, "expected an array without lower bounds, found array type " + Hex(shape));
        if (shape == static_cast<std::uint8_t>(BinaryArrayType::Rectangular))
            return Fail(shapeAt, "expected a single-dimension array, found a rectangular one");
        std::size_t rankAt = pos_;
        if (!Int32(rank, "the array rank")) return false;
        if (rank != 1)
            return Fail(rankAt,
                        "expected a single-dimension array (rank 1), found rank " + std::to_string(rank));
        if (!Count(length, "an array length")) return false;
        ArrayObject array;
        array.jagged = shape == static_cast<std::uint8_t>(BinaryArrayType::Jagged);
        if (!TypeCode(array.element.binary) || !TypeExtra(array.element)) return false;
        std::uint32_t index = 0;
        if (!DefineObject(id, at, Object{std::move(array), 0}, index) || !Items(index, length, at, depth))
            return false;
        out.kind = Slot::Kind::Value;
        out.value = Value::Object(index);
        return true;
    }

    bool PrimitiveArrayRecord(std::size_t at, Slot& out) {
        std::int32_t id = 0, length = 0;
        ArrayObject array;
        array.element.binary = BinaryType::Primitive;
        if (!Int32(id, "an object id") || !Count(length, "an array length") ||
            !PrimitiveCode(array.element.primitive))
            return false;
        std::uint32_t index = 0;
        if (!DefineObject(id, at, Object{std::move(array), 0}, index) || !Items(index, length, at, 0))
            return false;
        out.kind = Slot::Kind::Value;
        out.value = Value::Object(index);
        return true;
    }

    bool SingleArrayRecord(std::uint8_t code, std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0, length = 0;
        ArrayObject array;
        array.element.binary = code == static_cast<std::uint8_t>(RecordType::ArraySingleString)
                                   ? BinaryType::String
                                   : BinaryType::Object;
        if (!Int32(id, "an object id") || !Count(length, "an array length")) return false;
        std::uint32_t index = 0;
        if (!DefineObject(id, at, Object{std::move(array), 0}, index) || !Items(index, length, at, depth))
            return false;
        out.kind = Slot::Kind::Value;
        out.value = Value::Object(index);
        return true;
    }

    std::vector<Value>& ValuesOf(std::uint32_t object) {
        Object& o = graph_.objects[object];
        if (auto* c = std::get_if<ClassObject>(&o.body)) return c->values;
        return std::get<ArrayObject>(o.body).items;
    }

    bool Resolve() {
        const std::uint32_t* root = ids_.Find(rootId_);
        if (!root)
            return Fail(1, "expected the root object id " + std::to_string(rootId_) + " to be defined");
        graph_.root = *root;
        for (const Pending& p : pending_) {
            const std::uint32_t* target = ids_.Find(p.id);
            if (!target)
                return Fail(p.offset,
                            "expected a reference to a defined object, found id " + std::to_string(p.id));
            ValuesOf(p.object)[p.slot] = Value::Object(*target);
        }
        return true;
    }

    // Refuses cycles and nesting deeper than kMaxDepth among the objects the root reaches.
    bool CheckNesting() {
        enum : std::uint8_t { kNew, kOpen, kDone };
        std::vector<std::uint8_t> state(graph_.objects.size(), kNew);
        std::vector<int> height(graph_.objects.size(), 0);
        struct Frame {
            std::uint32_t object;
            std::size_t next;
        };
        std::vector<Frame> stack{{graph_.root, 0}};
        state[graph_.root] = kOpen;
        static const std::vector<Value> kNone;
        auto children = [&](std::uint32_t object) -> const std::vector<Value>& {
            const Object& o = graph_.objects[object];
            if (const auto* c = std::get_if<ClassObject>(&o.body)) return c->values;
            if (const auto* a = std::get_if<ArrayObject>(&o.body)) return a->items;
            return kNone;
        };
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const std::vector<Value>& values = children(frame.object);
            if (frame.next == values.size()) {
                int h = 0;
                for (const Value& v : values)
                    if (v.IsObject()) h = std::max(h, height[v.object()]);
                height[frame.object] = h + 1;
                state[frame.object] = kDone;
                stack.pop_back();
                continue;
            }
            const Value& v = values[frame.next++];
            if (!v.IsObject()) continue;
            std::uint32_t child = v.object();
            if (state[child] == kOpen)
                return Fail(graph_.objects[frame.object].offset,
                            "expected no cycle, found a reference back to the object at byte " +
                                std::to_string(graph_.objects[child].offset));
            if (state[child] == kDone) continue;
            if (stack.size() >= static_cast<std::size_t>(kMaxDepth))
                return Fail(graph_.objects[child].offset,
                            "expected objects nested at most " + std::to_string(kMaxDepth) + " deep");
            state[child] = kOpen;
            stack.push_back({child, 0});
        }
        if (height[graph_.root] > kMaxDepth)
            return Fail(graph_.objects[graph_.root].offset,
                        "expected objects nested at most " + std::to_string(kMaxDepth) + " deep");
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t budget_;
    std::int32_t rootId_ = 0;
    Graph graph_;
    std::optional<Error> error_;
    IdTable ids_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<Pending> pending_;
};

}  // namespace

ReadResult Read(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Run();
}

}  // namespace trio::nrbf
