// The render model: which renderers draw, and the settings the platform honours.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModel.h"
#include "engine/render/RenderSettings.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

using RenderModelTest = EngineTest;

// Searches the current model's list by address, so it answers for this very renderer and not for
// one with equal settings.
bool Listed(const Renderer& r) {
    const auto& all = RenderModel::Current().renderers();
    return std::find(all.begin(), all.end(), &r) != all.end();
}

TEST_F(RenderModelTest, RenderersDrawWhileEnabledAndActive) {
    // A common parent lets one SetActive call reach all three renderers.
    GameObject& level = GameObject::Create("Level");
    auto& tile = GameObject::Create("Tile", &level).AddComponent<MeshRenderer>();
    auto& beam = GameObject::Create("Beam", &level).AddComponent<LineRenderer>();
    auto& dust = GameObject::Create("Dust", &level).AddComponent<ParticleSystem>();
    EXPECT_TRUE(Listed(tile) && Listed(beam) && Listed(dust));
    EXPECT_EQ(beam.kind(), RendererKind::Line);

    tile.SetEnabled(false);
    EXPECT_FALSE(Listed(tile));
    level.SetActive(false);
    EXPECT_FALSE(Listed(beam) || Listed(dust));
    // Waking the parent brings back the renderers whose own switch is still on. The tile was
    // disabled by itself, so it stays out.
    level.SetActive(true);
    EXPECT_TRUE(Listed(beam) && Listed(dust));
    EXPECT_FALSE(Listed(tile));

    Destroy(beam.gameObject());
    // The list is read after a step that follows Destroy. With the beam gone and the tile
    // disabled, the dust is the one renderer left.
    Step();
    EXPECT_EQ(RenderModel::Current().renderers().size(), 1u);
}

TEST_F(RenderModelTest, WorldMatrixFollowsTheObject) {
    auto& tile = GameObject::Create("Tile").AddComponent<MeshRenderer>();
    tile.gameObject().SetPosition({1, 2, 3});
    // glm stores matrices by column, and column 3 holds the translation; the vec3 drops its w.
    EXPECT_EQ(glm::vec3(tile.localToWorldMatrix()[3]), glm::vec3(1, 2, 3));
}

TEST_F(RenderModelTest, QualityLevelIsClampedWithAMessage) {
    RenderSettings& settings = RenderSettings::Current();
    EXPECT_EQ(settings.qualityLevel(), RenderSettings::kHighQuality);
    struct Case {
        int asked, stored;
        bool logged;
    };
    // Levels run from 0 to 1: -3 becomes 0 and 7 becomes 1, each with a message, while levels in
    // range are stored silently.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {-3, 0, true}, {7, 1, true}};
    for (const Case& c : cases) {
        // A new capture for each case keeps the message from -3 from counting for a later one.
        LogCapture log;
        settings.SetQualityLevel(c.asked);
        EXPECT_EQ(settings.qualityLevel(), c.stored) << c.asked;
        EXPECT_EQ(log.Contains("Quality level"), c.logged) << c.asked;
    }
    EXPECT_EQ(RenderSettings::QualityName(0), "Low");
    EXPECT_EQ(RenderSettings::QualityName(1), "High");
}

TEST_F(RenderModelTest, TargetFrameRate) {
    RenderSettings& settings = RenderSettings::Current();
    EXPECT_EQ(settings.targetFrameRate(), RenderSettings::kUnlimitedFrameRate);
    settings.SetTargetFrameRate(60);
    EXPECT_EQ(settings.targetFrameRate(), 60);
    // Zero asks for no limit and is read back as the constant. The 60 set before it shows that the
    // call really changes the value.
    settings.SetTargetFrameRate(0);
    EXPECT_EQ(settings.targetFrameRate(), RenderSettings::kUnlimitedFrameRate);
}

}  // namespace
}  // namespace trio::test
