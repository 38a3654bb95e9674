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

// Gives two lower-case digits after the prefix, so a byte below 16 keeps its leading zero: 31
// gives "0x1f" and 5 gives "0x05".
std::string Hex(std::uint8_t byte) {
    const char* digits = "0123456789abcdef";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

// Bytes a primitive of the type takes at least (Char and Decimal are variable).
std::size_t MinSize(PrimitiveType type) {
    // Items divides the bytes left by this size before it makes room for an array, so a value here
    // must not exceed what an item really takes, or good arrays would be refused. Boolean, Byte
    // and SByte share the default of 1 with the two variable types.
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
    // Primitive passes the phrase on as the thing expected, so each one carries its article and
    // fits after "expected " in a message.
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

// Stands for no value place in Slot::target and for no child found in CheckNesting. It is the
// greatest 32-bit number, so it must stay out of reach of real indices.
constexpr std::uint32_t kNoPlace = ~0u;

// A value place and what the record read for it gave. A value is written straight into the graph's
// values at target (none at the top of the stream): built there, not copied, it costs no reload.
struct Slot {
    // Value means the place is already filled, or stays null. Reference means the place waits for
    // Resolve. Nulls comes back for array items alone and covers several places. End comes back at
    // the top of the stream alone and stops Records.
    enum class Kind { Value, Reference, Nulls, End };
    explicit Slot(std::uint32_t place) : target(place) {}

    // An index into the graph's values and not a pointer, because records read inline append
    // values and may move the whole list.
    std::uint32_t target;
    Kind kind = Kind::Value;
    std::int32_t id = 0;      // Reference: the object id named
    std::size_t offset = 0;   // Reference: where the record starts
    std::uint32_t nulls = 0;  // Nulls: how many
};

// Object ids to object indices. Formatters number objects 1, 2, 3, ...: ids below a bound live in a flat
// table, grown as far as the ids reach, any others in a map.
class IdTable {
  public:
    // The bound caps the memory an id can ask for: a large id goes to the map instead of
    // stretching the table. The reader passes size / 5 + 2, so for 100 bytes it is 22 and ids 1 to
    // 21 are dense.
    explicit IdTable(std::size_t bound) : bound_(bound) {}

    // Adds id; false when it is there already.
    bool Add(std::int32_t id, std::uint32_t index) {
        if (Dense(id)) {
            const auto at = static_cast<std::size_t>(id);
            // The table at least doubles, so ids that count upwards cost few reallocations: from
            // empty, id 1 makes it 2 long, id 2 makes it 4 and id 4 makes it 8. The cap at bound_
            // still leaves room for the id, since Dense has shown that it lies below the bound.
            if (at >= dense_.size())
                dense_.resize(std::min(bound_, std::max(at + 1, 2 * dense_.size())), kNone);
            if (dense_[at] != kNone) return false;
            dense_[at] = index;
            return true;
        }
        return sparse_.emplace(id, index).second;
    }
    // The pointer leads into the table, so it must be used before the next Add, which may move the
    // entries. Null means that the id is not defined, or not defined yet while records are still
    // being read.
    const std::uint32_t* Find(std::int32_t id) const {
        if (Dense(id)) {
            const auto at = static_cast<std::size_t>(id);
            return at < dense_.size() && dense_[at] != kNone ? &dense_[at] : nullptr;
        }
        auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }

  private:
    // Marks an unused entry of the flat table. An object index must not take this value, or Add
    // would accept its id twice and Find would miss it.
    static constexpr std::uint32_t kNone = ~0u;
    // Zero and negative ids go to the map. The test on the sign has to come first, because a
    // negative id turns into a huge number once cast to an unsigned type.
    bool Dense(std::int32_t id) const { return id > 0 && static_cast<std::size_t>(id) < bound_; }

    std::size_t bound_;
    std::vector<std::uint32_t> dense_;
    std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

// Reads one stream in one pass and then checks the graph as a whole. Item reads a record code and
// hands over to the reader of that record, which calls Item again for the values nested in it. All
// of them share the position, the budget and the growing graph, and report through Fail.
// References may name objects that come later, so they are collected in pending_ and filled in by
// Resolve, after which CheckNesting can follow them.
class Reader {
  public:
    // A record takes at least 5 bytes, so a stream holds at most size / 5 objects.
    explicit Reader(std::span<const std::uint8_t> data)
        : data_(data),
          budget_(std::min(data.size() * kValuesPerByte, kMaxValues)),
          ids_(std::min(data.size(), kMaxStreamBytes) / 5 + 2) {
        // Reserved for a graph like the save file's (a record per 30 bytes, a value per 7): a few
        // allocations for the whole graph, grown as another asks.
        graph_.objects.reserve(std::min<std::size_t>(data.size() / 24, 4096));
        // Growth beyond this reservation moves the values, so code that reads nested records keeps
        // indices and not pointers into the list.
        graph_.values.reserve(std::min<std::size_t>(data.size() / 6, 16384));
        pending_.reserve(std::min<std::size_t>(data.size() / 32, 4096));
        graph_.classes.reserve(8);
        graph_.elements.reserve(8);
        // The table has no initializer of its own, and PlainElement takes any other number in it
        // for the index of an element already made.
        for (auto& row : plainElements_) std::fill(std::begin(row), std::end(row), kNoElement);
    }

    // Call it once for a Reader, since success moves the graph out. The size is tested before any
    // byte is read. The four steps then run in this order and stop at the first that fails:
    // Resolve needs all objects to be defined, and CheckNesting needs the root and the references
    // that Resolve fills in.
    FlatReadResult Run() {
        FlatReadResult result;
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
    // A reference read for a value place (values[slot]), resolved once every record is read.
    struct Pending {
        // An index, because the list of values goes on growing after the reference is noted.
        std::uint32_t slot;
        std::int32_t id;
        std::size_t offset;
    };

    bool Fail(std::size_t offset, std::string what) {
        // The first fault is kept and later ones are dropped, so the message tells where reading
        // first went wrong. The result is false in every case, which lets a caller write "return
        // Fail(...)".
        if (!error_) error_ = Error{offset, std::move(what)};
        return false;
    }
    // Relies on pos_ never passing the end, or the subtraction would wrap round to a huge number.
    // Each read therefore checks the length before it moves pos_.
    std::size_t Left() const { return data_.size() - pos_; }
    // The small reads below are inlined into every record's reader; their faults are told out of line.
    [[gnu::always_inline]] bool Need(std::size_t n, std::string_view what) {
        if (Left() >= n) return true;
        return EndOfData(what);
    }
    // Out of the way of the reads that succeed.
    [[gnu::noinline]] bool EndOfData(std::string_view what) {
        return Fail(pos_, "expected " + std::string(what) + ", found the end of the data");
    }

    [[gnu::always_inline]] bool Byte(std::uint8_t& out, std::string_view what) {
        if (!Need(1, what)) return false;
        out = data_[pos_++];
        return true;
    }
    template <class T>
    [[gnu::always_inline]] bool Fixed(T& out, std::string_view what) {
        // After the length check the bytes are copied with memcpy, because a value may start at
        // any offset and need not be aligned for T. They are taken in the machine's byte order,
        // which agrees with the format's little-endian numbers on a little-endian machine.
        if (!Need(sizeof(T), what)) return false;
        std::memcpy(&out, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    [[gnu::always_inline]] bool Int32(std::int32_t& out, std::string_view what) { return Fixed(out, what); }
    // A count or length: an Int32 that is not negative.
    [[gnu::always_inline]] bool Count(std::int32_t& out, std::string_view what) {
        // The position is kept before the read, so that a negative count is reported where the
        // number starts and not behind it.
        std::size_t at = pos_;
        if (!Int32(out, what)) return false;
        return out >= 0 || Negative(at, what, out);
    }
    [[gnu::cold, gnu::noinline]] bool Negative(std::size_t at, std::string_view what, std::int32_t value) {
        return Fail(at, "expected " + std::string(what) + " of 0 or more, found " + std::to_string(value));
    }

    // LengthPrefixedString: a 7-bit varint length (1 to 5 bytes), then UTF-8 bytes.
    bool Text(std::string& out, std::string_view what) {
        // Each byte of the length gives 7 bits, lowest first, and its top bit says that another
        // follows. The bytes ac 02 give 0x2c + (2 << 7) = 44 + 256 = 300. Faults in the value of
        // the length are reported at its first byte.
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (Left() == 0)
                return Fail(pos_,
                            "expected the length of " + std::string(what) + ", found the end of the data");
            std::uint8_t b = data_[pos_++];
            // The fifth byte supplies bits 28 to 30, so its greatest value is 7. The same test
            // refuses a continuation bit there, which ends the loop after five bytes at most and
            // keeps the shift below 32.
            if (i == 4 && b > 0x07)
                return Fail(at, "expected the length of " + std::string(what) + " below 2^31");
            length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // The length is compared with the bytes left before the string is assigned, so a false
        // length cannot cause a large allocation or a read past the end.
        if (length > Left())
            return Fail(at, "expected " + std::string(what) + " of " + std::to_string(length) +
                                " bytes, found " + std::to_string(Left()) + " left");
        out.assign(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return true;
    }

    [[gnu::always_inline]] bool PrimitiveCode(PrimitiveType& out) {
        std::size_t at = pos_;
        std::uint8_t code = 0;
        if (!Byte(code, "a primitive type")) return false;
        // The code is checked before the cast because later steps trust it: PlainElement uses it
        // as a column of its table, and Primitive chooses the number of bytes to read by it.
        if (!IsPrimitiveType(code)) return NotPrimitive(at, code);
        out = static_cast<PrimitiveType>(code);
        return true;
    }
    [[gnu::cold, gnu::noinline]] bool NotPrimitive(std::size_t at, std::uint8_t code) {
        return Fail(at, "expected a primitive type, found " + Hex(code));
    }

    // Decodes one UTF-8 character, whose first byte tells how many follow. For e2 82 ac, the lead
    // leaves 2, the next byte makes (2 << 6) + 2 = 130, and the last makes (130 << 6) + 0x2c =
    // 8364, the euro sign U+20AC. A lead of 80 to c1 or above f4 cannot start a valid character
    // and is refused.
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
        // The two-byte form needs no test here, since leads c0 and c1 were refused above. Longer
        // forms can still hide a small number, as e0 80 80 does for zero. Surrogates and numbers
        // above U+10FFFF are no characters and are refused too.
        bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return Fail(at, "expected a Char in UTF-8, found an invalid code point");
        out = Value::Char(cp);
        return true;
    }

    // Reads the bare value, without a type code in front, straight into out. Callers pass a
    // reference into graph_.values, so nothing in here may add to that list; a Decimal adds to
    // graph_.decimals instead.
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
            // TimeSpan and DateTime are taken as raw 64-bit numbers and not interpreted here. The
            // type handed on with the number tells them apart from an Int64.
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
                // A Decimal is written as text of any length, which has no fixed size in a value.
                // The text goes into a list of its own and the value keeps its index there.
                std::string text;
                if (!Text(text, what)) return false;
                graph_.decimals.push_back(std::move(text));
                out = Value::Decimal(static_cast<std::uint32_t>(graph_.decimals.size() - 1));
                return true;
            }
        }
        return Fail(pos_, "expected a primitive type");
    }
    // T sets how many bytes are read, while type is what the value is labelled with, so the two
    // must be paired correctly in Primitive.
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
    bool FixedItems(PrimitiveType type, std::size_t n, Value* items) {
        // The default also takes in the other fixed-size types, such as Int16 and Double. False is
        // no fault here and sets no error: Items then reads the values one by one.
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
    // The position moves only after the last item, so when this returns false the caller can start
    // again at the first. Dividing the bytes left, instead of multiplying n, keeps the check from
    // overflowing.
    template <class T, class Make>
    bool FixedItems(std::size_t n, Value* items, Make make) {
        if (n > Left() / sizeof(T)) return false;  // the item-by-item read names where the data ends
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
    [[gnu::always_inline]] bool Spend(std::size_t n, std::size_t at, std::string_view what) {
        // The test comes before the subtraction, as the unsigned budget would otherwise wrap round
        // and stop limiting anything. Callers spend before they call Room, so the memory is not
        // asked for until it is granted.
        if (n > budget_) return OverBudget(n, at, what);
        budget_ -= n;
        return true;
    }
    [[gnu::cold, gnu::noinline]] bool OverBudget(std::size_t n, std::size_t at, std::string_view what) {
        return Fail(at,
                    "expected " + std::string(what) + " that the data can hold, found " + std::to_string(n));
    }

    // Turns a library id into a copy of its name. The library's record must come before the class
    // or element type that names it, because the lookup is done at once and not postponed like an
    // object reference.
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
        // PlainElement uses the code as a row of a table with 8 rows, so a greater one must stop
        // here.
        if (code > 7) return Fail(at, "expected a binary type 0 to 7, found " + Hex(code));
        out = static_cast<BinaryType>(code);
        return true;
    }
    // Reads what follows a type code. Primitive types and arrays of primitives have a primitive
    // code, system classes a name, and other classes a name and a library id. The remaining types
    // have nothing, so no byte is taken for them.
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

    bool DefineObject(std::int32_t id, std::size_t at, FlatObject::Kind kind, std::uint32_t type,
                      std::uint32_t& index, bool jagged = false) {
        // The object gets its index before its contents are read, so a container comes before the
        // objects nested in it, and a reference inside it may name its own id. The index noted
        // with the id must be that of the entry added just below, so nothing may add an object in
        // between.
        if (!ids_.Add(id, static_cast<std::uint32_t>(graph_.objects.size()))) return IdAgain(at, id);
        index = static_cast<std::uint32_t>(graph_.objects.size());
        // This reference is good only until the next object is added. Callers are given the index
        // for that reason.
        FlatObject& object = graph_.objects.emplace_back();
        object.kind = kind;
        object.jagged = jagged;
        object.type = type;
        object.offset = at;
        return true;
    }

    [[gnu::cold, gnu::noinline]] bool IdAgain(std::size_t at, std::int32_t id) {
        return Fail(at, "expected a new object id, found id " + std::to_string(id) + " again");
    }

    // Room for an object's n values at the end of the list, null until read.
    void Room(std::uint32_t index, std::size_t n) {
        // An object's values must lie side by side, so all its room is made before any nested
        // record is read. A class with 3 members at the start takes places 0 to 2, and a class of
        // 2 members inline in it takes 3 and 4. The resize may move the list, so pointers taken
        // before it no longer hold.
        FlatObject& o = graph_.objects[index];
        o.begin = static_cast<std::uint32_t>(graph_.values.size());
        o.count = static_cast<std::uint32_t>(n);
        graph_.values.resize(graph_.values.size() + n, Value::Null());
    }

    // Reads the 17 bytes at the start: a type byte and four Int32 numbers. The root id is only
    // stored, as no object exists yet to match it with. The header id is read to get past it and
    // is not checked.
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

    // Objects read here have no value place to go to; they stay in the graph's list, where
    // references find them by id. Reading stops at MessageEnd, and bytes behind it are not looked
    // at.
    bool Records() {
        for (;;) {
            Slot slot(kNoPlace);
            if (!Item(Place::Top, 0, slot)) return false;
            if (slot.kind == Slot::Kind::End) return true;
        }
    }

    // Reads one record (after any library records) in place; depth counts inline nesting.
    bool Item(Place place, int depth, Slot& out) {
        // Nested records are read by recursion through ClassRecord, Items and back to here, so
        // this limit also bounds the use of the call stack. CheckNesting later limits the depth
        // that arises through references.
        if (depth > kMaxDepth)
            return Fail(pos_, "expected records nested at most " + std::to_string(kMaxDepth) + " deep");
        // A library record gives no value, so the loop goes on to the record behind it. Any number
        // of them in a row adds no recursion.
        for (;;) {
            std::size_t at = pos_;
            std::uint8_t code = 0;
            if (!Byte(code, place == Place::Top ? kTopRecord : kValueRecord)) return false;
            switch (static_cast<RecordType>(code)) {
                case RecordType::BinaryLibrary:
                    if (!LibraryRecord(at)) return false;
                    continue;
                case RecordType::MessageEnd:
                    if (place != Place::Top) return Refuse(code, at, place);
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
                    // The refusal has to come first, because TypedPrimitive writes to the slot's
                    // target without a test and there is none at the top of the stream.
                    if (place == Place::Top) return Refuse(code, at, place);
                    return TypedPrimitive(out);
                case RecordType::MemberReference:
                    if (place == Place::Top) return Refuse(code, at, place);
                    // The id may belong to an object further on, so it is not looked up here. The
                    // caller passes the slot to Put, which notes it for Resolve.
                    out.kind = Slot::Kind::Reference;
                    out.offset = at;
                    return Int32(out.id, "a referenced object id");
                case RecordType::ObjectNull:
                    if (place == Place::Top) return Refuse(code, at, place);
                    out.kind = Slot::Kind::Value;  // the place is null already
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    // A member is exactly one value, so a run of nulls is taken only among array
                    // items, where Items can count the places it covers.
                    if (place != Place::Item) return Refuse(code, at, place);
                    return NullRun(code, at, out);
                default:
                    return Refuse(code, at, place);
            }
        }
    }

    // A record that has no place where it was found, or that the reader does not take.
    [[gnu::cold, gnu::noinline]] bool Refuse(std::uint8_t code, std::size_t at, Place place) {
        // Chooses the wording of the fault and nothing more; Item has already decided that the
        // record is refused.
        switch (static_cast<RecordType>(code)) {
            case RecordType::MessageEnd:
                return Fail(at, "expected a value record, found MessageEnd");
            case RecordType::MemberPrimitiveTyped:
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
                if (place == Place::Top) {
                    const char* name = code == static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped)
                                           ? "MemberPrimitiveTyped"
                                       : code == static_cast<std::uint8_t>(RecordType::MemberReference)
                                           ? "MemberReference"
                                           : "ObjectNull";
                    return Fail(at, std::string("expected an object record, found ") + name);
                }
                break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                return Fail(at, "expected a single value, found a run of nulls");
            case RecordType::SerializedStreamHeader:
                return Fail(at, "expected a record, found a second serialization header");
            // Without member types the values cannot be told apart, since primitive members stand
            // in the stream with no type code of their own.
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
                return Fail(
                    at, "expected a class record with member types, found one without (" + Hex(code) + ")");
            case RecordType::MethodCall:
            case RecordType::MethodReturn:
                return Fail(at, "expected an object graph, found a remoting method record");
            default:
                break;
        }
        return Fail(at, "expected a record type, found " + Hex(code));
    }

    [[gnu::noinline]] bool LibraryRecord(std::size_t at) {
        std::int32_t id = 0;
        std::string name;
        if (!Int32(id, "a library id") || !Text(name, "a library name")) return false;
        // An id that is there already leaves the first name in place and fails, so a library id
        // keeps one meaning throughout the stream.
        if (!libraries_.emplace(id, std::move(name)).second)
            return Fail(at, "expected a new library id, found id " + std::to_string(id) + " again");
        return true;
    }

    bool TypedPrimitive(Slot& out) {
        PrimitiveType type{};
        // The reference into the values stays good during the call, because Primitive does not add
        // to that list.
        if (!PrimitiveCode(type) || !Primitive(type, graph_.values[out.target])) return false;
        out.kind = Slot::Kind::Value;
        return true;
    }

    // The short form holds its count in one byte and the long form in an Int32. The places
    // themselves need no writing, since Room made them null, so Items merely steps over them.
    [[gnu::noinline]] bool NullRun(std::uint8_t code, std::size_t at, Slot& out) {
        std::int32_t count = 0;
        if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
            std::uint8_t small = 0;
            if (!Byte(small, "a null count")) return false;
            count = small;
        } else if (!Int32(count, "a null count")) {
            return false;
        }
        // Zero would fill no place, and a negative count would become a huge number in the cast
        // below.
        if (count < 1) return Fail(at, "expected a null count of 1 or more, found " + std::to_string(count));
        out.kind = Slot::Kind::Nulls;
        out.nulls = static_cast<std::uint32_t>(count);
        return true;
    }

    // A value place whose record was just read: a reference is noted, to be resolved at the end.
    void Put(const Slot& slot) {
        // The other kinds need nothing here, as their values were written while the record was
        // read.
        if (slot.kind == Slot::Kind::Reference) pending_.push_back({slot.target, slot.id, slot.offset});
    }
    // The value of the record just read, an object of the graph, in its place.
    bool Made(Slot& out, std::uint32_t index) {
        // Runs after the object's contents are read. By then the values may have moved, which is
        // why the target is looked up again by index.
        out.kind = Slot::Kind::Value;
        if (out.target != kNoPlace) graph_.values[out.target] = Value::Object(index);
        return true;
    }

    // Reads a class in three steps: find its layout or read a new one, define the object and make
    // its room, then read the members in the order of the layout. The layout is an index into
    // graph_.classes, shared by all objects that name it.
    [[gnu::noinline]] bool ClassRecord(std::uint8_t code, std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0;
        if (!Int32(id, "an object id")) return false;
        std::uint32_t layout = 0;
        if (code == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            std::size_t metaAt = pos_;
            std::int32_t metadataId = 0;
            if (!Int32(metadataId, "a metadata id")) return false;
            // The metadata id is the object id of an earlier instance, whose layout is used again.
            // The new object is not defined until later, so it cannot name itself here. The id
            // must belong to a class, since for arrays and strings the type field is an index into
            // another list.
            const std::uint32_t* earlier = ids_.Find(metadataId);
            if (!earlier || graph_.objects[*earlier].kind != FlatObject::Kind::Class)
                return Fail(metaAt, "expected the id of a class defined earlier, found " +
                                        std::to_string(metadataId));
            layout = graph_.objects[*earlier].type;
        } else {
            // The layout is built aside and joins the graph when it is complete, so a failed read
            // leaves no half-filled layout in the list.
            ClassInfo made;
            ClassInfo* info = &made;
            std::int32_t count = 0;
            if (!Text(info->name, "a class name")) return false;
            std::size_t countAt = pos_;
            if (!Count(count, "a member count")) return false;
            // Each member needs at least 2 bytes, one for the length of its name and one for its
            // type code. With 100 bytes left, a count of 51 is refused before the lists are sized
            // for it.
            if (static_cast<std::size_t>(count) > Left() / 2)
                return Fail(countAt,
                            "expected a member count that the data can hold, found " + std::to_string(count));
            info->memberNames.resize(static_cast<std::size_t>(count));
            info->memberTypes.resize(static_cast<std::size_t>(count));
            // The stream holds all the names, then all the type codes, then the extra information
            // of all the types. The three loops follow that order and cannot be joined into one.
            for (std::string& name : info->memberNames)
                if (!Text(name, "a member name")) return false;
            for (TypeInfo& type : info->memberTypes)
                if (!TypeCode(type.binary)) return false;
            for (TypeInfo& type : info->memberTypes)
                if (!TypeExtra(type)) return false;
            // A system class has no library id in its record, so its library keeps its initial
            // value.
            if (code == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
                std::size_t libAt = pos_;
                std::int32_t library = 0;
                if (!Int32(library, "a library id") || !LibraryName(library, libAt, info->library))
                    return false;
            }
            layout = static_cast<std::uint32_t>(graph_.classes.size());
            graph_.classes.push_back(std::move(made));
        }
        std::uint32_t index = 0;
        if (!DefineObject(id, at, FlatObject::Kind::Class, layout, index)) return false;
        const std::size_t members = graph_.classes[layout].memberTypes.size();
        // Needed even though a new layout was measured against the data: a ClassWithId record is 9
        // bytes long and may name a layout with many members, for which room is made before any of
        // them is read.
        if (!Spend(members, at, "member values")) return false;

        Room(index, members);
        // Copied out, because inline records add objects and may move this one.
        const std::uint32_t begin = graph_.objects[index].begin;
        for (std::size_t i = 0; i < members; ++i) {
            // By index: records read inline add layouts, which may move them.
            const TypeInfo& type = graph_.classes[layout].memberTypes[i];
            const std::uint32_t place = begin + static_cast<std::uint32_t>(i);
            // The layout already gives the type, so the value follows with no record code. Passing
            // it to Item would take its first byte for one.
            if (type.binary == BinaryType::Primitive) {
                if (!Primitive(type.primitive, graph_.values[place])) return false;
                continue;
            }
            Slot slot(place);
            if (!Item(Place::Member, depth + 1, slot)) return false;
            Put(slot);
        }
        return Made(out, index);
    }

    [[gnu::noinline]] bool StringRecord(std::size_t at, Slot& out) {
        std::int32_t id = 0;
        std::string text;
        if (!Int32(id, "an object id") || !Text(text, "a string")) return false;
        std::uint32_t index = 0;
        // The index the string will have once it is added below. The text is added after the id is
        // accepted, and nothing else may add a string in between.
        const auto place = static_cast<std::uint32_t>(graph_.strings.size());
        if (!DefineObject(id, at, FlatObject::Kind::String, place, index)) return false;
        graph_.strings.push_back(std::move(text));
        return Made(out, index);
    }

    // The items of an array whose header is read: primitives in place, or one record per item (or run).
    bool Items(std::uint32_t index, std::int32_t length, std::size_t at, int depth) {
        // The element's kind, not its names: arrays added while the items are read may move it.
        const TypeInfo& element = graph_.elements[graph_.objects[index].type];
        // Both facts are copied out before the loops, because nested arrays can move the element
        // list and leave the reference without a target.
        const bool primitive = element.binary == BinaryType::Primitive;
        const PrimitiveType type = element.primitive;
        std::size_t n = static_cast<std::size_t>(length);
        if (primitive) {
            // Checked before the room is made. For 1000 Doubles with 7999 bytes left, 7999 / 8
            // gives 999, so the array is refused. Dividing also avoids an overflow for long
            // arrays.
            if (n > Left() / MinSize(type))
                return Fail(at, "expected an array of " + std::to_string(n) + " " +
                                    std::string(PrimitiveName(type)) + " that the data can hold, found " +
                                    std::to_string(Left()) + " bytes left");
            if (!Spend(n, at, "array items")) return false;
            Room(index, n);
            // A plain pointer is enough here, as reading primitives adds nothing to the values.
            // The branch below works by index because its records do.
            Value* items = graph_.values.data() + graph_.objects[index].begin;
            if (!FixedItems(type, n, items))
                for (std::size_t i = 0; i < n; ++i)
                    if (!Primitive(type, items[i])) return false;
        } else {
            // The length cannot be measured against the bytes left, since one run of nulls takes 2
            // or 5 bytes and may stand for many items. The budget is what limits the room.
            if (!Spend(n, at, "array items")) return false;
            Room(index, n);
            const std::uint32_t begin = graph_.objects[index].begin;
            // One turn reads one record, which may fill several places. For 5 items given as a
            // string, a run of 3 nulls and a reference, done goes from 0 to 1, 4 and 5. An array
            // of length 0 reads nothing.
            for (std::size_t done = 0; done < n;) {
                std::size_t itemAt = pos_;
                Slot slot(begin + static_cast<std::uint32_t>(done));
                if (!Item(Place::Item, depth + 1, slot)) return false;
                if (slot.kind == Slot::Kind::Nulls) {
                    // As done is below n here, the subtraction cannot wrap. The check keeps done
                    // from passing n, so later items cannot land in the values of another object.
                    if (slot.nulls > n - done)
                        return Fail(itemAt, "expected at most " + std::to_string(n - done) +
                                                " nulls to end the array, found " +
                                                std::to_string(slot.nulls));
                    done += slot.nulls;  // the room is null already
                } else {
                    Put(slot);
                    ++done;
                }
            }
        }
        return true;
    }

    // Takes arrays of one dimension, plain or jagged. The shape and rank are checked before the
    // length is read, because the format gives one length per dimension, and lower bounds for the
    // shapes from 3 up; neither is read here.
    [[gnu::noinline]] bool BinaryArrayRecord(std::size_t at, int depth, Slot& out) {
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
        TypeInfo element;
        if (!TypeCode(element.binary) || !TypeExtra(element)) return false;
        // A jagged array is read like a plain one, with its inner arrays as item records or
        // references. The flag is kept so that the graph can tell the two apart.
        const bool jagged = shape == static_cast<std::uint8_t>(BinaryArrayType::Jagged);
        std::uint32_t index = 0;
        // The element type is put in the graph's list before the object is defined, and Items
        // finds it again through the object's type index.
        if (!DefineObject(id, at, FlatObject::Kind::Array, Element(std::move(element)), index, jagged) ||
            !Items(index, length, at, depth))
            return false;
        return Made(out, index);
    }

    // Takes no depth, since its items are bare values and cannot nest. The 0 handed to Items is
    // not used for primitive elements.
    bool PrimitiveArrayRecord(std::size_t at, Slot& out) {
        std::int32_t id = 0, length = 0;
        PrimitiveType type{};
        if (!Int32(id, "an object id") || !Count(length, "an array length") || !PrimitiveCode(type))
            return false;
        std::uint32_t index = 0;
        if (!DefineObject(id, at, FlatObject::Kind::Array, PlainElement(BinaryType::Primitive, type),
                          index) ||
            !Items(index, length, at, 0))
            return false;
        return Made(out, index);
    }

    [[gnu::noinline]] bool SingleArrayRecord(std::uint8_t code, std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0, length = 0;
        TypeInfo element;
        // The record has no field for its element type; the record code alone tells strings from
        // objects.
        element.binary = code == static_cast<std::uint8_t>(RecordType::ArraySingleString)
                             ? BinaryType::String
                             : BinaryType::Object;
        if (!Int32(id, "an object id") || !Count(length, "an array length")) return false;
        std::uint32_t index = 0;
        if (!DefineObject(id, at, FlatObject::Kind::Array, Element(std::move(element)), index) ||
            !Items(index, length, at, depth))
            return false;
        return Made(out, index);
    }

    // The place of an array's element type in the graph's list: one for all arrays of a type without
    // names (primitives, strings, objects), one each for the others.
    std::uint32_t Element(TypeInfo&& element) {
        // Class elements are told apart by their names as well, which the table does not hold, so
        // they get an entry for each array.
        if (element.binary != BinaryType::SystemClass && element.binary != BinaryType::Class)
            return PlainElement(element.binary, element.primitive);
        graph_.elements.push_back(std::move(element));
        return static_cast<std::uint32_t>(graph_.elements.size() - 1);
    }
    std::uint32_t PlainElement(BinaryType binary, PrimitiveType primitive) {
        // This reference leads into the reader's own table and not into graph_.elements, so it
        // stays good when an element is added below. The first Int32 array adds an entry, and the
        // next one finds its index here.
        std::uint32_t& place =
            plainElements_[static_cast<std::size_t>(binary)][static_cast<std::size_t>(primitive)];
        if (place == kNoElement) {
            TypeInfo element;
            element.binary = binary;
            element.primitive = primitive;
            place = static_cast<std::uint32_t>(graph_.elements.size());
            graph_.elements.push_back(std::move(element));
        }
        return place;
    }

    // Runs after all records are read, so a reference may name an object that comes before or
    // behind it. Each noted place, null until now, gets the index of its object. Two references to
    // one id get the same index, so the object is shared and not copied.
    bool Resolve() {
        const std::uint32_t* root = ids_.Find(rootId_);
        // A missing root is reported at offset 1, where the root id stands, right behind the
        // header's type byte.
        if (!root)
            return Fail(1, "expected the root object id " + std::to_string(rootId_) + " to be defined");
        graph_.root = *root;
        for (const Pending& p : pending_) {
            const std::uint32_t* target = ids_.Find(p.id);
            if (!target)
                return Fail(p.offset,
                            "expected a reference to a defined object, found id " + std::to_string(p.id));
            graph_.values[p.slot] = Value::Object(*target);
        }
        return true;
    }

    // Refuses cycles and nesting deeper than kMaxDepth among the objects the root reaches.
    bool Leaf(std::uint32_t object) const {
        // Such an array holds values and no objects, so CheckNesting can give it a height without
        // walking through its items.
        const FlatObject& o = graph_.objects[object];
        return o.kind == FlatObject::Kind::Array && graph_.elements[o.type].binary == BinaryType::Primitive;
    }

    bool CheckNesting() {
        // Per object: not reached yet, on the path from the root, or done with its height.
        constexpr int kNew = -1, kOpen = 0;
        // Height counts the objects on the longest way down, the object itself included, so a
        // finished one has at least 1. Keeping it means that an object shared by many references
        // is walked once.
        std::vector<int> height(graph_.objects.size(), kNew);
        struct Frame {
            std::uint32_t object;
            std::uint32_t next;  // the first value not looked at
            int below;           // the greatest height among the children done
        };
        // The walk keeps its own stack of fixed size instead of recursing. The check on depth
        // before a frame is added keeps it within the array.
        Frame stack[kMaxDepth];
        int depth = 1;
        stack[0] = {graph_.root, 0, 0};
        height[graph_.root] = kOpen;
        while (depth > 0) {
            Frame& frame = stack[depth - 1];
            const FlatObject& object = graph_.objects[frame.object];
            const Value* values = graph_.values.data() + object.begin;
            std::uint32_t child = kNoPlace;
            while (frame.next < object.count && child == kNoPlace) {
                // The position moves on before the value is judged, so when a child is done the
                // parent resumes with the value behind it.
                const Value& v = values[frame.next++];
                if (!v.IsObject()) continue;
                const int h = height[v.object()];
                // An open object lies on the path from the root to this one, so the reference
                // closes a circle. One that is merely shared has its height by now and passes.
                if (h == kOpen)
                    return Fail(object.offset,
                                "expected no cycle, found a reference back to the object at byte " +
                                    std::to_string(graph_.objects[v.object()].offset));
                if (h != kNew) {
                    // The children of a finished object are not visited again; its height stands
                    // for all that lies below it.
                    frame.below = std::max(frame.below, h);
                } else if (Leaf(v.object()) && depth < kMaxDepth) {
                    height[v.object()] = 1;  // an array of primitives refers to nothing
                    frame.below = std::max(frame.below, 1);
                } else {
                    child = v.object();
                }
            }
            if (child == kNoPlace) {
                // No value is left to look at, so the height is settled and handed up to the
                // parent. The root has no parent, and its end empties the stack and ends the loop.
                const int h = frame.below + 1;
                height[frame.object] = h;
                if (--depth > 0) stack[depth - 1].below = std::max(stack[depth - 1].below, h);
                continue;
            }
            if (depth >= kMaxDepth)
                return Fail(graph_.objects[child].offset,
                            "expected objects nested at most " + std::to_string(kMaxDepth) + " deep");
            height[child] = kOpen;
            stack[depth++] = {child, 0, 0};
        }
        // The stack alone can miss depth below a shared object. With a limit of 4, let the root
        // refer first to B, whose height is 3, and then to A, which leads through C to B. The
        // stack never holds more than 4 frames, yet the heights are 4 for C, 5 for A and 6 for the
        // root, which is too deep.
        if (height[graph_.root] > kMaxDepth)
            return Fail(graph_.objects[graph_.root].offset,
                        "expected objects nested at most " + std::to_string(kMaxDepth) + " deep");
        return true;
    }

    // A view of the caller's bytes, which must stay in place as long as the Reader is in use.
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    // The values that may still be given room, over all objects together. It starts in proportion
    // to the size of the data, up to a fixed limit, and is not paid back.
    std::size_t budget_;
    std::int32_t rootId_ = 0;
    static constexpr std::uint32_t kNoElement = ~0u;
    FlatGraph graph_;
    std::optional<Error> error_;
    // By binary type (0 to 7) and primitive type (1 to 16).
    std::uint32_t plainElements_[8][17];
    IdTable ids_;
    // Library names by id. The names are copied into the class and element types, so the map is
    // not needed once the records are read.
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<Pending> pending_;
};

}  // namespace

// Gives each object its own copy of its items in place of a range in one common list. Values refer
// to objects by index, so the objects must keep their order, and each case has to add exactly one.
// Decimals are copied in the same order for the same reason.
Graph FlatGraph::ToGraph() const {
    Graph graph;
    std::vector<std::shared_ptr<const ClassInfo>> layouts;
    layouts.reserve(classes.size());
    // Each layout is copied once and then shared by all objects of the class, so the names of its
    // members are not repeated for each of them.
    for (const ClassInfo& info : classes) layouts.push_back(std::make_shared<const ClassInfo>(info));
    graph.objects.reserve(objects.size());
    for (const FlatObject& o : objects) {
        const std::span<const Value> items = ValuesOf(o);
        switch (o.kind) {
            case FlatObject::Kind::Class:
                graph.objects.push_back(
                    {ClassObject{layouts[o.type], {items.begin(), items.end()}}, o.offset});
                break;
            case FlatObject::Kind::Array:
                graph.objects.push_back(
                    {ArrayObject{elements[o.type], {items.begin(), items.end()}, o.jagged}, o.offset});
                break;
            case FlatObject::Kind::String:
                graph.objects.push_back({StringObject{strings[o.type]}, o.offset});
                break;
        }
    }
    graph.root = root;
    graph.decimals = decimals;
    return graph;
}

// A new Reader for each call, since the position, the budget and the ids belong to one stream.
FlatReadResult ReadFlat(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Run();
}

// Reads the flat form first and converts it, so both forms go through the same checks. On a fault
// the error is passed on and no graph is built.
ReadResult Read(std::span<const std::uint8_t> bytes) {
    FlatReadResult flat = ReadFlat(bytes);
    ReadResult result;
    if (flat)
        result.graph = flat.graph.ToGraph();
    else
        result.error = flat.error;
    return result;
}

}  // namespace trio::nrbf
