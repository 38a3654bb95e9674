// Materials: named property writes, shared against own copies, the library's
// content loading and materials in designer fields.
#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Template.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// The library and the path resolver are set up anew for each test, once the base fixture has its
// engine.
class MaterialTest : public EngineTest {
  protected:
    MaterialLibrary& library = MaterialLibrary::Current();
    PathResolver paths{engine};
};

TEST_F(MaterialTest, PropertyWritesAreReadBackAndCounted) {
    Material m("Tile");
    uint64_t before = m.version();
    m.SetColor("_TopColor", {0.1f, 0.2f, 0.3f, 1});
    m.SetFloat("_Blend", 0.4f);
    m.SetTexture("_Diffuse", "Green_Diffuse");
    m.SetFloat("_Blend", 0.6f);
    // Four writes make four versions. Writing "_Blend" a second time counts as well, though it
    // replaces the value and leaves one float entry.
    EXPECT_EQ(m.version(), before + 4);
    EXPECT_EQ(m.GetColor("_TopColor"), (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(m.GetFloat("_Blend"), 0.6f);
    EXPECT_EQ(m.GetTexture("_Diffuse"), "Green_Diffuse");
    EXPECT_EQ(m.floats().size(), 1u);
    // Absent properties give the fallback and are not created by reading.
    EXPECT_EQ(m.GetFloat("_GradientHeight", 60), 60.0f);
    EXPECT_FALSE(m.HasFloat("_GradientHeight"));
    // With no fallback given, a missing colour reads as clear, while color() reads as white for a
    // material that has none.
    EXPECT_EQ(m.GetColor("_LightTint"), Color::Clear());
    EXPECT_EQ(m.color(), Color::White());
}

// Both renderers start on one material. The test then follows the values through the shared
// object, a's own copy and back again.
TEST_F(MaterialTest, OwnCopyChangesOneRendererAndSharedChangesAll) {
    MaterialPtr character = library.Add("Character");
    auto& a = GameObject::Create("A").AddComponent<MeshRenderer>();
    auto& b = GameObject::Create("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(character);
    b.SetSharedMaterial(character);

    // Both renderers hold the same object, so a write through the library's pointer shows up in b
    // at once.
    character->SetFloat("_Blend", 0.2f);
    EXPECT_EQ(b.sharedMaterial()->GetFloat("_Blend"), 0.2f);

    // The first call to material() makes the copy, with the values as they are now (0.2), and the
    // renderer holds it from then on. Code that means to change all users must write to the shared
    // material instead.
    Material& own = a.material();
    own.SetFloat("_Blend", 1.0f);
    EXPECT_EQ(&own, &a.material()) << "the own copy is made once";
    EXPECT_EQ(own.name(), "Character (Instance)");
    EXPECT_EQ(character->GetFloat("_Blend"), 0.2f);
    EXPECT_EQ(b.sharedMaterial()->GetFloat("_Blend"), 0.2f);
    EXPECT_EQ(a.sharedMaterial()->GetFloat("_Blend"), 1.0f) << "the renderer draws its own copy";

    character->SetColor("_Color", Color::Black());
    EXPECT_EQ(own.color(), Color::White()) << "the copy no longer follows the shared material";

    // Setting a shared material drops the own copy, so the reference "own" must not be used after
    // this.
    a.SetSharedMaterial(character);
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.sharedMaterial(), character);
}

TEST_F(MaterialTest, RendererWithoutMaterialGetsABlankOwnOne) {
    auto& r = GameObject::Create("R").AddComponent<MeshRenderer>();
    // There is nothing to copy here, so material() makes an empty one and keeps it.
    // sharedMaterial() then returns that same material.
    r.material().SetFloat("_Blend", 0.5f);
    ASSERT_NE(r.sharedMaterial(), nullptr);
    EXPECT_EQ(r.sharedMaterial()->GetFloat("_Blend"), 0.5f);
}

TEST_F(MaterialTest, LibraryLoadsContentAndUpdatesHeldMaterialsInPlace) {
    // Taken before the content is loaded. Load() must fill this very object, or code that already
    // holds the pointer would go on using the old values.
    MaterialPtr held = library.Add("Sky", "Sky");
    std::vector<std::string> errors;
    ASSERT_TRUE(library.Load(Json::parse(R"({
        "Sky": {"shader": "SkyGradient", "colors": {"_Color1": "#000000", "_Color2": [0, 0, 1]},
                "floats": {"_Position": 0.3}},
        "Character": {"textures": {"_Diffuse": "Green"}}
    })"),
                             errors))
        << ::testing::PrintToString(errors);
    EXPECT_EQ(held->shader(), "SkyGradient");
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(held->GetColor("_Color2"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(held->GetFloat("_Position"), 0.3f);
    ASSERT_NE(library.Find("Character"), nullptr);
    // This entry was not in the library before and names no shader, so it is created with the
    // default one.
    EXPECT_EQ(library.Find("Character")->shader(), Material::kDefaultShader);
    EXPECT_EQ(library.Find("Character")->GetTexture("_Diffuse"), "Green");
}

TEST_F(MaterialTest, LibraryReportsEachProblemAndKeepsGoodEntries) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each entry holds one mistake. The expected text starts with the path to the faulty value, so
    // that an author can find it in the content.
    const Case cases[] = {
        {R"({"A": 3})", "/A: expected an object"},
        {R"({"A": {"floats": {"_Blend": "half"}}})", "/A/floats/_Blend: expected a number"},
        {R"({"A": {"colors": {"_Color": "blue"}}})", "/A/colors/_Color: expected a colour"},
        {R"({"A": {"textures": {"_Diffuse": 4}}})", "/A/textures/_Diffuse: expected a texture name"},
        {R"({"A": {"shader": 1}})", "/A/shader: expected a string"},
        {R"({"A": {"colours": {}}})", "/A/colours: unknown field"},
        {R"({"A": {"floats": [1]}})", "/A/floats: expected an object"},
        {R"([1])", "expected an object of materials"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(library.Load(Json::parse(c.json), errors)) << c.json;
        // Exactly one error: a bad value must not set off further messages about the entries
        // around it.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    // The result is not checked here, since the bad entry makes the load fail as a whole. What
    // counts is that "Good" is still stored.
    library.Load(Json::parse(R"({"Bad": {"floats": {"_X": "y"}}, "Good": {"floats": {"_X": 2}}})"), errors);
    ASSERT_NE(library.Find("Good"), nullptr);
    EXPECT_EQ(library.Find("Good")->GetFloat("_X"), 2.0f);
}

TEST_F(MaterialTest, DesignerFieldsNameMaterialsAndCopiesShareThem) {
    MaterialPtr stone = library.Add("Stone");
    GameObject& pot = GameObject::Create("Pot");
    auto& renderer = pot.AddComponent<MeshRenderer>();
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadFields(renderer, Json::parse(R"({"materials": ["Stone"], "mesh": {"name": "Box"}})"),
                           paths, errors))
        << ::testing::PrintToString(errors);
    // The name resolves to the library's own object, not to a copy with equal values.
    EXPECT_EQ(renderer.sharedMaterial(), stone);

    // This gives the renderer its own copy, named "Stone (Instance)" by the rule above. The dump
    // must not write that name, because the library has no such material to load again.
    renderer.material().SetFloat("_Blend", 1);
    EXPECT_EQ(DumpFields(renderer, paths)["materials"], Json::parse(R"(["Stone"])"))
        << "an own copy is written as the shared material it came from";

    GameObject& copy = Instantiate(pot);
    auto* copied = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    // The source draws its own copy at this moment, yet the new object gets the shared stone, so
    // the change to "_Blend" does not go with it.
    EXPECT_EQ(copied->sharedMaterial(), stone);
    EXPECT_EQ(copied->shape().name, "Box");

    // The list is added to by each load, so it is emptied before the count is checked.
    errors.clear();
    EXPECT_FALSE(LoadFields(renderer, Json::parse(R"({"materials": ["Lava"]})"), paths, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/materials/0: unknown material \"Lava\""), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace trio::test
