// The board's invariants as a check: a party at rest passes, and each way of
// breaking an invariant is reported with the characters and tiles involved.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "board/PlayerInvariants.h"
#include "support/BoardTest.h"

namespace trio::test {
namespace {

// Three tiles in a row, character 1 on the first and 2 on the second, at rest.
class PlayerInvariantsTest : public BoardTest {
  protected:
    // The tiles must exist before the characters are placed on them. The run of half a second lets
    // the party come to rest, which the cases below take as their starting state.
    PlayerInvariantsTest() {
        for (int x = 0; x < 3; ++x) Tile(static_cast<float>(x), 0, 0);
        Character(1, A());
        Character(2, B());
        StartLevel(2);
        Run(0.5);
    }
    Waypoint& A() { return At(0, 0, 0); }
    Waypoint& B() { return At(1, 0, 0); }
    Waypoint& C() { return At(2, 0, 0); }
    // The result is dereferenced unchecked, so n has to be 1 or 2, the characters created above.
    Player& P(int n) { return *party->GetPlayer(n); }
    static std::string Name(Waypoint& tile) { return "tile " + tile.gameObject().name(); }
};

TEST_F(PlayerInvariantsTest, APartyAtRestAndOneOnTheWayKeepThem) {
    EXPECT_EQ(FirstBrokenInvariant(engine), "");
    P(1).PathRequest(&C(), true);
    // The timer and the state are put back so that the character counts as idle while its path is
    // already filled, which is the moment between request and first step.
    P(1).canMoveTime = 0;
    P(1).playerState = PlayerStates::Idle;
    EXPECT_EQ(FirstBrokenInvariant(engine), "") << "a path waiting to start";
    // Character 2 stands in the way: 1 climbs over it, every frame checked.
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        // Asserting inside the loop stops at the first bad frame, and the message names that
        // frame.
        ASSERT_EQ(FirstBrokenInvariant(engine), "") << "frame " << frame;
    }
    // Without this the loop would also pass if character 1 had not moved at all.
    EXPECT_EQ(P(1).currentWaypoint.get(), &C());
}

// The expected text is a function because it contains tile names, and it is searched for as part
// of the message. Since one broken invariant is reported at a time, an edit must not break another
// one that is found earlier.
TEST_F(PlayerInvariantsTest, EachBrokenInvariantIsNamedWithItsCharactersAndTiles) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<std::string()> expected;
    };
    const Case cases[] = {
        {"a body off in no place",
         [&] {
             P(2).playerMovement->SetPosition({NAN, 0, 0});
         },
         [] { return std::string("character 2: its body is at (nan, "); }},
        {"riding another tile", [&] { P(1).master = &C(); },
         [&] { return "character 1 at rest stands on " + Name(A()) + " but rides " + Name(C()); }},
        {"a tile that names another occupant", [&] { G(A()).playerUsing = 2; },
         [&] { return "character 1 at rest stands on " + Name(A()) + ", whose occupant is 2"; }},
        {"a tile that names a character who left it", [&] { G(C()).playerUsing = 1; },
         [&] { return Name(C()) + " names character 1 as occupant, but it is at rest on " + Name(A()); }},
        {"a tile that names nobody who exists", [&] { G(C()).playerUsing = 7; },
         [&] { return Name(C()) + " names 7, not a character"; }},
        {"a body between tiles",
         [&] {
             // Halfway between the tiles at x = 0 and x = 1, so the body belongs to neither.
             P(1).playerMovement->SetPosition({0.5f, 0, 0});
         },
         [&] {
             return "character 1 at rest stands between tiles: its body is at (0.500000, 0.000000, 0.000000)";
         }},
        {"a reservation left behind", [&] { G(C()).playerPathUsing = 1; },
         [&] { return Name(C()) + " is reserved by character 1, whose path is empty (at rest)"; }},
        {"a path whose tiles lost their reservation",
         [&] {
             // The path holds A and C but just A is reserved, so the complaint can concern nothing
             // but C.
             P(1).thePath = {&A(), &C()};
             G(A()).playerPathUsing = 1;
         },
         [&] { return "character 1's path holds " + Name(C()) + ", reserved by 0"; }},
        {"a path waiting to start from elsewhere",
         [&] {
             // C is reserved properly here, which leaves the wrong starting tile as the one broken
             // rule.
             P(1).thePath = {&C()};
             G(C()).playerPathUsing = 1;
         },
         [&] {
             return "character 1's path waits to start from " + Name(C()) + ", but it stands on " + Name(A());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the party at rest.
        const glm::vec3 body1 = P(1).playerMovement->position();
        // The positions are saved before the edit, because two cases move a body and the exact
        // resting place is needed to undo that.
        const glm::vec3 body2 = P(2).playerMovement->position();
        c.edit();
        EXPECT_NE(FirstBrokenInvariant(engine).find(c.expected()), std::string::npos)
            << FirstBrokenInvariant(engine);
        P(1).playerMovement->SetPosition(body1);
        P(2).playerMovement->SetPosition(body2);
        P(1).master = &A();
        P(1).thePath.clear();
        // Occupants and reservations are wiped on the three tiles before the two real occupants
        // are set again, so a case may edit any of them. A new case that changes other state needs
        // its own undo here.
        for (Waypoint* tile : {&A(), &B(), &C()}) {
            G(*tile).playerPathUsing = 0;
            G(*tile).playerUsing = 0;
        }
        G(A()).playerUsing = 1;
        G(B()).playerUsing = 2;
        // Proves that the reset worked; otherwise a leftover would show up as a misleading failure
        // in the next case.
        ASSERT_EQ(FirstBrokenInvariant(engine), "");
    }
}

}  // namespace
}  // namespace trio::test
