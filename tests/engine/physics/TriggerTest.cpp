// Trigger volumes: enter and exit on both objects, tags of the other collider,
// ignore pairs, and contacts that end when a collider is switched off.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Records "enter:<other object>" and "exit:<other object>" lines.
class ContactRecorder : public Component {
  public:
    // Lines pile up over the whole test and are not cleared between steps, so each expected list
    // holds the full history since the object was made.
    std::vector<std::string> events;
    // When set, the recorder ignores every collider that enters and is not tagged so.
    std::string onlyTag;

    // The line is recorded before the tag is looked at, so a collider that is about to be ignored
    // still leaves its "enter" line. With onlyTag empty nothing is ignored.
    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter:" + other.gameObject().name());
        // Ignoring the pair from inside the callback does not take back the contact that has just
        // begun: it ends with an "exit" on the next step.
        if (!onlyTag.empty() && !other.CompareTag(onlyTag))
            Physics::IgnoreCollision(*GetComponent<Collider>(), other);
    }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
};

class TriggerTest : public EngineTest {
  protected:
    // Puts one shape and one recorder on a new object. The shape keeps its default size, so a test
    // that needs another one sets it before its first Step().
    template <class Shape>
    std::pair<Shape*, ContactRecorder*> Make(const std::string& name, const glm::vec3& at, bool trigger) {
        GameObject& o = GameObject::Create(name);
        o.SetPosition(at);
        auto& shape = o.AddComponent<Shape>();
        shape.isTrigger = trigger;
        auto& recorder = o.AddComponent<ContactRecorder>();
        return {&shape, &recorder};
    }
    using Events = std::vector<std::string>;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjects) {
    auto [zone, zoneLog] = Make<BoxCollider>("zone", {0, 0, 0}, true);
    auto [ball, ballLog] = Make<SphereCollider>("ball", {5, 0, 0}, false);
    Step();
    EXPECT_TRUE(zoneLog->events.empty());

    // The ball now spans x from 0.4 to 1.4 and the box ends at 0.5, so they overlap by 0.1.
    ball->gameObject().SetPosition({0.9f, 0, 0});  // sphere radius 0.5 reaches the box face at 0.5
    Step();
    EXPECT_EQ(zoneLog->events, (Events{"enter:ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter:zone"}));
    Step(3);  // staying inside reports nothing more
    EXPECT_EQ(zoneLog->events.size(), 1u);

    // The ball's near side is now at 1.1 - 0.5 = 0.6, past the box face at 0.5, so the contact
    // ends.
    ball->gameObject().SetPosition({1.1f, 0, 0});
    Step();
    EXPECT_EQ(zoneLog->events, (Events{"enter:ball", "exit:ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter:zone", "exit:zone"}));
    (void)zone;
}

// Both pairs overlap by the same half unit. The one difference is isTrigger, so the empty logs of
// c and d come from neither being a trigger, not from distance.
TEST_F(TriggerTest, TwoTriggersMeetOnceAndSolidsNever) {
    auto [a, aLog] = Make<BoxCollider>("a", {0, 0, 0}, true);
    auto [b, bLog] = Make<BoxCollider>("b", {0.5f, 0, 0}, true);
    auto [c, cLog] = Make<BoxCollider>("c", {10, 0, 0}, false);
    auto [d, dLog] = Make<BoxCollider>("d", {10.5f, 0, 0}, false);
    Step();
    EXPECT_EQ(aLog->events, (Events{"enter:b"}));
    EXPECT_EQ(bLog->events, (Events{"enter:a"}));
    EXPECT_TRUE(cLog->events.empty());
    EXPECT_TRUE(dLog->events.empty());
    (void)a, (void)b, (void)c, (void)d;
}

TEST_F(TriggerTest, RotatingAPieceChangesWhichOpeningsMeet) {
    // Two thin connectors at the ends of a bar that turns about its centre.
    GameObject& piece = GameObject::Create("piece");
    // As a child one unit from the pivot, the end swings round when the piece turns, though its
    // local position stays the same.
    GameObject& end = GameObject::Create("end", &piece);
    end.SetLocalPosition({1, 0, 0});
    auto& endCol = end.AddComponent<BoxCollider>();
    endCol.size = {0.2f, 0.2f, 0.2f};
    endCol.isTrigger = true;
    auto& endLog = end.AddComponent<ContactRecorder>();
    // At the start the end spans x from 0.9 to 1.1 and "east" from 1.05 to 1.25, an overlap of
    // 0.05. "north" is as far away along z.
    auto [east, eastLog] = Make<BoxCollider>("east", {1.15f, 0, 0}, true);
    auto [north, northLog] = Make<BoxCollider>("north", {0, 0, 1.15f}, true);
    east->size = north->size = {0.2f, 0.2f, 0.2f};
    Step();
    EXPECT_EQ(endLog.events, (Events{"enter:east"}));
    piece.SetEulerAngles({0, -90, 0});  // the end now points along +z
    Step();
    // Both changes fall in one step, and the expected list fixes their order: the old contact's
    // exit comes before the new contact's enter.
    EXPECT_EQ(endLog.events, (Events{"enter:east", "exit:east", "enter:north"}));
    (void)eastLog, (void)northLog;
}

TEST_F(TriggerTest, IgnoredStrangerLeavesAndNeverReturns) {
    auto [connector, connectorLog] = Make<BoxCollider>("connector", {0, 0, 0}, true);
    connector->gameObject().SetTag("DoorConnector");
    connectorLog->onlyTag = "DoorConnector";
    auto [stray, strayLog] = Make<CapsuleCollider>("stray", {0, 0, 0}, false);
    auto [other, otherLog] = Make<BoxCollider>("other", {0.5f, 0, 0}, true);
    other->gameObject().SetTag("DoorConnector");
    Step();
    // The stray has no matching tag, so its "enter" is logged and the pair is then ignored.
    // "other" carries the tag and stays in contact.
    EXPECT_EQ(connectorLog->events, (Events{"enter:stray", "enter:other"}));
    EXPECT_TRUE(Physics::GetIgnoreCollision(*connector, *stray));
    Step();  // the ignored pair ends its contact
    EXPECT_EQ(connectorLog->events, (Events{"enter:stray", "enter:other", "exit:stray"}));
    // The stray moves but still overlaps the connector, so a count that stays at 3 shows that the
    // ignored pair is not picked up again.
    stray->gameObject().SetPosition({0.1f, 0, 0});
    Step(2);
    EXPECT_EQ(connectorLog->events.size(), 3u);

    // Passing false lifts the ignore. The stray still overlaps, so the next step reports a fresh
    // enter, and since onlyTag is still set the recorder ignores the pair once more.
    Physics::IgnoreCollision(*connector, *stray, false);
    Step();
    EXPECT_EQ(connectorLog->events.back(), "enter:stray");
    (void)strayLog, (void)otherLog;
}

TEST_F(TriggerTest, SwitchingOffEndsTheContact) {
    auto [zone, zoneLog] = Make<BoxCollider>("zone", {0, 0, 0}, true);
    auto [lever, leverLog] = Make<CapsuleCollider>("lever", {0, 0, 0}, false);
    Step();
    // This switches off the collider alone. The lever's object stays active, so its recorder hears
    // the exit as well as the zone's.
    lever->SetEnabled(false);
    Step();
    EXPECT_EQ(zoneLog->events, (Events{"enter:lever", "exit:lever"}));
    EXPECT_EQ(leverLog->events, (Events{"enter:zone", "exit:zone"}));
    lever->SetEnabled(true);
    // No step runs between switching the lever on and the zone's object off, so no new contact
    // forms and both logs keep their two lines.
    zone->gameObject().SetActive(false);
    Step();
    // The zone's object is inactive: only the lever hears about it.
    EXPECT_EQ(zoneLog->events.size(), 2u);
    EXPECT_EQ(leverLog->events, (Events{"enter:zone", "exit:zone"}));
    // The two still share a centre, so bringing the zone back is enough to start a new contact
    // without moving anything.
    zone->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(leverLog->events.back(), "enter:zone");
}

TEST_F(TriggerTest, DestroyedPartnerDropsItsContactQuietly) {
    auto [zone, zoneLog] = Make<BoxCollider>("zone", {0, 0, 0}, true);
    auto [pot, potLog] = Make<SphereCollider>("pot", {0, 0, 0}, false);
    Step();
    // The zone gets no "exit" for a destroyed partner, even after two steps. From here the test
    // reads the zone's log alone, as the pot's recorder went with its object.
    Destroy(pot->gameObject());
    Step(2);
    EXPECT_EQ(zoneLog->events, (Events{"enter:pot"}));
    (void)zone, (void)potLog;
}

}  // namespace
}  // namespace trio::test
