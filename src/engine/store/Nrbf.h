// The typed tree of an MS-NRBF stream, the format of the .NET binary formatter: classes with named members,
// arrays, strings, primitives and nulls. Objects refer to one another by their index in the graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trio::nrbf {

// Record types as the stream numbers them.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// Array shapes of a BinaryArray record; only single-dimension ones without lower bounds are read.
enum class BinaryArrayType : std::uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

// Primitive types as the stream numbers them.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// Whether code names a primitive type of the stream.
bool IsPrimitiveType(std::uint8_t code);
// The type's name ("Int32"), for messages.
std::string_view PrimitiveName(PrimitiveType type);
// A name with its article, for messages: "a Boolean", "an Int32".
std::string WithArticle(std::string_view name);

// How a member or an array element is declared.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// A member's or an array element's declared type.
struct TypeInfo {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
    std::string className;                           // for SystemClass and Class
    std::string library;                             // for Class: the library's name

    static TypeInfo Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static TypeInfo PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }
    static TypeInfo SystemClass(std::string name) {
        return {BinaryType::SystemClass, {}, std::move(name), {}};
    }
    static TypeInfo Class(std::string name, std::string library) {
        return {BinaryType::Class, {}, std::move(name), std::move(library)};
    }
    // Equal when they declare the same type (fields the binary type does not use are ignored).
    bool operator==(const TypeInfo& other) const;
};

// One value: null, a primitive, or an object of the graph (by index).
class Value {
  public:
    enum class Kind : std::uint8_t { Null, Primitive, Object };

    static Value Null() { return {}; }
    static Value Object(std::uint32_t index) { return Value(Kind::Object, PrimitiveType::Int32, index); }
    static Value Boolean(bool v) { return Value(Kind::Primitive, PrimitiveType::Boolean, v ? 1 : 0); }
    static Value Int32(std::int32_t v) { return Signed(PrimitiveType::Int32, v); }
    static Value Single(float v) { return Real(PrimitiveType::Single, v); }
    // Byte, UInt16, UInt32, UInt64.
    static Value Unsigned(PrimitiveType type, std::uint64_t v) { return Value(Kind::Primitive, type, v); }
    // SByte, Int16, Int32, Int64, TimeSpan (ticks), DateTime (ticks and kind bits as stored).
    static Value Signed(PrimitiveType type, std::int64_t v);
    // Single, Double.
    static Value Real(PrimitiveType type, double v);
    // Char: one Unicode code point.
    static Value Char(std::uint32_t codePoint) {
        return Value(Kind::Primitive, PrimitiveType::Char, codePoint);
    }
    // Decimal: its text, kept in the graph's decimals at index.
    static Value Decimal(std::uint32_t index) {
        return Value(Kind::Primitive, PrimitiveType::Decimal, index);
    }

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsObject() const { return kind_ == Kind::Object; }
    bool IsPrimitive(PrimitiveType type) const { return kind_ == Kind::Primitive && type_ == type; }
    PrimitiveType primitive() const { return type_; }

    std::uint32_t object() const { return static_cast<std::uint32_t>(bits_); }
    bool AsBool() const { return bits_ != 0; }
    std::int64_t AsSigned() const { return static_cast<std::int64_t>(bits_); }
    std::uint64_t AsUnsigned() const { return bits_; }
    double AsReal() const;
    std::uint32_t AsChar() const { return static_cast<std::uint32_t>(bits_); }
    std::uint32_t decimalIndex() const { return static_cast<std::uint32_t>(bits_); }
    // The raw 64 bits (two's complement, IEEE double, code point or index).
    std::uint64_t bits() const { return bits_; }

    bool operator==(const Value&) const = default;

  private:
    Value() = default;
    Value(Kind kind, PrimitiveType type, std::uint64_t bits) : kind_(kind), type_(type), bits_(bits) {}

    Kind kind_ = Kind::Null;
    PrimitiveType type_ = PrimitiveType::Int32;
    std::uint64_t bits_ = 0;
};

// A class's name and member layout, shared by every object of the class in one graph. A system class
// (one of the platform's own library) has an empty library.
struct ClassInfo {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<TypeInfo> memberTypes;

    bool IsSystem() const { return library.empty(); }
    // The index of the member called name, or -1.
    int MemberIndex(std::string_view member) const;
    bool operator==(const ClassInfo&) const = default;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // in member order

    // The value of the member called name, or nullptr when the class has none.
    const Value* Member(std::string_view name) const;
};

// A single-dimension array. Jagged arrays hold arrays as elements.
struct ArrayObject {
    TypeInfo element;
    std::vector<Value> items;
    bool jagged = false;
};

struct StringObject {
    std::string text;
};

struct Object {
    std::variant<ClassObject, ArrayObject, StringObject> body;
    std::size_t offset = 0;  // where its record starts, when read from a stream
};

// An object graph: its objects and the root among them.
struct Graph {
    std::vector<Object> objects;
    std::uint32_t root = 0;
    std::vector<std::string> decimals;  // texts of Decimal values

    std::uint32_t Add(ClassObject object);
    std::uint32_t Add(ArrayObject object);
    std::uint32_t AddString(std::string text);

    // The object value refers to, as that kind, or nullptr (also for null and primitives).
    const ClassObject* Class(const Value& value) const;
    const ArrayObject* Array(const Value& value) const;
    const StringObject* String(const Value& value) const;
};

// A fault in a stream: where, and what was expected there.
struct Error {
    std::size_t offset = 0;
    std::string what;

    // "byte 12: expected ...".
    std::string Message() const;
};

}  // namespace trio::nrbf
