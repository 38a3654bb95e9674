// The worlds the game ships, as the progress store catalogues them at the
// game's start: each world's levels play a song of their own that the sound
// bank holds, and every coin gate opens with the collectables that the levels
// before it in the level list hold.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/GameContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Layers.h"
#include "flow/LevelManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

class ShippedWorldsTest : public EngineTest {
  protected:
    ShippedWorldsTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        CreateGlobalServices();
        progress = LevelManager::Instance();
    }
    ~ShippedWorldsTest() override { Layers::Reset(); }

    std::string LevelName(size_t world, size_t level) const {
        return "Level" + std::to_string(world + 1) + "_" + std::to_string(level + 1);
    }

    TempDataFolder data;
    LevelManager* progress = nullptr;
};

TEST_F(ShippedWorldsTest, EachWorldPlaysASongOfItsOwnThatTheSoundBankHolds) {
    ASSERT_NE(progress, nullptr);
    ASSERT_GE(progress->WorldList.size(), 3u);
    const AudioSystem& audio = engine.System<AudioSystem>();
    std::set<std::string> songs;
    for (size_t w = 0; w < progress->WorldList.size(); ++w) {
        const LevelManager::World& world = progress->WorldList[w];
        ASSERT_FALSE(world.LevelList.empty()) << world.worldName;
        const std::string& song = world.LevelList.front().music;
        EXPECT_TRUE(audio.HasEvent(song)) << LevelName(w, 0) << ": " << song;
        for (size_t l = 0; l < world.LevelList.size(); ++l)
            EXPECT_EQ(world.LevelList[l].music, song) << LevelName(w, l) << " plays its world's song";
        EXPECT_TRUE(songs.insert(song).second) << world.worldName << " shares its song with an earlier world";
    }
}

TEST_F(ShippedWorldsTest, EveryCoinGateOpensWithTheCollectablesOfTheLevelsBeforeIt) {
    ASSERT_NE(progress, nullptr);
    int before = 0;  // the collectables of the levels before, in the level list's order
    int gates = 0;
    for (size_t w = 0; w < progress->WorldList.size(); ++w) {
        const LevelManager::World& world = progress->WorldList[w];
        for (size_t l = 0; l < static_cast<size_t>(world.MaxLevel()); ++l) {
            const LevelManager::Level& level = world.LevelList[l];
            if (level.requiresCoins) {
                ++gates;
                EXPECT_GT(level.coinsRequired, 0) << LevelName(w, l) << ": a gate that asks for nothing";
                EXPECT_LE(level.coinsRequired, before)
                    << LevelName(w, l) << " asks for more collectables than the levels before it hold";
            }
            before += static_cast<int>(level.collectablesFound.size());
        }
    }
    EXPECT_GT(gates, 0) << "the second world opens with collectables";
}

}  // namespace
}  // namespace trio::test
