// The small presentation behaviours: the easing curves, the object pool's
// reuse and growth, the particle effect bound to checkpoints, staged reveals,
// the sprite flip-book, the press dimming, blending and reparenting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "flow/GameManager.h"
#include "services/Dim.h"
#include "services/EaseUtility.h"
#include "services/FrameCycler.h"
#include "services/ObjectPooler.h"
#include "services/ParticleController.h"
#include "services/TurnOnObjects.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

using Ease = EaseUtility::EaseStyles;

TEST(EaseUtility, EachStyleBendsTheWayItsCurveDoesAndNothingIsClamped) {
    const float sqrtHalf = std::sqrt(0.5f);
    struct Case {
        Ease style;
        float t;
        float eased;
    };
    // The rows with t outside 0 to 1 hold the curves to extrapolating: linear passes 1.2 through,
    // and easeBoth at -1 gives 3 + 2 = 5. The style cast from the number 7 must return t
    // unchanged.
    const Case cases[] = {
        {Ease::linear, 0.0f, 0.0f},
        {Ease::linear, 0.25f, 0.25f},
        {Ease::linear, 1.2f, 1.2f},
        {Ease::easeIn, 0.0f, 0.0f},
        {Ease::easeIn, 0.5f, 1 - sqrtHalf},
        {Ease::easeIn, 1.0f, 1.0f},
        {Ease::easeOut, 0.5f, sqrtHalf},
        {Ease::easeOut, 1.0f, 1.0f},
        {Ease::easeOut, 2.0f, 0.0f},
        {Ease::easeBoth, 0.5f, 0.5f},
        {Ease::easeBoth, 0.25f, 0.15625f},
        {Ease::easeBoth, 1.0f, 1.0f},
        {Ease::easeBoth, -1.0f, 5.0f},
        {Ease::easeBothSmooth, 0.5f, 0.5f},
        {Ease::easeBothSmooth, 0.25f, 0.103515625f},
        {Ease::easeBothSmooth, 1.0f, 1.0f},
        {static_cast<Ease>(7), 0.3f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseUtility::CalculateEase(c.t, c.style), c.eased, 1e-5f)
            << static_cast<int>(c.style) << " at " << c.t;
}

class VisualBehavioursTest : public EngineTest {
  protected:
    // The pool of five copies of a template, grown or not.
    ObjectPooler& Pool(bool willGrow) {
        // The fields below are set after AddComponent, yet callers find the pool filled without
        // stepping a frame. The filling therefore has to wait until construction closes on return;
        // a template assigned later than that would come too late.
        Engine::Construction construction(engine);
        GameObject& owner = GameObject::Create("Owner");
        GameObject& bubble = GameObject::Create("Bubble", &owner);
        bubble.SetLocalPosition({0, 2, 0});
        ObjectPooler& pool = owner.AddComponent<ObjectPooler>();
        pool.pooledObject = &bubble;
        pool.willGrow = willGrow;
        return pool;
    }
    // Nothing passes the manager to the components under test, which find it themselves, so a test
    // calls this before the first Step that needs a checkpoint. The returned reference lets it
    // move CurrentCheckpoint by hand.
    GameManager& Game() {
        Engine::Construction construction(engine);
        return GameObject::Create("GameManager").AddComponent<GameManager>();
    }

    // In place before any test body runs, so that a manager made by Game() keeps its files here.
    TempDataFolder data;
};

TEST_F(VisualBehavioursTest, APoolHandsOutRestingCopiesReusesReturnedOnesAndGrowsOnlyWhenAllowed) {
    // Both rounds run in one engine, and the first pool stays alive during the second. Each pool
    // must hand out copies from its own container, which the parent check below confirms.
    for (const bool willGrow : {false, true}) {
        SCOPED_TRACE(willGrow ? "growing" : "fixed");
        ObjectPooler& pool = Pool(willGrow);
        ASSERT_EQ(pool.pooledObjects.size(), 5u);
        ASSERT_TRUE(pool.container);
        EXPECT_EQ(pool.container->name(), "BubblePool");
        std::vector<GameObject*> taken;
        for (int i = 0; i < 5; ++i) {
            GameObject* object = pool.GetPooledObject();
            ASSERT_TRUE(object);
            EXPECT_FALSE(object->activeSelf()) << "a copy rests hidden until taken";
            EXPECT_EQ(object->parent(), pool.container.get());
            EXPECT_NEAR(object->localPosition().y, 2, 1e-5f) << "the template's local placement is kept";
            // Activating the copy is what marks it as taken. GetPooledObject leaves it hidden, so
            // without this line the next call could return the same one and the set of five below
            // would come out smaller.
            object->SetActive(true);
            taken.push_back(object);
        }
        EXPECT_EQ(std::set<GameObject*>(taken.begin(), taken.end()).size(), 5u) << "five different copies";

        // A copy disabled by its user is back in the pool: the next taker gets it.
        taken[2]->SetActive(false);
        EXPECT_EQ(pool.GetPooledObject(), taken[2]);
        // The call above returned this copy still inactive, so it has to be shown again. Otherwise
        // the pool would have a free copy and the sixth request would never meet a full pool.
        taken[2]->SetActive(true);

        GameObject* sixth = pool.GetPooledObject();
        if (willGrow) {
            ASSERT_TRUE(sixth);
            EXPECT_EQ(pool.pooledObjects.size(), 6u);
            // The growing pool must answer with a new object, not one of the five still in use.
            EXPECT_EQ(std::count(taken.begin(), taken.end(), sixth), 0);
        } else {
            EXPECT_FALSE(sixth) << "all five in use";
            EXPECT_EQ(pool.pooledObjects.size(), 5u);
        }
    }
}

TEST_F(VisualBehavioursTest, ParticlesEmitFromTheirFirstCheckpointStopAtTheLastAndGoEightSecondsLater) {
    GameManager& game = Game();
    game.CurrentCheckpoint = 1;
    ParticleController* controller = nullptr;
    ParticleSystem* particles = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Sparkles");
        // The particle system sits on the same object as the controller, which is given no pointer
        // to it and has to find it there.
        particles = &object.AddComponent<ParticleSystem>();
        controller = &object.AddComponent<ParticleController>();
        // The range counts checkpoints, not seconds: 1.5 becomes start 2 and 3.5 becomes end 4,
        // worked out by the first frame.
        controller->ActiveDuration = {1.5f, 3.5f};
    }
    Step();
    EXPECT_EQ(controller->start, 2) << "halves round to even";
    EXPECT_EQ(controller->end, 4);
    EXPECT_FALSE(particles->emissionEnabled) << "before its first checkpoint";

    game.CurrentCheckpoint = 2;
    Step();
    EXPECT_TRUE(controller->started);
    EXPECT_TRUE(particles->emissionEnabled);
    game.CurrentCheckpoint = 3;
    Step();
    EXPECT_TRUE(particles->emissionEnabled);

    game.CurrentCheckpoint = 4;
    Step();
    EXPECT_TRUE(controller->ended);
    EXPECT_FALSE(particles->emissionEnabled);
    // The wait starts in the step that reached checkpoint 4. 7.9 s is 474 frames and 0.2 s another
    // 12, so the two runs straddle the eighth second and catch a hide that comes early as well as
    // one that comes late.
    Run(7.9);
    EXPECT_TRUE(controller->gameObject().activeSelf()) << "the last particles die out first";
    Run(0.2);
    EXPECT_FALSE(controller->gameObject().activeSelf());
}

TEST_F(VisualBehavioursTest, AnEffectEnteredPastItsLastCheckpointIsGoneAtOnce) {
    GameManager& game = Game();
    // Checkpoint 5 is already beyond the end, 3, when the controller first runs. One step must
    // hide the object, without the eight-second wait of an effect that was seen playing.
    game.CurrentCheckpoint = 5;
    GameObject* object = nullptr;
    {
        Engine::Construction construction(engine);
        object = &GameObject::Create("Sparkles");
        object->AddComponent<ParticleSystem>();
        object->AddComponent<ParticleController>().ActiveDuration = {1, 3};
    }
    Step();
    EXPECT_FALSE(object->activeSelf());
}

TEST_F(VisualBehavioursTest, ObjectsTurnOnOneByOneAfterTheStartDelay) {
    TurnOnObjects* lighting = nullptr;
    std::vector<GameObject*> lamps;
    {
        Engine::Construction construction(engine);
        GameObject& owner = GameObject::Create("Lamps");
        lighting = &owner.AddComponent<TurnOnObjects>();
        lighting->startDelay = 0.5f;
        lighting->interval = 0.25f;
        // The list becomes lamp 0, an empty entry, lamp 1, lamp 2. Its four turns fall at 0.75,
        // 1.0, 1.25 and 1.5 s, with nothing to show at 1.0. The lamps start hidden, so only the
        // component can light them.
        for (int i = 0; i < 3; ++i) {
            GameObject& lamp = GameObject::Create("Lamp" + std::to_string(i), &owner);
            lamp.SetActive(false);
            lamps.push_back(&lamp);
            lighting->targetObjects.emplace_back(&lamp);
            if (i == 0) lighting->targetObjects.emplace_back();  // an empty entry is skipped, in its turn
        }
    }
    // Lamp i shows at 0.5 + (i + 1) * 0.25 s; the empty entry takes the second turn.
    const double shows[] = {0.75, 1.25, 1.5};
    // -1 means not seen yet, so only the first frame a lamp shows is recorded, and a lamp that
    // never lights keeps -1 and fails the comparison.
    std::vector<double> seen(3, -1);
    for (double t = 0; t < 2; t += kFrame) {
        Step();
        for (size_t i = 0; i < 3; ++i)
            if (seen[i] < 0 && lamps[i]->activeSelf()) seen[i] = t + kFrame;
    }
    // Waits end on whole frames, so a lamp may be up to a frame and a half (0.025 s) off. That is
    // a tenth of the interval, too little to mistake one turn for the next.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], shows[i], 1.5 * kFrame) << lamps[i]->name();
}

TEST_F(VisualBehavioursTest, AFlipBookShowsEachSpriteForItsHoldTimeAndStopsForGoodWhenHidden) {
    FrameCycler* cycler = nullptr;
    Image* image = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Hand");
        image = &object.AddComponent<Image>();
        cycler = &object.AddComponent<FrameCycler>();
        cycler->target = image;
        cycler->sprites = {"A", "B", "C"};
        cycler->frameHoldTime = 0.1f;
    }
    std::vector<std::string> shown;
    for (int frame = 0; frame < 40; ++frame) {  // 0.1 s is six frames: seven sprites in 40
        Step();
        // Only changes are recorded, so the length of the list checks the hold time: 36 frames
        // complete six holds and the last four fall in a seventh. Holds of five frames would give
        // eight entries and holds of seven only six.
        if (shown.empty() || shown.back() != image->sprite) shown.push_back(image->sprite);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A"}));
    // Hidden and shown again with no frame between, so the hiding itself must end the cycle.
    cycler->gameObject().SetActive(false);
    cycler->gameObject().SetActive(true);
    const std::string held = image->sprite;
    // Half a second is five hold times, not a whole number of rounds through three sprites, so a
    // cycle still running would be caught on another sprite.
    Run(0.5);
    EXPECT_EQ(image->sprite, held) << "a disabled flip-book does not start again";
}

TEST_F(VisualBehavioursTest, APressDimsTheImageAFifthTowardBlackAndTheReleaseRestoresIt) {
    // The Return key counts as a press only through the bindings, so they are loaded before any
    // input is sent.
    ASSERT_TRUE(engine.System<InputSystem>().LoadBindings(TRIO_CONTENT_DIR "/input/bindings.json"));
    Image* image = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Button");
        image = &object.AddComponent<Image>();
        // Each channel moves 0.2 of the way to black with alpha 1: 1 becomes 0.8, 0.5 becomes 0.4
        // and 0.25 becomes 0.2, while alpha rises from 0.5 to 0.6. A half-transparent start makes
        // that rise visible.
        image->color = {1, 0.5f, 0.25f, 0.5f};
        object.AddComponent<Dim>();
    }
    Step();
    ScriptedInput hands(engine.System<InputSystem>());
    // The key change is seen in the next Step, for the press and the release alike, so each is
    // followed by one before the colour is read.
    hands.PressKey(Key::Return);
    Step();
    EXPECT_NEAR(image->color.r, 0.8f, 1e-4f);
    EXPECT_NEAR(image->color.g, 0.4f, 1e-4f);
    EXPECT_NEAR(image->color.b, 0.2f, 1e-4f);
    EXPECT_NEAR(image->color.a, 0.6f, 1e-4f) << "toward opaque black";
    hands.ReleaseKey(Key::Return);
    Step();
    EXPECT_NEAR(image->color.r, 1, 1e-4f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
}

TEST_F(VisualBehavioursTest, ABlendHoldsItsObjectBetweenTwoPointsClampedToThem) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    BlendBetween* blend = nullptr;
    {
        Engine::Construction construction(engine);
        a = &GameObject::Create("A");
        b = &GameObject::Create("B");
        b->SetPosition({4, 0, 2});
        blend = &GameObject::Create("Between").AddComponent<BlendBetween>();
        blend->transformA = a;
        blend->transformB = b;
    }
    // A stays at the origin and B at x = 4, so 0.25 gives x = 1, while 1.5 and -1 stop at the
    // ends, 4 and 0.
    for (const auto& [value, x] : {std::pair{0.25f, 1.0f}, {1.5f, 4.0f}, {-1.0f, 0.0f}}) {
        blend->blend = value;
        Step();
        EXPECT_NEAR(blend->gameObject().position().x, x, 1e-5f) << "blend " << value;
    }
    // Only B moves, and halfway from the origin to y = 8 is 4. A blend that had stored its end
    // points at the start would stay at y = 0.
    b->SetPosition({0, 8, 0});
    blend->blend = 0.5f;
    Step();
    EXPECT_NEAR(blend->gameObject().position().y, 4, 1e-5f) << "it follows its points as they move";
}

TEST_F(VisualBehavioursTest, ReparentingKeepsEachObjectWhereItStandsInTheWorld) {
    GameObject *owner = nullptr, *shelf = nullptr, *vase = nullptr, *lamp = nullptr;
    {
        Engine::Construction construction(engine);
        owner = &GameObject::Create("Owner");
        owner->SetPosition({1, 0, 0});
        shelf = &GameObject::Create("Shelf");
        shelf->SetPosition({0, 3, 0});
        vase = &GameObject::Create("Vase");
        vase->SetPosition({2, 2, 2});
        lamp = &GameObject::Create("Lamp");
        lamp->SetPosition({5, 0, 0});
        // The three entries cover a named parent, no parent, and no object at all; the last must
        // be passed over. No frame is stepped before the checks, so the moves have to happen as
        // construction closes.
        owner->AddComponent<Reparent>().reparentList = {{vase, shelf}, {lamp, {}}, {{}, shelf}};
    }
    EXPECT_EQ(vase->parent(), shelf);
    EXPECT_EQ(lamp->parent(), owner) << "without a parent named, under the reparenting object";
    EXPECT_NEAR(vase->position().y, 2, 1e-5f);
    // The world position stays and the local one absorbs the new parent's offset: the vase gets 2
    // - 3 = -1 in y under the shelf, and the lamp 5 - 1 = 4 in x under the owner.
    EXPECT_NEAR(vase->localPosition().y, -1, 1e-5f);
    EXPECT_NEAR(lamp->position().x, 5, 1e-5f);
    EXPECT_NEAR(lamp->localPosition().x, 4, 1e-5f);
}

}  // namespace
}  // namespace trio::test
