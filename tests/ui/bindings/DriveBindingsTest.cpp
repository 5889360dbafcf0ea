/*
 * Checks the bindings of the drive screens: lamps and signs of the HUD, mood lines, ticket
 * buttons, the route's end, the pause menu and the notice column. Many cases call a binding's
 * static function directly with plain values and need no frame. The others build a small world
 * with an updater, publish the component the binding listens to, change it and tick. Bindings and
 * the objects they hide are kept apart, and such tests end by resetting the globals.
 */
#include <gtest/gtest.h>

#include "app/common/MoneyText.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/SpeedCameraGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/binding/Instantiator.h"
#include "input/InputMethodManager.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "ui/UserActionManager.h"
#include "ui/bindings/DriveEventBindings.h"
#include "ui/bindings/DriveHudBindings.h"
#include "ui/bindings/PauseMenuBindings.h"
#include "ui/bindings/RouteEndBindings.h"
#include "ui/bindings/TicketBindings.h"
#include "ui/widgets/Fades.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"

namespace {

using namespace Taviq::Kelvor;

/// A bus and a lamp bound to it, with the bus published as a drive publishes it.
struct LampFixture {
    Engine::World world;
    // Null until Add has run, as is the lamp, so a test calls Add before it touches either.
    Bus* bus = nullptr;
    Engine::Object* lamp = nullptr;

    template <class Binding>
    Binding& Add() {
        // Add builds the whole scene around the binding and is meant to be called once for each
        // fixture.
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
        busObject.AddComponent<HeldInput>();
        bus = &busObject.AddComponent<Bus>();
        // A separate object from the binding's holder, so the binding stays active while the lamp
        // is off.
        lamp = &world.PersistentScene().CreateObject("lamp");
        Engine::Object& holder = world.PersistentScene().CreateObject("binding", false);
        auto& binding = holder.AddComponent<Binding>();
        binding.target = Engine::Ref<Engine::Object>(*lamp);
        holder.SetActive(true);
        // The bus is published after the binding is active, and the tick that follows brings the
        // lamp to its first state before the test reads it.
        Taviq::Bindings::BindBase::SetExternal(*bus);
        world.Tick(1.0f / 60.0f);
        return binding;
    }
    // The world is a member and is destroyed after this body, so the globals are reset while the
    // bus still exists.
    ~LampFixture() { Engine::ResetGlobals(); }
    void Frame() { world.Tick(1.0f / 60.0f); }
};

TEST(SteeringWheel, EachModelGetsItsOwnFaceAndTheRestTheCommonOne) {
    Engine::Sprite twoSpoke;
    twoSpoke.name = "two";
    Engine::Sprite common;
    common.name = "three";
    using Wheel = BindImage_HUD_SteeringWheel::SteeringWheelForBus;
    // Two entries name the same model to show that the first one wins, and one entry names a model
    // without giving it a face.
    const std::vector<Wheel> wheels{{BusID::Voltara18, twoSpoke}, {BusID::Highline11, std::nullopt}, {BusID::Voltara18, common}};
    struct Case {
        BusID bus;
        const char* face;
    };
    // Voltara18 takes "two" from its first entry and not "three" from its second. Highline11 has
    // an entry without a sprite, Aldern12 has no entry and None is no model; all three fall back
    // to the common face.
    for (Case c :
         {Case{BusID::Voltara18, "two"}, Case{BusID::Highline11, "three"}, Case{BusID::Aldern12, "three"}, Case{BusID::None, "three"}}) {
        auto chosen = BindImage_HUD_SteeringWheel::ChooseWheel(wheels, c.bus, common);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->name, c.face) << static_cast<int>(c.bus);
    }
    // With no entry and no common face the result is empty, which the caller has to handle.
    EXPECT_FALSE(BindImage_HUD_SteeringWheel::ChooseWheel({}, BusID::Aldern12, std::nullopt).has_value());
}

TEST(DriveHudBindings, TheHornLampGoesOutWithTheReleaseInTheSameFrame) {
    LampFixture f;
    f.Add<BindActive_BusHorn>();
    EXPECT_FALSE(f.lamp->ActiveSelf());
    f.bus->SoundHorn(true);
    f.Frame();
    EXPECT_TRUE(f.lamp->ActiveSelf());
    // A choice in the radial menu presses and releases within one frame.
    f.bus->SoundHorn(true);
    // The press and the release both come before the tick, so the lamp has to follow the horn's
    // state at the frame and not the press it missed.
    f.bus->SoundHorn(false);
    f.Frame();
    EXPECT_FALSE(f.lamp->ActiveSelf());
}

TEST(DriveHudBindings, IndicatorLampsFollowTheHazardLightsUnlessTheyIgnoreThem) {
    struct Case {
        IndicatorSide side;
        bool ignoreHazards;
        int indicator;
        bool hazards;
        bool lit;
    };
    // One bus serves all the cases. Each case sets both the indicator and the hazard lights, so
    // nothing carries over from the one before, and IsLit reads the bus directly without a tick.
    LampFixture f;
    f.Add<BindActive_BusHorn>();  // only for the bus
    // An indicator of -1 is left, 1 is right and 0 is off. With the hazards on, a left lamp is lit
    // at indicator 0, but the same lamp told to ignore them stays dark until the indicator is -1.
    // A hazard lamp never lights for an indicator alone, and when it ignores the hazards it has
    // nothing left to show.
    for (Case c : {Case{IndicatorSide::Left, false, 0, true, true}, Case{IndicatorSide::Right, false, 0, true, true},
                   Case{IndicatorSide::Hazards, false, 0, true, true}, Case{IndicatorSide::Left, true, 0, true, false},
                   Case{IndicatorSide::Left, true, -1, false, true}, Case{IndicatorSide::Hazards, true, 0, true, false},
                   Case{IndicatorSide::Right, false, 1, false, true}, Case{IndicatorSide::Right, false, -1, false, false},
                   Case{IndicatorSide::Hazards, false, 1, false, false}}) {
        f.bus->setIndicator(c.indicator);
        f.bus->setWarningLightsOn(c.hazards);
        EXPECT_EQ(BindActive_BusIndicator::IsLit(f.bus, c.side, c.ignoreHazards), c.lit)
            << static_cast<int>(c.side) << " ignore " << c.ignoreHazards << " indicator " << c.indicator << " hazards " << c.hazards;
    }
    // No bus means a dark lamp, so the binding can be evaluated before a drive has published one.
    EXPECT_FALSE(BindActive_BusIndicator::IsLit(nullptr, IndicatorSide::Hazards, false));
}

TEST(DriveHudBindings, TheStopCountNeverPassesTheNumberOfStops) {
    Engine::World world;
    EXPECT_EQ(BindText_HUD_RemainingBusStops::TextFor(nullptr), "");
    // A route without stops must read 0/0. Counting the next stop as one more than those passed
    // would give 1/0 here, so the count is capped at the number of stops.
    BusRoute empty(50);
    EXPECT_EQ(BindText_HUD_RemainingBusStops::TextFor(&empty), "0/0");
    Engine::Object& stopObject = world.PersistentScene().CreateObject("stop");
    auto& stop = stopObject.AddComponent<BusStop>();
    // With a single stop the count reads 1/1 from the start of the route.
    BusRoute route({Engine::Ref<BusStop>(stop)}, {}, 50, {});
    EXPECT_EQ(BindText_HUD_RemainingBusStops::TextFor(&route), "1/1");
    Engine::ResetGlobals();
}

TEST(DriveHudBindings, TheSpeedSignIsChosenJustBelowEachLimit) {
    // The signs are in rising order, and the result is an index into this list.
    const std::vector<float> signs{30.0f, 50.0f, 70.0f};
    // A limit a little under a sign still picks that sign: 49.5 gives index 1, the 50 sign, while
    // 48.9 drops to index 0, the 30 sign. A limit above all the signs stays at the last index
    // instead of running past the end.
    EXPECT_EQ(BindImage_HUD_SpeedLimit::ChooseSign(signs, 50.0f), 1);
    EXPECT_EQ(BindImage_HUD_SpeedLimit::ChooseSign(signs, 49.5f), 1);
    EXPECT_EQ(BindImage_HUD_SpeedLimit::ChooseSign(signs, 48.9f), 0);
    EXPECT_EQ(BindImage_HUD_SpeedLimit::ChooseSign(signs, 100.0f), 2);
    EXPECT_EQ(BindImage_HUD_SpeedLimit::ChooseSign({30.0f}, 100.0f), 0);
    // The warning starts above the limit less the margin, 50 - 3 = 47. The comparison is strict:
    // 47.0 is not yet near, 47.1 is.
    EXPECT_FALSE(BindActive_HUD_NearSpeedLimit::IsNear(47.0f, 50.0f, 3.0f));
    EXPECT_TRUE(BindActive_HUD_NearSpeedLimit::IsNear(47.1f, 50.0f, 3.0f));
}

TEST(DriveEventBindings, SatisfactionChangesReadTheirReasonAndRoundedAmount) {
    // Builds two changes that differ in the sign of the amount alone, so a different key can come
    // from nothing else.
    auto notification = [](float requested) {
        SatisfactionChange change;
        change.changeReason.notification = DrivingNotification{DrivingNotificationsType::StoppedAtBusStopPosition, 1.0f, {}};
        change.requestedChange = requested;
        return change;
    };
    SatisfactionChange positive = notification(0.4f);
    SatisfactionChange negative = notification(-0.4f);
    EXPECT_EQ(BindText_SatisfactionChange_Text::KeyFor(&positive), "DrivingNotification_StoppedAtBusStopPosition_Positive");
    EXPECT_EQ(BindText_SatisfactionChange_Text::KeyFor(&negative), "DrivingNotification_StoppedAtBusStopPosition_Negative");
    // The sign is taken before rounding for a gain, so 0.4 reads "+0", while a loss that rounds to
    // nothing loses its minus and reads "0".
    EXPECT_EQ(SignedAmount(0.4f), "+0");
    EXPECT_EQ(SignedAmount(-0.4f), "0");
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, and likewise -2.5 and -1.5
    // both become -2.
    EXPECT_EQ(SignedAmount(2.5f), "+2");
    EXPECT_EQ(SignedAmount(3.5f), "+4");
    EXPECT_EQ(SignedAmount(-2.5f), "-2");
    EXPECT_EQ(SignedAmount(-1.5f), "-2");

    // An incident that was solved but still cost satisfaction. It has a key of its own, and its
    // mood is neutral although the amount is negative.
    SatisfactionChange costly;
    costly.changeReason.driveEvent = DriveEvent::PassengerAsleep;
    costly.changeReason.driveEventSuccess = true;
    costly.requestedChange = -2.0f;
    EXPECT_EQ(BindText_SatisfactionChange_Text::KeyFor(&costly), "DrivingNotification_DriveEvent_SuccessNegative");
    EXPECT_EQ(MoodOf(&costly), ChangeMood::Neutral);
    // The same amount after a failure: the success flag alone moves both the key and the mood to
    // negative.
    costly.changeReason.driveEventSuccess = false;
    EXPECT_EQ(BindText_SatisfactionChange_Text::KeyFor(&costly), "DrivingNotification_DriveEvent_Negative");
    EXPECT_EQ(MoodOf(&costly), ChangeMood::Negative);
    EXPECT_EQ(BindText_SatisfactionChange_Text::KeyFor(nullptr), "DrivingNotification_NotSet");
}

TEST(DriveEventBindings, AnIncidentsMoodLineSaysHowItEnded) {
    // The line once read "+4 Door blocked" for a door just freed: the incident's title alone, whatever the outcome.
    Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
    // Fetches the finished line as a player would read it. The first argument of the text is left
    // empty and the second is the incident's title.
    auto line = [](bool success, float requested) {
        SatisfactionChange change;
        change.changeReason.driveEvent = DriveEvent::PassengerBlocksDoor;
        change.changeReason.driveEventSuccess = success;
        change.requestedChange = requested;
        return Engine::Localization::Get(BindText_SatisfactionChange_Text::KeyFor(&change),
                                         {std::string(), Engine::Localization::Get("DrivingEvent_PassengerBlocksDoor_Title")});
    };
    for (const char* locale : {"en", "de"}) {
        ASSERT_TRUE(Engine::Localization::SelectLocale(locale));
        // The three outcomes are solved with a gain, solved at a cost, and failed. The last two
        // are both negative, so the sign alone could not tell them apart.
        const std::string solved = line(true, 4.0f), late = line(true, -1.0f), failed = line(false, -4.0f);
        // Fetched again inside the loop, because the title changes with the locale just selected.
        const std::string title = Engine::Localization::Get("DrivingEvent_PassengerBlocksDoor_Title");
        EXPECT_NE(solved, late) << locale;
        EXPECT_NE(solved, failed) << locale;
        EXPECT_NE(late, failed) << locale;
        for (const std::string& text : {solved, late, failed}) {
            EXPECT_NE(text.find(title), std::string::npos) << locale << ": " << text << " names the incident";
        }
    }
    Engine::ResetGlobals();
}

TEST(TicketBindings, ASecondTapAfterTheAnswerSellsNothing) {
    Engine::Time::Reset();
    // A fixed seed makes the random ticket requests the same in every run.
    GameRandom().Seed(3);
    Engine::World world;
    world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    auto& tickets = world.PersistentScene().CreateObject("TicketGameplay").AddComponent<TicketGameplay>();
    Taviq::Bindings::BindBase::SetExternal(tickets);
    // The object stays inactive until the button and its binding are both on it.
    Engine::Object& buttonObject = world.PersistentScene().CreateObject("Ticket", false);
    buttonObject.AddComponent<Engine::RectTransform>();
    auto& button = buttonObject.AddComponent<Engine::Button>();
    buttonObject.AddComponent<BindButton_TicketGameplay_TicketChoice>();  // a single adult ticket
    buttonObject.SetActive(true);
    world.Tick(1.0f / 60.0f);
    button.OnSubmit();  // before any request: nothing to answer
    EXPECT_EQ(tickets.TicketsSold() + tickets.FaresDoged(), 0);
    // Asks for new requests until the current one is a single regular ticket, which is what the
    // button offers, so that the first submit below is the right answer. The limit of 50 keeps an
    // unlucky sequence from looping without end.
    for (int attempt = 0;
         attempt < 50 && !(tickets.CurrentTicket() && tickets.CurrentTicket()->Duration == EPassengerTicketDuration::Single &&
                           tickets.CurrentTicket()->Type == EPassengerTicketType::Regular);
         ++attempt) {
        tickets.PerformTicketSell();
    }
    ASSERT_TRUE(tickets.CurrentTicket());
    // The first submit sells the ticket and clears the request. The second finds no request, so
    // the count stays at 1 instead of reaching 2.
    button.OnSubmit();
    button.OnSubmit();
    EXPECT_EQ(tickets.TicketsSold(), 1);
    EXPECT_FALSE(tickets.CurrentTicket());
    Engine::ResetGlobals();
}

TEST(TicketBindings, PricesShowTheDecimalsTheyHave) {
    // At most two decimals are shown and zeros at the end are dropped: 2.5 stays "2.5", 20.0
    // becomes "20" and 1.875 is rounded to "1.88". Thousands are separated from there on.
    EXPECT_EQ(MoneyText(2.5), "2.5");
    EXPECT_EQ(MoneyText(20.0), "20");
    EXPECT_EQ(MoneyText(1.875), "1.88");
    EXPECT_EQ(MoneyText(1234567.0), "1,234,567");
    EXPECT_EQ(FormatFigure(1234567), "1,234,567");
}

TEST(DriveHudBindings, TheResetFadeIsExactAtBothEnds) {
    const glm::vec4 clear{0.1f, 0.2f, 0.3f, 0.0f};
    const glm::vec4 solid{0.1f, 0.2f, 0.3f, 1.0f};
    // Values outside 0 to 1 are clamped, and the ends are compared exactly: a fade that stopped
    // near an alpha of 0 would leave a faint veil over the screen.
    EXPECT_EQ(BindColor_BusResetHandler_FadeValue::Mix(clear, solid, -0.5f), clear);
    EXPECT_EQ(BindColor_BusResetHandler_FadeValue::Mix(clear, solid, 1.5f), solid);
    // In between the mix is linear, so a quarter of the way from alpha 0 to 1 gives 0.25.
    EXPECT_FLOAT_EQ(BindColor_BusResetHandler_FadeValue::Mix(clear, solid, 0.25f).a, 0.25f);
}

TEST(RouteEndBindings, EachStarShowsOneImageOnceRevealed) {
    // Current B (3), best A (4), all five revealed: D, C and B full, A half, S empty.
    using Star = RevealedStarType;
    const std::vector<std::optional<Star>> expected{Star::Full, Star::Full, Star::Full, Star::Half, Star::Empty};
    // Stars are numbered from 1 and the expected list from 0, hence star - 1. Stars up to the
    // current rank 3 are full, star 4 lies within the best rank and is half, and star 5 is beyond
    // both and empty.
    for (int star = 1; star <= 5; ++star) {
        EXPECT_EQ(BindActive_RouteEndUIState_RevealedStars::Shown(star, 3, 4, 5), expected[static_cast<size_t>(star - 1)]) << star;
    }
    // Star 3 would be full, but two stars have been revealed so far, so it has no image at all.
    // That differs from Empty, which is an image.
    EXPECT_EQ(BindActive_RouteEndUIState_RevealedStars::Shown(3, 3, 4, 2), std::nullopt) << "not revealed yet";
}

TEST(PauseMenuBindings, APageShowsWhereItsTargetHoldsTheDrivesPage) {
    using Page = DrivePauseMenuPopupState;
    // A target can name several pages at once; the values are combined as bits.
    const auto both = static_cast<Page>(static_cast<int32_t>(Page::General) | static_cast<int32_t>(Page::Settings));
    EXPECT_TRUE(BindActive_RouteDrive_PauseMenuPopupState::Shows(Page::General, Page::General));
    EXPECT_FALSE(BindActive_RouteDrive_PauseMenuPopupState::Shows(Page::General, Page::Settings));
    // NotPaused does not match the settings page, so the menu stays hidden while driving. Invalid
    // in the last check does match it.
    EXPECT_FALSE(BindActive_RouteDrive_PauseMenuPopupState::Shows(Page::NotPaused, Page::Settings));
    EXPECT_TRUE(BindActive_RouteDrive_PauseMenuPopupState::Shows(Page::Settings, both));
    EXPECT_TRUE(BindActive_RouteDrive_PauseMenuPopupState::Shows(Page::Invalid, Page::Settings));
}

}  // namespace

namespace {

TEST(DriveHudBindings, ASpeedCameraFlashesTheScreenOnlyWhenItCatchesTheBus) {
    Engine::Time::Reset();
    Engine::World world;
    world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    // The event is raised through SpeedCameraGameplay::Instance() below, so this component has to
    // exist first.
    world.PersistentScene().CreateObject("speed check").AddComponent<SpeedCameraGameplay>();
    // The camera's object stays inactive, as the camera serves here as an argument of the event
    // and nothing more.
    auto& camera = world.PersistentScene().CreateObject("camera", false).AddComponent<SpeedCamera>();
    Engine::Object& flash = world.PersistentScene().CreateObject("flash");
    flash.AddComponent<Engine::UiImage>();
    flash.AddComponent<EnableFadeOut>().fadeTimeSeconds = 0.5f;
    // The binding sits apart from the flash, so it can still hear the event while the flash is
    // hidden.
    Engine::Object& holder = world.PersistentScene().CreateObject("binding", false);
    holder.AddComponent<Bind_SpeedCameraGameplay_Flash>().anim = Engine::Ref<Engine::Object>(flash);
    holder.SetActive(true);
    world.Tick(1.0f / 60.0f);
    ASSERT_FALSE(flash.ActiveSelf()) << "the flash waits hidden";

    // No tick separates Raise from the check: the flash reacts within the event itself.
    SpeedCameraGameplay::Instance()->SpeedingEvent.Raise(camera, false);
    EXPECT_FALSE(flash.ActiveSelf()) << "a pass within the limit flashes nothing";
    SpeedCameraGameplay::Instance()->SpeedingEvent.Raise(camera, true);
    EXPECT_TRUE(flash.ActiveSelf());
    // 60 frames of a sixtieth of a second are one second, twice the fade time of 0.5, so the fade
    // is well over when the flash is checked.
    for (int frame = 0; frame < 60; ++frame) {
        world.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(flash.ActiveSelf()) << "it fades and hides again";
    // A second catch after the fade proves that the flash can be started again and does not run
    // just once.
    SpeedCameraGameplay::Instance()->SpeedingEvent.Raise(camera, true);
    EXPECT_TRUE(flash.ActiveSelf()) << "and flashes at the next camera";
    Engine::ResetGlobals();
}

}  // namespace

namespace {

/// The drive's notice column over a published notice list, with the drive event and ticket templates of the HUD
/// reduced to their texts.
struct NoticeFixture {
    Engine::World world;
    DriveNotificationManager* manager = nullptr;
    InputMethodManager* inputs = nullptr;
    Engine::Object* column = nullptr;
    Taviq::Bindings::Instantiator instantiator;
    // Title comes before Description, and Shown returns the texts in that order. An event entry
    // therefore adds two texts, and its description is the second.
    Engine::Template eventEntry{"Event", [](Engine::Object& root) {
                                    root.AddChild("Title").AddComponent<Engine::Text>();
                                    root.FindChild("Title")->AddComponent<BindText_DriveEventInstance_Title>();
                                    root.AddChild("Description").AddComponent<Engine::Text>();
                                    root.FindChild("Description")->AddComponent<BindText_DriveEventInstance_Description>();
                                }};
    // A ticket entry adds a single text. After one event its description is found at index 2.
    Engine::Template ticketEntry{"Ticket", [](Engine::Object& root) {
                                     root.AddChild("Description").AddComponent<Engine::Text>();
                                     root.FindChild("Description")->AddComponent<BindText_TicketRequest_Description>();
                                     root.AddComponent<Bind_TicketRequest_Announce>();
                                 }};

    // The notice list and the input method are published before the column is activated, so the
    // list has both from its first frame on.
    NoticeFixture() {
        Engine::Time::Reset();
        Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
        world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        manager = &world.PersistentScene().CreateObject("DriveNotificationManager").AddComponent<DriveNotificationManager>();
        Taviq::Bindings::BindBase::SetExternal(*manager);
        inputs = &world.PersistentScene().CreateObject("InputMethodManager").AddComponent<InputMethodManager>();
        // Touch is the default for these tests, which is why they expect the descriptions without
        // a suffix. A test can fix another method before it adds a notice.
        inputs->SetFixedInputMethod(InputMethod::Touch);
        Taviq::Bindings::BindBase::SetExternal(*inputs);
        // The column is inactive until its list has both templates and the instantiator it builds
        // the entries with.
        column = &world.PersistentScene().CreateObject("Notices", false);
        auto& list = column->AddComponent<BindObservableList_DriveNotifications>();
        list.driveEventTemplate = &eventEntry;
        list.ticketRequestTemplate = &ticketEntry;
        list.instantiator = &instantiator;
        column->SetActive(true);
        world.Tick(1.0f / 60.0f);
    }
    ~NoticeFixture() { Engine::ResetGlobals(); }

    /// Every text of the column, entry by entry.
    [[nodiscard]] std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (auto& text : column->GetComponentsInChildren<Engine::Text>(false)) {
            texts.push_back(text->text);
        }
        return texts;
    }
};

TEST(DriveEventBindings, ANoticeShowsItsOwnTextsFromTheFrameItAppears) {
    // A new entry's texts were once evaluated before they had fetched their notice, so for a frame the column read
    // "Drive event / Drive event" (or a bare "Ticket") in place of what happened.
    NoticeFixture f;
    auto asleep = std::make_shared<DriveEventInstance>(DriveEvent::PassengerAsleep, true, [] {});
    f.manager->AddNotification(asleep, 0.0f);
    // A single tick is enough on purpose: the texts must already be right in the frame in which
    // the entry appears.
    f.world.Tick(1.0f / 60.0f);
    const std::vector<std::string> event{Engine::Localization::Get("DrivingEvent_PassengerAsleep_Title"),
                                         Engine::Localization::Get("DrivingEvent_PassengerAsleep_Description", {0})};
    // Makes sure that the expected title is not the general text itself, as the comparison below
    // could then pass for an entry that had found no notice.
    EXPECT_NE(event[0], "Drive event");
    EXPECT_EQ(f.Shown(), event);

    // The amount 3.0 appears in the text as "+3", with its sign and without decimals.
    f.manager->AddNotification(std::make_shared<TicketRequest>([] {}, 3.0f), 0.0f);
    f.world.Tick(1.0f / 60.0f);
    ASSERT_EQ(f.Shown().size(), 3u);
    EXPECT_EQ(f.Shown()[2], Engine::Localization::Get("TicketSale_TicketRequest_Description", {std::string("+3")}));

    // The outcome replaces the request on the same entry, and a listed notice is never shown twice.
    asleep->SetResult(true);
    // The same notice object is added a second time. There are still 2 + 1 = 3 texts, and the
    // event's description at index 1 now tells the outcome.
    f.manager->AddNotification(asleep, 0.0f);
    f.world.Tick(1.0f / 60.0f);
    ASSERT_EQ(f.Shown().size(), 3u);
    EXPECT_EQ(f.Shown()[1], Engine::Localization::Get("DrivingEvent_PassengerAsleep_DescriptionSuccess", {0}));
}

// The guide hears of a ticket request as its entry comes on screen: once for each request, not again while the
// entry stays, and again for the next request in the same place.
TEST(TicketBindings, ARequestTellsTheGuideOnceAsItComesOnScreen) {
    UserActionManager actions;  // outlives the entries that listen to it
    NoticeFixture f;
    int heard = 0;
    // The filter counts nothing but the announcement of a ticket request, so other actions, such
    // as the horn reported below, do not raise the number.
    actions.UserActionPerformed.Add(actions, [&](UserAction action, const std::string& param) {
        heard += action == UserAction::ToggleRadialMenu && param == Bind_TicketRequest_Announce::kParam ? 1 : 0;
    });
    Taviq::Bindings::BindBase::SetExternal(actions);
    auto ticks = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            f.world.Tick(1.0f / 60.0f);
        }
    };
    auto first = std::make_shared<TicketRequest>([] {}, 3.0f);
    f.manager->AddNotification(first, 0.0f);
    ticks(2);
    EXPECT_EQ(heard, 1);
    actions.ReportAction(UserAction::BusHorn);  // the manager changes; the entry stays
    // Half a second of frames: an entry that announced itself on every update would be far beyond
    // 1 by now.
    ticks(30);
    EXPECT_EQ(heard, 1) << "an entry that only stays says nothing more";
    // The first request leaves the column before a new one is added. The second request is a
    // different object, so it is announced although the entry is of the same kind.
    f.manager->RemoveNotification(first);
    ticks(2);
    f.manager->AddNotification(std::make_shared<TicketRequest>([] {}, 3.0f), 0.0f);
    ticks(2);
    EXPECT_EQ(heard, 2) << "the next passenger's request";
}

TEST(DriveEventBindings, ARunningEventSaysWhatToDoWithTheInputInHand) {
    // "Press the hand" once showed to a player on keys.
    struct Case {
        InputMethod method;
        DriveEvent event;
        const char* key;
    };
    // A blocked door has a text for each kind of input: the plain key for touch, _pad for a
    // gamepad and _keys for a keyboard. Puddles on a gamepad are expected under the plain key,
    // which shows that an event without a special text falls back to the general one.
    for (Case c : {Case{InputMethod::Touch, DriveEvent::PassengerBlocksDoor, "DrivingEvent_PassengerBlocksDoor_Description"},
                   Case{InputMethod::GamePad, DriveEvent::PassengerBlocksDoor, "DrivingEvent_PassengerBlocksDoor_Description_pad"},
                   Case{InputMethod::Keyboard, DriveEvent::PassengerBlocksDoor, "DrivingEvent_PassengerBlocksDoor_Description_keys"},
                   Case{InputMethod::Keyboard, DriveEvent::BusStopBlockedByCar, "DrivingEvent_BusStopBlockedByCar_Description_keys"},
                   Case{InputMethod::GamePad, DriveEvent::RoadPuddles, "DrivingEvent_RoadPuddles_Description"}}) {
        // Each case gets its own column, so exactly one notice with its two texts is shown.
        NoticeFixture f;
        f.inputs->SetFixedInputMethod(c.method);
        f.manager->AddNotification(std::make_shared<DriveEventInstance>(c.event, true, [] {}), 0.0f);
        f.world.Tick(1.0f / 60.0f);
        ASSERT_EQ(f.Shown().size(), 2u);
        // The comparison below fetches the same key on both sides and could hold even for a key
        // without a text, so its existence is checked separately.
        EXPECT_TRUE(Engine::Localization::Has(c.key)) << c.key;
        EXPECT_EQ(f.Shown()[1], Engine::Localization::Get(c.key, {0})) << c.key;
    }
}

}  // namespace
