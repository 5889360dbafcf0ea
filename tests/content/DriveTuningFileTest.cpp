// The drive's services take their numbers from the baked tuning file, and start with their own defaults, saying why,
// when the file is not there or empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "content/services/DriveServices.h"
#include "drive/DriveEventGameplay.h"
#include "drive/events/DriveEventHandlerWindscreenDirty.h"
#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

// Builds the incidents' service against a chosen data folder and compares its settings, and those
// of a handler beside it, with the file's numbers or the code's defaults. Each call of Events
// points the asset system at the folder and instantiates the service anew, so one test can try
// several states of the same folder. The log is captured around that call, because the fallback
// shows itself only by an error and by the values.
class DriveTuningFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Content::RegisterDriveServices();
    }
    ~DriveTuningFileTest() override {
        // The world and its objects go while the registrations still exist; only then are the
        // globals cleared.
        stage.reset();
        Engine::ResetGlobals();
    }

    /// The incidents' service as the game builds it from the data in `folder`.
    Engine::Ref<DriveEventGameplay> Events(const std::filesystem::path& folder) {
        // Set before the instantiation, which is when the tuning has to be found.
        Engine::Assets::SetDataFolder(folder);
        auto handle = Engine::Assets::Instantiate("DriveEventGameplay", &stage->world.PersistentScene());
        for (int i = 0; i < 10 && !handle.IsDone(); ++i) {
            stage->world.Tick(1.0f / 60.0f);
        }
        return handle.Succeeded() && handle.Result() ? handle.Result()->GetComponent<DriveEventGameplay>()
                                                     : Engine::Ref<DriveEventGameplay>();
    }
    static float WindscreenSpeed(DriveEventGameplay& events) {
        // The handler is looked up on the service's own object and used unchecked, so the template
        // must carry both components.
        return events.Owner().GetComponent<DriveEventHandlers::DriveEventHandlerWindscreenDirty>()->minimumSpeedKPH;
    }

    struct Stage {
        Engine::World world;
        Engine::AssetLoader loader{world};
    };
    std::unique_ptr<Stage> stage = std::make_unique<Stage>();
};

TEST_F(DriveTuningFileTest, TheBakedFileTunesTheIncidents) {
    const auto data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "catalogues" / "DriveTuning.json")) << "bake the data first";
    Testing::LogCapture log;
    auto events = Events(data);
    ASSERT_TRUE(events);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // Both stand over the components' own defaults, so they can only come from the file.
    EXPECT_EQ(events->settings.maxEventsPerDrive, 2.0f);
    // 25 with the file against 30 without it, as the next test shows: the tuning reaches the
    // handler component too, not just the service's settings.
    EXPECT_EQ(WindscreenSpeed(*events), 25.0f);
}

TEST_F(DriveTuningFileTest, WithoutTheFileTheServicesKeepTheirDefaultsAndSaySo) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "kelvor-tuning";
    // The temporary folder can outlive a run, and a tuning file left in it would spoil the
    // "missing" pass.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "catalogues");
    // The order matters: the second pass creates the file that the first one needs to be absent.
    for (const char* file : {"missing", "empty"}) {
        SCOPED_TRACE(file);
        if (std::string_view(file) == "empty") {
            // Opening the stream creates the file with no bytes in it, and the temporary closes it
            // at the end of the statement.
            std::ofstream(folder / "catalogues" / "DriveTuning.json").flush();
        }
        // A new capture in each pass, so that exactly one error is expected both times.
        Testing::LogCapture log;
        auto events = Events(folder);
        ASSERT_TRUE(events) << "the service is there all the same";
        // Fatal, because the next line reads the first error.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors.front().find("catalogues/DriveTuning.json"), std::string::npos) << log.errors.front();
        // Compared with a fresh settings object, so a changed default needs no change here; the
        // windscreen's 30 below is a literal and has to follow its component.
        EXPECT_EQ(events->settings.maxEventsPerDrive, DriveEventSettings{}.maxEventsPerDrive);
        EXPECT_TRUE(events->settings.configs == DriveEventSettings::DefaultConfigs());
        EXPECT_EQ(WindscreenSpeed(*events), 30.0f);
    }
}

}  // namespace
