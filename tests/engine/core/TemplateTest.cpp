// Template copies: the tree, its components' fields, and references re-aimed at the copies.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/scene/Template.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Describe lists the fields that a copy takes over. awokeWithValue is left out of it, so a true on
// a copy comes from that copy's own Awake finding value already filled in.
struct Part : Component {
    int value = 0;
    Ref<GameObject> sibling;
    Ref<Part> link;
    bool awokeWithValue = false;
    void Awake() override { awokeWithValue = value != 0; }
    void Describe(Fields& f) override {
        f("value", value);
        f("sibling", sibling);
        f("link", link);
    }
};

using TemplateTest = EngineTest;

TEST_F(TemplateTest, CopiesTreeFieldsAndInternalReferences) {
    GameObject& outside = GameObject::Create("outside");
    GameObject& original = GameObject::Create("pot");
    GameObject& lid = GameObject::Create("lid", &original);
    // One unit above the root, so that the copy's lid shows whether local offsets are kept when
    // the root is placed elsewhere.
    lid.SetLocalPosition({0, 1, 0});
    lid.SetTag("Pot");
    lid.SetLayer(5);
    Part& body = original.AddComponent<Part>();
    Part& top = lid.AddComponent<Part>();
    body.value = 7;
    body.sibling = &lid;     // inside the tree
    body.link = &top;        // inside the tree
    // The three references cover both rules: those into the tree must point at the copy's own
    // objects, while this one must go on pointing at the same outside object.
    top.sibling = &outside;  // outside the tree
    top.SetEnabled(false);

    // glm::quat takes w first, so this is no rotation. The copied lid should then stand at (10, 0,
    // 0) + (0, 1, 0) = (10, 1, 0).
    GameObject& copy = Instantiate(original, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(&copy, &original);
    GameObject* copyLid = copy.Find("lid");
    ASSERT_NE(copyLid, nullptr);
    EXPECT_EQ(copyLid->tag(), "Pot");
    EXPECT_EQ(copyLid->layer(), 5);
    EXPECT_NEAR(copyLid->position().x, 10, 1e-5f);
    EXPECT_NEAR(copyLid->position().y, 1, 1e-5f);

    Part* copyBody = copy.GetComponent<Part>();
    Part* copyTop = copyLid->GetComponent<Part>();
    // Both pointers are read below, so a missing component has to end the test here.
    ASSERT_TRUE(copyBody && copyTop);
    EXPECT_EQ(copyBody->value, 7);
    EXPECT_TRUE(copyBody->awokeWithValue);  // fields arrive before Awake
    EXPECT_EQ(copyBody->sibling.get(), copyLid);
    EXPECT_EQ(copyBody->link.get(), copyTop);
    EXPECT_EQ(copyTop->sibling.get(), &outside);
    EXPECT_FALSE(copyTop->enabled());
    // The original is untouched.
    EXPECT_EQ(body.link.get(), &top);
}

TEST_F(TemplateTest, InactiveTemplateGivesInactiveCopies) {
    GameObject& original = GameObject::Create("template");
    Part& part = original.AddComponent<Part>();
    part.value = 3;
    // Switched off before copying, so the copy starts inactive too. Whenever its Awake runs, the
    // value 3 must have arrived first, which is checked once the copy is switched on.
    original.SetActive(false);
    GameObject& copy = Instantiate(original);
    EXPECT_FALSE(copy.activeSelf());
    copy.SetActive(true);
    EXPECT_TRUE(copy.GetComponent<Part>()->awokeWithValue);
}

TEST_F(TemplateTest, PrefabsBuildByName) {
    // The builder makes the whole object in code and returns a reference. Build gives a pointer
    // instead, since a name may be unknown.
    Prefabs::Register("Marker", [](GameObject* parent) -> GameObject& {
        GameObject& o = GameObject::Create("Marker", parent);
        o.AddComponent<Part>().value = 1;
        return o;
    });
    GameObject* made = Prefabs::Build("Marker");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<Part>()->value, 1);
    LogCapture log;
    // An unknown name yields null and a log line that quotes it, rather than an empty object.
    EXPECT_EQ(Prefabs::Build("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("Unknown prefab 'Nothing'"));
}

}  // namespace
}  // namespace trio::test
