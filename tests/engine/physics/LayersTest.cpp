// Layer names and masks, and the layer file: the shipped one and broken ones.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"

namespace trio::test {
namespace {

// Checks the mapping between layer names, numbers and mask bits, and the reader of the layer file.
// The names are shared static state, so the fixture resets them after each test; otherwise names
// set in one test would show up in the next. Log echo is off meanwhile, because some tests provoke
// messages on purpose.
class LayersTest : public ::testing::Test {
  protected:
    LayersTest() { Log::SetEcho(false); }
    ~LayersTest() override {
        Layers::Reset();
        Log::SetEcho(true);
    }
};

TEST_F(LayersTest, ShippedFileNamesTheGameLayers) {
    std::string error;
    ASSERT_TRUE(Layers::Load(std::string(TRIO_CONTENT_DIR) + "/physics/layers.json", error)) << error;
    for (const char* name : {"Default", "Tiles", "Blockers", "Characters", "Pots", "DoorPieces",
                             "InterfaceBlockers", "DoorConnectors"}) {
        // A missing name would give -1, and the lookup back to the name shows that both directions
        // agree.
        int layer = Layers::NameToLayer(name);
        EXPECT_GE(layer, 0) << name;
        EXPECT_EQ(Layers::LayerToName(layer), name);
    }
    EXPECT_EQ(Layers::GetMask({"Tiles", "Blockers"}),
              Layers::MaskOf(Layers::NameToLayer("Tiles")) | Layers::MaskOf(Layers::NameToLayer("Blockers")));
}

TEST_F(LayersTest, NamesAndMasks) {
    Layers::SetName(31, "Top");
    EXPECT_EQ(Layers::NameToLayer("Top"), 31);
    // Layer 31 is the top bit, 0x80000000, and Default on layer 0 is bit 0x1. The mask therefore
    // needs all 32 bits unsigned.
    EXPECT_EQ(Layers::GetMask({"Top", "Default"}), 0x80000001u);
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(32), "");
    // The -1 of a failed lookup turns into an empty mask, which matches no layer.
    EXPECT_EQ(Layers::MaskOf(-1), 0u);

    LogCapture log;
    // An unknown name is logged and skipped, and the other names still add their bits.
    EXPECT_EQ(Layers::GetMask({"Nothing", "Top"}), 0x80000000u);
    EXPECT_TRUE(log.Contains("Unknown layer: Nothing"));
    Layers::SetName(40, "Far");
    EXPECT_TRUE(log.Contains("Layer 40 does not exist"));
    EXPECT_EQ(Layers::NameToLayer("Far"), -1);
}

TEST_F(LayersTest, BrokenFilesAreRefusedAndKeepTheNames) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"layers\": [", "l.json: not valid JSON"},
        {"[]", "l.json /layers: expected an array"},
        {R"({"layers": [5]})", "l.json /layers/0: expected an object"},
        {R"({"layers": [{"name": "A"}]})", "l.json /layers/0/layer: expected a whole number"},
        {R"({"layers": [{"layer": 32, "name": "A"}]})", "l.json /layers/0/layer: 32 is outside 0 to 31"},
        {R"({"layers": [{"layer": 1, "name": ""}]})", "l.json /layers/0/name: expected a non-empty string"},
        {R"({"layers": [{"layer": 1, "name": "A"}, {"layer": 1, "name": "B"}]})",
         "l.json /layers/1/layer: layer 1 is named twice"},
        {R"({"layers": [{"layer": 1, "name": "A"}, {"layer": 2, "name": "A"}]})",
         "l.json /layers/1/name: \"A\" names two layers"},
    };
    // Set before the loop so that each refusal can be checked for leftovers. The last two cases
    // start with a valid entry, which must not be applied when the second one is refused.
    Layers::SetName(4, "Kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Layers::Parse(c.text, "l.json", error));
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test and further detail may follow in the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(Layers::NameToLayer("Kept"), 4);
    }
    std::string error;
    EXPECT_FALSE(Layers::Load("/nonexistent/layers.json", error));
    EXPECT_EQ(error, "/nonexistent/layers.json: cannot be read");

    // A good file replaces the whole table: names it does not list are gone, Default included.
    ASSERT_TRUE(Layers::Parse(R"({"layers": [{"layer": 3, "name": "Only"}]})", "l.json", error));
    EXPECT_EQ(Layers::NameToLayer("Only"), 3);
    EXPECT_EQ(Layers::NameToLayer("Kept"), -1);
    EXPECT_EQ(Layers::NameToLayer("Default"), -1);
}

}  // namespace
}  // namespace trio::test
