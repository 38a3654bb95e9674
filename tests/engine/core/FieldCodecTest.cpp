// Value kinds of a module's own, described through a FieldCodec.
#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "support/EngineTest.h"

namespace trio {
namespace test {
namespace {

// A handle to a named resource that exists only for the names "Stone" and "Moss".
struct Swatch {
    std::string name;
};

}  // namespace
}  // namespace test

// A template can only be specialized in a namespace that encloses it, so namespace test is closed
// here and reopened below. The specialization must also come before Painted::Describe, the first
// code that uses a codec for Swatch.
template <>
struct FieldCodec<test::Swatch> {
    static Json Write(const test::Swatch& value) { return value.name; }
    static bool Read(const Json& v, test::Swatch& out, std::string& error) {
        // The whole check comes before the assignment below, so a refused value leaves out as it
        // was. The error text uses dump(), which keeps the quotes around a string: Lava is
        // reported as "Lava".
        if (!v.is_string() || (v != "Stone" && v != "Moss")) {
            error = "unknown swatch " + v.dump();
            return false;
        }
        out.name = v.get<std::string>();
        return true;
    }
};

namespace test {
namespace {

struct Painted : Component {
    Swatch main;
    std::vector<Swatch> extra;
    // The codec is written for one Swatch, and the list reaches it through its elements.
    void Describe(Fields& f) override { f("main", main)("extra", extra); }
};

class FieldCodecTest : public EngineTest {
  protected:
    Painted& painted = GameObject::Create("Painted").AddComponent<Painted>();
    PathResolver paths{engine};
};

TEST_F(FieldCodecTest, ReadsAndWritesThroughTheCodec) {
    std::vector<std::string> errors;
    ASSERT_TRUE(
        LoadFields(painted, Json::parse(R"({"main": "Moss", "extra": ["Stone", "Moss"]})"), paths, errors));
    EXPECT_EQ(painted.main.name, "Moss");
    ASSERT_EQ(painted.extra.size(), 2u);
    EXPECT_EQ(painted.extra[0].name, "Stone");
    EXPECT_EQ(DumpFields(painted, paths), Json::parse(R"({"main": "Moss", "extra": ["Stone", "Moss"]})"));
}

TEST_F(FieldCodecTest, CodecErrorsCarryTheFieldPath) {
    std::vector<std::string> errors;
    // Element 0 is valid, so exactly one error is due, for index 1. The codec supplies only the
    // words after the colon; the path /extra/1 comes from the field loading around it.
    EXPECT_FALSE(LoadFields(painted, Json::parse(R"({"extra": ["Stone", "Lava"]})"), paths, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/extra/1: unknown swatch \"Lava\""), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace test
}  // namespace trio
