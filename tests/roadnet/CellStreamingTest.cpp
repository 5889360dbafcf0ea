/*
 * Checks the arithmetic between positions, flat indices and scene names, then streams a small grid
 * of cells around a viewer whose position the tests override. Each Frame ticks the world and
 * records the peak of pending loads; Loaded turns the names of the scenes in the world back into
 * cell indices to compare with the expected neighbourhood. The override, the suspension and the
 * stable flag are reached through the class and not through one manager, so tests set the position
 * before ticking and clear it at the end.
 */
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "roadnet/CellStreamingManager.h"

namespace Taviq::Kelvor {
namespace {

using Manager = CellStreamingManager;

TEST(CellStreaming, CellsFromPositionsIndicesAndNames) {
    // Column 2 and row 1 give 2 + 20 * 1 = 22; the centre of that cell is 2.5 and 1.5 cells along,
    // and 47 splits into 7 + 20 * 2.
    EXPECT_EQ(Manager::GetCellIndex({250.0f, 0.0f, 130.0f}, 100.0f, 20), 22);
    EXPECT_EQ(Manager::GetCellCenter(22, 100.0f, 20), glm::vec3(250.0f, 0.0f, 150.0f));
    EXPECT_EQ(Manager::GetCellCoordinates(47, 20), std::make_pair(7, 2));

    struct Case {
        const char* name;
        bool success;
        int32_t x, y;
    };
    // Case is ignored and a further part after an underscore is allowed, but letters stuck to a
    // number fail. A failure yields 0, 0 and index -1, so the index tells it from the real cell
    // (0, 0).
    for (const Case& c :
         {Case{"CELL_3_4", true, 3, 4}, Case{"cell_3_4_lod", true, 3, 4}, Case{"cell3", false, 0, 0}, Case{"cell_a_4", false, 0, 0},
          Case{"cell_3", false, 0, 0}, Case{"wall_3_4", false, 0, 0}, Case{"cell_3_4x", false, 0, 0}}) {
        auto info = Manager::TryGetCellInfoFromString(c.name, 20);
        EXPECT_EQ(info.success, c.success) << c.name;
        EXPECT_EQ(info.x, c.x) << c.name;
        EXPECT_EQ(info.y, c.y) << c.name;
        EXPECT_EQ(info.index, c.success ? c.x + 20 * c.y : -1) << c.name;
    }
}

/// A 4 x 3 grid of empty cell scenes, each cell seeing its neighbours, streamed round a viewer set from outside.
class CellStreamingWorld : public ::testing::Test {
protected:
    CellStreamingWorld() {
        Engine::ResetGlobals();
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y)
                Engine::Assets::RegisterScene(Manager::CellScene::AddressOf(x, y),
                                              [](Engine::Scene& scene) { scene.CreateObject("Ground"); });
        manager = &world.CreateScene("Drive").CreateObject("Streaming").AddComponent<Manager>();
        manager->ApplyGrid(kColumns, kRows, 100.0f, 1);
    }

    void Frame() {
        world.Tick(1.0f / 60.0f);
        maxPending = std::max(maxPending, manager->loadsPending);
    }
    void FramesUntilStable() {
        // Something must be loaded as well, so a stable flag seen before the first cell arrives
        // does not end the wait. The bound stops a manager that never settles, and the caller's
        // checks then fail.
        for (int i = 0; i < 200 && !(Manager::IsStable() && Loaded().size() > 0 && manager->loadsPending == 0); ++i)
            Frame();
        // A few more frames show that the settled state lasts.
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    /// The cells whose scenes exist in the world.
    std::set<int32_t> Loaded() const {
        std::set<int32_t> loaded;
        for (const auto& scene : world.Scenes()) {
            std::string name = scene->Name();
            // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
            // name is parsed. Scenes such as "Drive" fail to parse and are left out.
            auto info = Manager::TryGetCellInfoFromString(name.substr(name.find_last_of('/') + 1), kColumns);
            if (info.success)
                loaded.insert(info.index);
        }
        return loaded;
    }

    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    Engine::World world;
    // Declared after world, which it is built on, and therefore destroyed before it.
    Engine::AssetLoader loader{world};
    Manager* manager = nullptr;
    int32_t maxPending = 0;
};

TEST_F(CellStreamingWorld, LoadsTheNeighbourhoodOneAtATimeAndIsStableOnlyWhenNothingIsPending) {
    Manager::SetOverridePos(glm::vec3(150.0f, 0.0f, 150.0f));  // cell (1, 1)
    Frame();
    EXPECT_FALSE(Manager::IsStable()) << "a load is pending: the loading screen must wait, also before the first load is done";
    FramesUntilStable();
    // Columns 0 to 2 of rows 0 to 2, with index x + 4 * y; column 3 (cells 3, 7 and 11) is out of
    // reach.
    EXPECT_EQ(Loaded(), (std::set<int32_t>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(maxPending, 1);
    EXPECT_TRUE(Manager::IsStable());

    Manager::SetOverridePos(glm::vec3(350.0f, 0.0f, 50.0f));  // cell (3, 0)
    FramesUntilStable();
    // At the corner only columns 2 and 3 of rows 0 and 1 exist: 2 and 6 stay, 3 and 7 are new, the
    // other seven go.
    EXPECT_EQ(Loaded(), (std::set<int32_t>{2, 3, 6, 7}));
    Manager::SetOverridePos(std::nullopt);
}

TEST_F(CellStreamingWorld, TwoManagersNeverBringACellInEachInTheSameFrame) {
    // The distant ring beside the near cells: each frame at most one of them asks, so no frame builds two cells,
    // and both still get all theirs.
    auto& distant = world.CreateScene("Ring").CreateObject("Distant").AddComponent<Manager>();
    distant.ApplyGrid(kColumns, kRows, 100.0f, 1);
    distant.publishesStability = false;
    Manager::SetOverridePos(glm::vec3(150.0f, 0.0f, 150.0f));
    auto loading = [](const Manager& m) {
        std::set<size_t> asked;
        for (size_t i = 0; i < m.scenes.size(); ++i)
            if (m.scenes[i].State == Manager::LoadState::Loading)
                asked.insert(i);
        return asked;
    };
    // A load that runs on over several frames counts once: {5} to {5} is no new request, {5} to
    // {6} is one.
    auto asksAnew = [](const std::set<size_t>& before, const std::set<size_t>& after) {
        return std::ranges::any_of(after, [&](size_t i) { return !before.contains(i); });
    };
    int both = 0;
    for (int i = 0; i < 120; ++i) {
        const auto nearBefore = loading(*manager), distantBefore = loading(distant);
        Frame();
        both += asksAnew(nearBefore, loading(*manager)) && asksAnew(distantBefore, loading(distant)) ? 1 : 0;
    }
    EXPECT_EQ(both, 0);
    for (const Manager* each : {manager, &distant}) {
        // Without this check a manager that never got its turn would pass the count above.
        for (int32_t cell : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_EQ(each->scenes[static_cast<size_t>(cell)].State, Manager::LoadState::Loaded) << "cell " << cell;
    }
    Manager::SetOverridePos(std::nullopt);
}

TEST_F(CellStreamingWorld, AViewerOffTheGridKeepsTheCellsAndStillSettles) {
    Manager::SetOverridePos(glm::vec3(50.0f, 0.0f, 150.0f));  // cell (0, 1)
    FramesUntilStable();
    const std::set<int32_t> around = {0, 1, 4, 5, 8, 9};
    ASSERT_EQ(Loaded(), around);

    // Left of the grid in row 1 the flat index would be the last cell of row 0; right of it the first of row 2.
    for (float x : {-50.0f, 450.0f, 2000.0f}) {
        // In row 1, x -50 is column -1 and -1 + 4 = 3, while x 450 is column 4 and 4 + 4 = 8; both
        // are valid indices, so a range check on the index alone would not catch them.
        Manager::SetOverridePos(glm::vec3(x, 0.0f, 150.0f));
        // The suspended frame takes the stable flag down, so finding it true later proves it was
        // set again with the viewer outside, not left over.
        Manager::SetSupsendCellUpdates(true);
        Frame();
        EXPECT_FALSE(Manager::IsStable()) << "suspended";
        Manager::SetSupsendCellUpdates(false);
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ(Loaded(), around) << "x " << x << ": outside the grid nothing is loaded or unloaded";
        EXPECT_TRUE(Manager::IsStable()) << "x " << x << ": the stable test still runs outside the grid";
    }
    Manager::SetOverridePos(std::nullopt);
}

}  // namespace
}  // namespace Taviq::Kelvor
