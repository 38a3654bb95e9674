// Helpers for the store tests: a temporary folder, the save fixtures, and a builder of MS-NRBF bytes.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempFolder.h"

namespace trio::test {

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path SaveFixture(std::string_view name) {
    return std::filesystem::path(TRIO_FIXTURES_DIR) / "save" / name;
}

// The library name the fixtures' writer recorded for its classes.
inline constexpr std::string_view kFixtureLibrary =
    "SaveFixtures, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// While it lives, no file this process writes may grow beyond bytes: writes past it fail with EFBIG, the
// way a full disk fails a save midway.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Builds stream bytes by hand: record types, little-endian numbers, length-prefixed strings.
class Bytes {
  public:
    Bytes& U8(std::uint8_t v) {
        data_.push_back(v);
        return *this;
    }
    Bytes& I16(std::int16_t v) { return Raw(&v, 2); }
    Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
    Bytes& I64(std::int64_t v) { return Raw(&v, 8); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& Str(std::string_view s) {
        std::size_t n = s.size();
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        data_.insert(data_.end(), s.begin(), s.end());
        return *this;
    }
    // The serialization header with the root's id.
    Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Bytes& Library(std::int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    Bytes& End() { return U8(11); }
    Bytes& Append(const std::vector<std::uint8_t>& more) {
        data_.insert(data_.end(), more.begin(), more.end());
        return *this;
    }

    const std::vector<std::uint8_t>& data() const { return data_; }
    operator const std::vector<std::uint8_t>&() const { return data_; }

  private:
    Bytes& Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
        return *this;
    }
    std::vector<std::uint8_t> data_;
};

// A stream with every primitive type, every value record and every array record the reader takes:
// class Sample (id 1) with one member per primitive type, then name (inline string 3), again (a reference
// to it), boxed (MemberPrimitiveTyped Int32 42), nothing (ObjectNull), objects (a forward reference to an
// ArraySingleObject 4 of [child, null, null, null, 1.5f]), strings (ArraySingleString 5 of ["x", null,
// "hello", null]) and child (a forward reference to class Child 6 with v = 99). The last null of strings is
// an ObjectNullMultiple of 1, unless formatterLayout asks for the ObjectNull the formatter itself writes.
inline std::vector<std::uint8_t> SampleStream(bool formatterLayout = false) {
    Bytes b;
    b.Header(1).Library(2, "Lib");
    b.U8(5).I32(1).Str("Sample").I32(22);
    for (const char* name :
         {"b",  "u8",  "c",   "m",   "d",    "s16",   "i32",   "i64",     "s8",      "f",       "ts",
          "dt", "u16", "u32", "u64", "name", "again", "boxed", "nothing", "objects", "strings", "child"})
        b.Str(name);
    for (int i = 0; i < 15; ++i) b.U8(0);
    b.U8(1).U8(1).U8(2).U8(2).U8(5).U8(6).U8(4);
    for (std::uint8_t code : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) b.U8(code);
    b.Str("Child").I32(2);
    b.I32(2);
    b.U8(1).U8(200).U8(0xc3).U8(0xa9).Str("12.5").F64(2.5).I16(-3).I32(-70000).I64(-5000000000LL).U8(0xfe);
    b.F32(0.25f).I64(600000000LL).I64(0x48d0c6f1a2b3c4d5LL).I16(-1).I32(-1).I64(-1);
    b.U8(6).I32(3).Str("hello");
    b.U8(9).I32(3);
    b.U8(8).U8(8).I32(42);
    b.U8(10);
    b.U8(9).I32(4);
    b.U8(9).I32(5);
    b.U8(9).I32(6);
    b.U8(16).I32(4).I32(5).U8(9).I32(6).U8(13).U8(3).U8(8).U8(11).F32(1.5f);
    b.U8(17).I32(5).I32(4).U8(6).I32(7).Str("x").U8(10).U8(9).I32(3);
    if (formatterLayout)
        b.U8(10);
    else
        b.U8(14).I32(1);
    b.U8(5).I32(6).Str("Child").I32(1).Str("v").U8(0).U8(8).I32(2).I32(99);
    b.End();
    return b;
}

}  // namespace trio::test
