// The typed tree of an MS-NRBF stream: values, classes, arrays and the graph that holds them.
#include "engine/store/Nrbf.h"

#include <bit>

namespace trio::nrbf {

// Holds serialized objects as a flat list in which values refer to other objects by index, so
// shared and circular references need no owning pointers. The Add methods append an object and the
// lookups turn a value back into a typed pointer, or nullptr when it does not fit. Primitives
// share one 64-bit field, read according to their type. The code 4 is a gap in the numbering of
// primitive types.
bool IsPrimitiveType(std::uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
    }
    // Reached by a number cast to the enum without passing IsPrimitiveType, such as 4.
    return "unknown";
}

std::string WithArticle(std::string_view name) {
    bool vowel = !name.empty() && std::string_view("AEIOUaeiou").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(name);
}

bool TypeInfo::operator==(const TypeInfo& other) const {
    if (binary != other.binary) return false;
    // Only the fields that this binary type uses are compared: two String types are equal even if
    // their primitive fields differ.
    switch (binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return primitive == other.primitive;
        case BinaryType::SystemClass:
            return className == other.className;
        case BinaryType::Class:
            return className == other.className && library == other.library;
        default:
            return true;
    }
}

Value Value::Signed(PrimitiveType type, std::int64_t v) {
    // The sign is extended to 64 bits, so an Int16 of -1 is stored as all ones and AsSigned gives
    // -1 back.
    return Value(Kind::Primitive, type, static_cast<std::uint64_t>(v));
}

Value Value::Real(PrimitiveType type, double v) {
    // A Single is stored as a double too, which holds every float exactly. Since values compare by
    // bits, 0.0 and -0.0 are unequal.
    return Value(Kind::Primitive, type, std::bit_cast<std::uint64_t>(v));
}

double Value::AsReal() const {
    return std::bit_cast<double>(bits_);
}

int ClassInfo::MemberIndex(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

const Value* ClassObject::Member(std::string_view name) const {
    if (!info) return nullptr;
    int index = info->MemberIndex(name);
    // The values may be fewer than the class's member names, so the index is checked against them
    // as well.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return nullptr;
    return &values[static_cast<std::size_t>(index)];
}

std::uint32_t Graph::Add(ClassObject object) {
    // The returned index stays valid as the list grows, whereas pointers from the lookups may
    // dangle after another Add.
    objects.push_back({std::move(object), 0});
    return static_cast<std::uint32_t>(objects.size() - 1);
}

std::uint32_t Graph::Add(ArrayObject object) {
    objects.push_back({std::move(object), 0});
    return static_cast<std::uint32_t>(objects.size() - 1);
}

std::uint32_t Graph::AddString(std::string text) {
    objects.push_back({StringObject{std::move(text)}, 0});
    return static_cast<std::uint32_t>(objects.size() - 1);
}

namespace {

template <class T>
const T* Get(const std::vector<Object>& objects, const Value& value) {
    // The kind is tested first because object() reads the bits of any value: an Int32 of 7 would
    // otherwise pass for the object at index 7.
    if (!value.IsObject() || value.object() >= objects.size()) return nullptr;
    return std::get_if<T>(&objects[value.object()].body);
}

}  // namespace

const ClassObject* Graph::Class(const Value& value) const {
    return Get<ClassObject>(objects, value);
}

const ArrayObject* Graph::Array(const Value& value) const {
    return Get<ArrayObject>(objects, value);
}

const StringObject* Graph::String(const Value& value) const {
    return Get<StringObject>(objects, value);
}

std::string Error::Message() const {
    return "byte " + std::to_string(offset) + ": " + what;
}

}  // namespace trio::nrbf
