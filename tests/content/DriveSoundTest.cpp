// The drive's scoring as heard through the loopback device, with the baked banks and the game's own modules: a
// merit and a fault move the satisfaction with a sound each, and a ticket request, its screen and the sale are
// heard; a silent module would leave the player guessing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/services/AudioServices.h"
#include "content/services/DriveServices.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "framework/binding/UISoundPlayer.h"
#include "settings/audio/AudioManager.h"

namespace {

using namespace Taviq::Kelvor;

// Plays the baked bank through a loopback audio system, calls the notification and ticket modules
// directly, and compares the sound paths that result. The modules are instantiated by address into
// the fixture's own world, and the AudioManager among them is installed behind the UI sound proxy.
// A test acts first and calls Heard right after, because Heard lists the sounds present at the
// moment of the call. When a test ends, the proxy is emptied first, then the references, the world
// and the globals go.
class DriveSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto data = std::filesystem::path(KELVOR_DATA_DIR);
        ASSERT_TRUE(std::filesystem::exists(data / "sound" / "Master.json")) << "bake the data first";
        // The reset has to come before the registrations below, since it is also what clears them
        // again in the destructor.
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Assets::SetDataFolder(data);
        ASSERT_TRUE(audio.LoadBank(data / "sound" / "Master.json"));
        audio.Attach(world);
        Content::RegisterAudioServices();
        Content::RegisterDriveServices();
        manager = Instantiate<AudioManager>("AudioManager");
        notifications = Instantiate<DrivingNotificationGameplay>("DrivingNotificationGameplay");
        tickets = Instantiate<TicketGameplay>("TicketGameplay");
        ASSERT_TRUE(manager && notifications && tickets);
        Taviq::Bindings::UISoundPlayerProxy::Install(manager.Get());
        tickets->SetNotifications(notifications);
        // Errors logged during the set-up are dropped here, so the zero counts in the tests speak
        // of their own steps alone.
        Engine::Log::ResetErrorCount();
    }
    // GoogleTest runs this before the destructor, and even after a fatal failure in SetUp, so the
    // proxy lets go of the manager before its reference is dropped.
    void TearDown() override { Taviq::Bindings::UISoundPlayerProxy::Install(nullptr); }
    // The templates registered here must not stay for the next test, which registers the whole game.
    ~DriveSoundTest() override {
        manager = {};
        notifications = {};
        tickets = {};
        stage.reset();
        Engine::ResetGlobals();
    }

    template <class T>
    Engine::Ref<T> Instantiate(const std::string& address) {
        auto handle = Engine::Assets::Instantiate(address, &world.PersistentScene());
        // The load may need some frames to finish and gets ten at most. A failed or unfinished one
        // gives an empty reference, which SetUp asserts on.
        for (int i = 0; i < 10 && !handle.IsDone(); ++i) {
            world.Tick(1.0f / 60.0f);
        }
        return handle.Succeeded() && handle.Result() ? handle.Result()->GetComponent<T>() : Engine::Ref<T>();
    }
    /// Lets a frame pass and tells what started in it.
    std::vector<std::string> Heard() {
        // 800 sample pairs for a tick of 1/60 s come to 48,000 pairs a second, so sound and world
        // advance by the same time.
        std::vector<float> block(size_t{2} * 800);
        // The list is taken before the tick: it holds what the calls just before have started, and
        // a short sound cannot end unseen in the frame that follows.
        auto paths = audio.InstancePaths();
        world.Tick(1.0f / 60.0f);
        audio.RenderLoopback(block);
        return paths;
    }
    static bool Holds(const std::vector<std::string>& paths, std::string_view path) {
        return std::ranges::find(paths, path) != paths.end();
    }

    // Members are destroyed in reverse order, so the loader goes before the world it was given,
    // and the audio system outlives both.
    struct Stage {
        Engine::AudioSystem audio{Engine::AudioSystem::Options{.loopback = true}};
        Engine::World world;
        Engine::AssetLoader loader{world};
    };
    // The two references below are bound to its members, so the stage must stay declared above
    // them.
    std::unique_ptr<Stage> stage = std::make_unique<Stage>();
    Engine::AudioSystem& audio = stage->audio;
    Engine::World& world = stage->world;
    Engine::Ref<AudioManager> manager;
    Engine::Ref<DrivingNotificationGameplay> notifications;
    Engine::Ref<TicketGameplay> tickets;
};

TEST_F(DriveSoundTest, AMeritAndAFaultAreHeardAsTheSatisfactionMoves) {
    notifications->HandleGameplayEvent(GameplayEvent::Start, {}, {});  // the drive judges from its start on
    Heard();
    ASSERT_TRUE(notifications->AddGenericNotification(DrivingNotificationsType::IndicatorBusStopLeaving, 1.0f));
    auto heard = Heard();
    EXPECT_TRUE(Holds(heard, "event:/UI/Satisfaction/Up"));
    EXPECT_FALSE(Holds(heard, "event:/UI/Satisfaction/Down"));
    // Runs until no instance is left. Otherwise the rising sound could still be in the next list
    // and fail the check that only the falling one is heard.
    while (!audio.InstancePaths().empty()) {
        Heard();
    }
    ASSERT_TRUE(notifications->AddGenericNotification(DrivingNotificationsType::HitObject, -1.0f));
    heard = Heard();
    EXPECT_TRUE(Holds(heard, "event:/UI/Satisfaction/Down"));
    EXPECT_FALSE(Holds(heard, "event:/UI/Satisfaction/Up"));
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(DriveSoundTest, ARequestItsScreenAndTheSaleAreHeard) {
    tickets->settings.propability = 1.0f;
    // Stops at the first request that is granted; each refused one is followed by a reset and two
    // more passengers. After 50 rounds the assertion below makes the last try, and after an
    // earlier success it asks once more and must be granted again.
    for (int attempt = 0; attempt < 50 && !tickets->Request(); ++attempt) {
        tickets->ResetGameplay(true);
        tickets->OnPassengerEnteredBus(0);
        tickets->OnPassengerEnteredBus(0);
    }
    ASSERT_TRUE(tickets->Request());
    EXPECT_TRUE(Holds(Heard(), "event:/UI/Pop")) << "the request";
    tickets->PerformTicketSell();
    EXPECT_TRUE(Holds(Heard(), "event:/UI/Ticket/Popup")) << "the ticket screen";
    // A copy, so the wanted duration and type do not depend on what the choice does to the current
    // ticket. Handing back exactly these two makes it the right sale.
    const TicketData wanted = *tickets->CurrentTicket();
    tickets->HandlePlayerTicketChoice(wanted.Duration, wanted.Type);
    EXPECT_TRUE(Holds(Heard(), "event:/UI/Ticket/Positive")) << "the sale";
    EXPECT_EQ(tickets->TicketsSold(), 1);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
