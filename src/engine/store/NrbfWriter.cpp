// The MS-NRBF writer: the formatter's record layout for a typed tree.
#include "engine/store/NrbfWriter.h"

#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace trio::nrbf {

namespace {

// Serializes an object graph into a byte buffer by walking it breadth first from the root. Run
// takes object indexes from a queue and dispatches on the object's kind, while ValueRecord gives
// ids to objects as they are first met and queues the ones that need a record of their own.
// Objects and libraries draw ids from one counter, so the order of calls decides the numbering.
// The first failure is kept in error_, ends the loop and discards the bytes.
class Writer {
  public:
    explicit Writer(const Graph& graph) : graph_(graph), ids_(graph.objects.size(), 0) {}

    WriteResult Run() {
        WriteResult result;
        if (graph_.root >= graph_.objects.size()) {
            result.error = "the root is not an object of the graph";
            return result;
        }
        // The root must have its id before the header is written, because the header names the
        // root by id. The counter starts at 1, so the root is object 1 of the stream.
        Id(graph_.root);
        Byte(RecordType::SerializedStreamHeader);
        Int32(ids_[graph_.root]);
        Int32(-1);
        Int32(1);
        Int32(0);
        queue_.push_back(graph_.root);
        // Ids are handed out when an object is queued, not when it is written, so an object
        // reached twice or through a cycle enters the queue once and the loop ends.
        while (!queue_.empty() && !error_) {
            std::uint32_t index = queue_.front();
            queue_.pop_front();
            const Object& object = graph_.objects[index];
            if (const auto* c = std::get_if<ClassObject>(&object.body)) {
                WriteClass(index, *c);
            } else if (const auto* a = std::get_if<ArrayObject>(&object.body)) {
                WriteArray(index, *a);
            } else {
                WriteString(index);
            }
        }
        Byte(RecordType::MessageEnd);
        // The buffer may stop in the middle of a record after a failure, so it is moved into the
        // result only when no error was set.
        if (error_) {
            result.error = error_;
        } else {
            result.bytes = std::move(out_);
        }
        return result;
    }

  private:
    // Keeps the first message and ignores later ones, since those may only follow from it. The
    // constant false lets a bool method report and leave in one return statement.
    bool Fail(std::string what) {
        if (!error_) error_ = std::move(what);
        return false;
    }

    // Where a value is written, named only when something is wrong there.
    struct Where {
        std::uint32_t object;
        std::size_t slot;

        // Builds the text only on failure, so a Where costs two numbers per value on the normal
        // path. The slot is checked against the member names because it may be an array position,
        // or the object may have no layout; both fall back to the item form.
        std::string Name(const Graph& graph) const {
            const Object& o = graph.objects[object];
            if (const auto* c = std::get_if<ClassObject>(&o.body);
                c && c->info && slot < c->info->memberNames.size())
                return "object " + std::to_string(object) + " (" + c->info->name + ") member " +
                       c->info->memberNames[slot];
            return "object " + std::to_string(object) + " item " + std::to_string(slot);
        }
    };
    bool Fail(const Where& where, std::string_view what) {
        return Fail(where.Name(graph_) + ": " + std::string(what));
    }

    // The object's id, given now when it has none; true when it was given now.
    bool Id(std::uint32_t index) {
        // Zero marks an object without an id, which works because the counter never hands out 0.
        // The index must already be in range: Run checks the root and ValueRecord checks each
        // reference before calling.
        if (ids_[index] != 0) return false;
        ids_[index] = next_++;
        return true;
    }

    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Byte(RecordType type) { out_.push_back(static_cast<std::uint8_t>(type)); }
    template <class T>
    void Fixed(T v) {
        // Appends the value's bytes in the host's own order, with the width set by T alone. The
        // format is little-endian, so this relies on a little-endian host, and callers must cast
        // to the exact width they mean to write.
        std::size_t at = out_.size();
        out_.resize(at + sizeof(T));
        std::memcpy(out_.data() + at, &v, sizeof(T));
    }
    void Int32(std::int32_t v) { Fixed(v); }
    // Writes the byte count (not a character count) in groups of seven bits, lowest first, with
    // the top bit set while more follow. A length of 300 becomes 0xAC 0x02. The loop body runs at
    // least once, so an empty text still gets its single zero byte.
    void Text(std::string_view text) {
        std::size_t n = text.size();
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            Byte(b);
        } while (n);
        out_.insert(out_.end(), text.begin(), text.end());
    }
    // Encodes one code point as UTF-8 with no length in front, since the lead byte tells the
    // length. For example 0x20AC takes the three-byte branch and gives E2 82 AC. Raw has already
    // refused values above 0x10FFFF, which the last branch could not hold.
    void Char(std::uint32_t cp) {
        if (cp < 0x80) {
            Byte(static_cast<std::uint8_t>(cp));
        } else if (cp < 0x800) {
            Byte(static_cast<std::uint8_t>(0xc0 | (cp >> 6)));
            Byte(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            Byte(static_cast<std::uint8_t>(0xe0 | (cp >> 12)));
            Byte(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
            Byte(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        } else {
            Byte(static_cast<std::uint8_t>(0xf0 | (cp >> 18)));
            Byte(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3f)));
            Byte(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
            Byte(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
        }
    }

    // A primitive's bytes, without a record type.
    bool Raw(const Value& v, PrimitiveType type, const Where& where) {
        // The declared type is checked before the value is read, because the stream carries no
        // type beside a bare primitive: a mismatch would shift all that follows for a reader.
        if (!v.IsPrimitive(type)) return Fail(where, "expected " + WithArticle(PrimitiveName(type)));
        switch (type) {
            case PrimitiveType::Boolean:
                Byte(v.AsBool() ? 1 : 0);
                break;
            case PrimitiveType::Byte:
                Fixed(static_cast<std::uint8_t>(v.AsUnsigned()));
                break;
            case PrimitiveType::UInt16:
                Fixed(static_cast<std::uint16_t>(v.AsUnsigned()));
                break;
            case PrimitiveType::UInt32:
                Fixed(static_cast<std::uint32_t>(v.AsUnsigned()));
                break;
            case PrimitiveType::UInt64:
                // No cast here: the accessor's own type already has the width of the field, as it
                // has for the signed 64-bit cases and Double below.
                Fixed(v.AsUnsigned());
                break;
            case PrimitiveType::SByte:
                Fixed(static_cast<std::int8_t>(v.AsSigned()));
                break;
            case PrimitiveType::Int16:
                Fixed(static_cast<std::int16_t>(v.AsSigned()));
                break;
            case PrimitiveType::Int32:
                Fixed(static_cast<std::int32_t>(v.AsSigned()));
                break;
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                Fixed(v.AsSigned());
                break;
            case PrimitiveType::Single:
                Fixed(static_cast<float>(v.AsReal()));
                break;
            case PrimitiveType::Double:
                Fixed(v.AsReal());
                break;
            case PrimitiveType::Char:
                if (v.AsChar() > 0x10ffff) return Fail(where, "expected a Unicode code point");
                Char(v.AsChar());
                break;
            case PrimitiveType::Decimal:
                // A Decimal value holds an index into the graph's list of texts, so the index is
                // checked before the text is written in its length-prefixed form.
                if (v.decimalIndex() >= graph_.decimals.size()) return Fail(where, "no such Decimal text");
                Text(graph_.decimals[v.decimalIndex()]);
                break;
        }
        return true;
    }

    // The library's id; its record is written first when it has none yet.
    std::int32_t Library(const std::string& name) {
        // Emplacing 0 finds or creates the entry in one lookup, and the id is filled in only when
        // it is new. As this may append a whole record, the first call for a name must come
        // between records, never inside one.
        auto [it, added] = libraries_.emplace(name, 0);
        if (added) {
            it->second = next_++;
            Byte(RecordType::BinaryLibrary);
            Int32(it->second);
            Text(name);
        }
        return it->second;
    }
    // Called before a record is begun, so that the library records its types need are already out
    // when TypeExtra asks for their ids.
    void LibrariesOf(const TypeInfo& type) {
        if (type.binary == BinaryType::Class) Library(type.library);
    }

    void TypeExtra(const TypeInfo& type) {
        switch (type.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(type.primitive));
                break;
            case BinaryType::SystemClass:
                Text(type.className);
                break;
            case BinaryType::Class:
                Text(type.className);
                // Only looks up the id by now, because WriteClass and WriteArray ran LibrariesOf
                // on this type before they started their record.
                Int32(Library(type.library));
                break;
            default:
                break;
        }
    }

    // A value in a place that holds a record: null, a boxed primitive, a string or a reference.
    bool ValueRecord(const Value& v, const Where& where) {
        switch (v.kind()) {
            case Value::Kind::Null:
                Byte(RecordType::ObjectNull);
                return true;
            case Value::Kind::Primitive:
                Byte(RecordType::MemberPrimitiveTyped);
                // The place does not fix the type here, so the type byte goes in front of the
                // bytes Raw writes.
                Byte(static_cast<std::uint8_t>(v.primitive()));
                return Raw(v, v.primitive(), where);
            case Value::Kind::Object:
                break;
        }
        if (v.object() >= graph_.objects.size()) return Fail(where, "refers to no object of the graph");
        const auto* text = std::get_if<StringObject>(&graph_.objects[v.object()].body);
        // The test for text comes first so that Id is not used up on another kind of object. A
        // string met for the first time is written in place; met again, Id returns false and it
        // falls through to a reference.
        if (text && Id(v.object())) {
            Byte(RecordType::BinaryObjectString);
            Int32(ids_[v.object()]);
            Text(text->text);
            return true;
        }
        // Other objects are only referred to here, and their record follows when the queue reaches
        // them. The reference may therefore point forward to an id not yet defined in the stream.
        if (!text && Id(v.object())) queue_.push_back(v.object());
        Byte(RecordType::MemberReference);
        Int32(ids_[v.object()]);
        return true;
    }

    // Picks the shortest record for a run: 1 gives ObjectNull, 2 to 255 a count in one byte, 256
    // and more a four-byte count. A run of 0 writes nothing, so callers need not test for it.
    void Nulls(std::uint32_t run) {
        if (run == 0) return;
        if (run == 1) {
            Byte(RecordType::ObjectNull);
        } else if (run < 256) {
            Byte(RecordType::ObjectNullMultiple256);
            Byte(static_cast<std::uint8_t>(run));
        } else {
            Byte(RecordType::ObjectNullMultiple);
            Int32(static_cast<std::int32_t>(run));
        }
    }

    void WriteClass(std::uint32_t index, const ClassObject& object) {
        if (!object.info) {
            Fail("object " + std::to_string(index) + ": a class without its layout");
            return;
        }
        const ClassInfo& info = *object.info;
        // Checked before any byte of the record is written; the loops below index names, types and
        // values by the same position.
        if (info.memberNames.size() != info.memberTypes.size() ||
            object.values.size() != info.memberTypes.size()) {
            Fail("object " + std::to_string(index) + " (" + info.name +
                 "): member names, types and values differ in number");
            return;
        }
        // The class's own library and those of its member types must be written before the class
        // record starts, since each new one is a record itself.
        std::int32_t library = info.IsSystem() ? 0 : Library(info.library);
        for (const TypeInfo& type : info.memberTypes) LibrariesOf(type);

        std::int32_t metadataId = KnownClass(info);
        if (metadataId != 0) {
            Byte(RecordType::ClassWithId);
            Int32(ids_[index]);
            Int32(metadataId);
        } else {
            // Registered under this object's id, because a later ClassWithId names the object that
            // carried the layout. The newline keeps name and library apart in the key, so \"ab\"
            // with \"c\" differs from \"a\" with \"bc\".
            byLayout_[&info] = ids_[index];
            byName_[info.name + '\n' + info.library].push_back({&info, ids_[index]});
            Byte(info.IsSystem() ? RecordType::SystemClassWithMembersAndTypes
                                 : RecordType::ClassWithMembersAndTypes);
            Int32(ids_[index]);
            Text(info.name);
            Int32(static_cast<std::int32_t>(info.memberNames.size()));
            for (const std::string& name : info.memberNames) Text(name);
            // Two passes are needed: the format puts the kinds of all members first and then their
            // extra data in the same order.
            for (const TypeInfo& type : info.memberTypes) Byte(static_cast<std::uint8_t>(type.binary));
            for (const TypeInfo& type : info.memberTypes) TypeExtra(type);
            if (!info.IsSystem()) Int32(library);
        }
        for (std::size_t i = 0; i < object.values.size(); ++i) {
            const TypeInfo& type = info.memberTypes[i];
            Where member{index, i};
            // Members declared primitive are written bare, as the layout already gives their type;
            // the others need a record that says what it is.
            bool ok = type.binary == BinaryType::Primitive ? Raw(object.values[i], type.primitive, member)
                                                           : ValueRecord(object.values[i], member);
            if (!ok) return;
        }
    }

    // The id of the object whose record carried this class's layout, or 0 when none did yet.
    std::int32_t KnownClass(const ClassInfo& info) {
        // Looks up by address first, which is cheap, then by name with a full comparison, because
        // layouts that share a name may differ in their members. A match is remembered by address,
        // so an equal ClassInfo stored elsewhere is compared once and found directly from then on.
        if (auto it = byLayout_.find(&info); it != byLayout_.end()) return it->second;
        auto it = byName_.find(info.name + '\n' + info.library);
        if (it == byName_.end()) return 0;
        for (const Meta& m : it->second)
            if (*m.info == info) {
                byLayout_[&info] = m.id;
                return m.id;
            }
        return 0;
    }

    void WriteArray(std::uint32_t index, const ArrayObject& array) {
        const TypeInfo& element = array.element;
        auto length = static_cast<std::int32_t>(array.items.size());
        // Primitive items follow one another bare, with no null runs, so this case is finished
        // before the record-based item loop below.
        if (!array.jagged && element.binary == BinaryType::Primitive) {
            Byte(RecordType::ArraySinglePrimitive);
            Int32(ids_[index]);
            Int32(length);
            Byte(static_cast<std::uint8_t>(element.primitive));
            for (std::size_t i = 0; i < array.items.size(); ++i)
                if (!Raw(array.items[i], element.primitive, Where{index, i})) return;
            return;
        }
        if (!array.jagged && element.binary == BinaryType::Object) {
            Byte(RecordType::ArraySingleObject);
            Int32(ids_[index]);
            Int32(length);
        } else if (!array.jagged && element.binary == BinaryType::String) {
            Byte(RecordType::ArraySingleString);
            Int32(ids_[index]);
            Int32(length);
        } else {
            // Remaining element types, and arrays of arrays, need the general record, which spells
            // out the element type. Its library has to be written before that record begins.
            LibrariesOf(element);
            Byte(RecordType::BinaryArray);
            Int32(ids_[index]);
            Byte(static_cast<std::uint8_t>(array.jagged ? BinaryArrayType::Jagged : BinaryArrayType::Single));
            Int32(1);
            Int32(length);
            Byte(static_cast<std::uint8_t>(element.binary));
            TypeExtra(element);
        }
        // Counts nulls until another item or the end comes. Items null, null, x, null give a run
        // of 2, x, then a run of 1 from the call after the loop, without which trailing nulls
        // would be lost.
        std::uint32_t run = 0;
        for (std::size_t i = 0; i < array.items.size(); ++i) {
            const Value& item = array.items[i];
            if (item.IsNull()) {
                ++run;
                continue;
            }
            Nulls(run);
            run = 0;
            bool ok = element.binary == BinaryType::Primitive ? Raw(item, element.primitive, Where{index, i})
                                                              : ValueRecord(item, Where{index, i});
            if (!ok) return;
        }
        Nulls(run);
    }

    // Reached only when the root itself is a string, since ValueRecord writes strings in place and
    // does not queue them. Run has already given the id.
    void WriteString(std::uint32_t index) {
        Byte(RecordType::BinaryObjectString);
        Int32(ids_[index]);
        Text(std::get<StringObject>(graph_.objects[index].body).text);
    }

    // Pairs a layout with the id of the object that introduced it. The pointer leads into the
    // graph, which must stay unchanged and alive while the writer runs.
    struct Meta {
        const ClassInfo* info;
        std::int32_t id;
    };

    const Graph& graph_;
    // Indexed like the graph's objects; 0 means not met yet.
    std::vector<std::int32_t> ids_;
    std::int32_t next_ = 1;
    std::deque<std::uint32_t> queue_;
    std::vector<std::uint8_t> out_;
    std::unordered_map<std::string, std::int32_t> libraries_;
    std::unordered_map<const ClassInfo*, std::int32_t> byLayout_;
    // Holds a list per key, as one class name and library can come with several layouts.
    std::unordered_map<std::string, std::vector<Meta>> byName_;
    std::optional<std::string> error_;
};

}  // namespace

// Uses a new Writer for each call, because Run moves the buffer out and leaves ids and tables
// filled.
WriteResult Write(const Graph& graph) {
    return Writer(graph).Run();
}

}  // namespace trio::nrbf
