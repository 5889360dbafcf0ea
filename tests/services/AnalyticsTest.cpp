// The analytics events: names, parameter names, kinds and order, as the dashboards read them; and the file that
// the phone writes them to.

#include <gtest/gtest.h>

#include <fstream>

#include "ServicesFixture.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "drive/DriveEvent.h"
#include "drive/DrivingNotification.h"
#include "drive/RatingGameplay.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {
namespace {

using Value = std::variant<std::string, int64_t, double>;
using Parameters = std::vector<AnalyticsParameter>;

// Builds an expected text parameter. The comparison covers the kind as well as the value, so the
// text "2" would not match the integer 2.
AnalyticsParameter T(std::string name, std::string value) { return {std::move(name), Value(std::move(value))}; }
// Builds an expected integer parameter. The int64_t type selects the variant's integer
// alternative, so a double of the same size would not match.
AnalyticsParameter I(std::string name, int64_t value) { return {std::move(name), Value(value)}; }

// An analytics system with a sink that remembers its events. The sink is declared first because
// the system's initializer takes it.
struct Reported {
    std::shared_ptr<Testing::RecordingSink> sink = std::make_shared<Testing::RecordingSink>();
    // The device facts are fixed so that events reporting them can be compared exactly. The
    // graphics memory size is left at its default, which the memory case below expects as 0.
    EventAnalyticsSystem analytics{sink, [] {
                                       AnalyticsDeviceFacts facts;
                                       facts.graphicsDeviceName = "llvmpipe";
                                       facts.systemMemorySize = 8000;
                                       facts.qualityLevel = "Medium";
                                       return facts;
                                   }};
};

TEST(AnalyticsTest, TheCompanyReportsWhatItEarnsAndSpendsButNotWhatItIsGranted) {
    auto reported = std::make_shared<Reported>();
    // Points at the member inside `reported` but shares ownership of the whole struct, so the sink
    // and the system stay alive as long as anyone holds this pointer.
    std::shared_ptr<IAnalyticsSystem> analytics(reported, &reported->analytics);
    CompanyManager company;
    company.analytics = AnalyticsLink([analytics] { return analytics; });
    // Adds money without an event. The grant and the payout together bring in 750, enough for the
    // purchase of 700, yet just the payout and the purchase are reported.
    company.GrantMoney(500);
    EXPECT_TRUE(reported->sink->events.empty()) << "a reward or an aid";
    company.Payout(250);
    EXPECT_TRUE(company.TryBuy(700, "Aldern12"));
    EXPECT_EQ(reported->sink->Names(), (std::vector<std::string>{"earn_virtual_currency", "spend_virtual_currency"}));
}

TEST(AnalyticsTest, EachReportGivesItsEventsWithTheirParameters) {
    Route route;
    route.LocalizedRouteName = "route_name_harbour";
    FleetBus bus(BusID::Voltara18);
    // The numbers all differ from one another, so two fields swapped in the score event would show
    // up as a mismatch.
    RatingResult result;
    result.Rank = Rank::S;
    result.TicketsSold = 12;
    result.PassengerSatisfaction = 88;
    result.DriveEvents = 2;
    result.DriveError = 1;
    result.DiverXP = 300;
    result.ManagerXP = 150;
    result.Currency = 40;
    // The second colour is left unset on purpose: its event is still sent, with an empty text as
    // the item, so that a look gives four events in every case here.
    CompanyCustomization look{"Quenwick Bus", SerializableColor(1, 0, 0, 1), std::nullopt, 3, 5};
    ProfileSlot slot;
    slot.SlotIndex = 2;

    // One report call and the exact events it must give, in order. `what` is printed when a check
    // fails, since all the cases share the same checks.
    struct Case {
        const char* what;
        std::function<void(IAnalyticsSystem&)> report;
        std::vector<std::pair<std::string, Parameters>> events;
    };
    // Names are compared letter for letter, since the dashboards find events by them; a respelling
    // in the code must fail here. Order counts too: a drive's end gives "level_end" first and then
    // "post_score" with its eleven parameters in sequence. What "character" holds depends on the
    // target of a level: empty for the driver, the word "BusType" for a bus model even though
    // "Voltara18" was passed, and the passed name "Harbor" for a district. A severity of -1.0f
    // becomes the text "-1", without decimals.
    const std::vector<Case> cases = {
        {"session", [&](auto& a) { a.ReportSessionStart(slot); }, {{"login", {I("item_id", 2)}}}},
        {"creation sends only the slot",
         [&](auto& a) { a.ReportProfileCreation(slot, true, true, true, true); },
         {{"PROFILE_CREATE", {I("item_id", 2)}}}},
        {"deletion", [](auto& a) { a.ReportDeleteRrofile(1); }, {{"PROFILE_DELETE", {I("item_id", 1)}}}},
        {"state", [](auto& a) { a.ReportSwitchState(EGameStateType::MainMenu); }, {{"screen_view", {T("screen_class", "MainMenu")}}}},
        {"company look, a missing colour empty",
         [&](auto& a) { a.ReportCustomization(look); },
         {{"select_content", {T("content_type", "PrimaryColor"), T("item_id", "RGBA(1.000, 0.000, 0.000, 1.000)")}},
          {"select_content", {T("content_type", "SecondaryColor"), T("item_id", "")}},
          {"select_content", {T("content_type", "Logo"), I("item_id", 3)}},
          {"select_content", {T("content_type", "Avatar"), I("item_id", 5)}}}},
        {"drive start",
         [&](auto& a) { a.ReportDriveRouteStart(route, bus); },
         {{"level_start", {T("level_name", "route_name_harbour")}},
          {"select_content", {T("content_type", "Bus"), T("item_id", "Voltara18")}}}},
        {"drive end",
         [&](auto& a) { a.ReportDriveRouteEnd(route, bus, result, "FirstPerson"); },
         {{"level_end", {T("level_name", "route_name_harbour")}},
          {"post_score",
           {T("score", "S"), T("level", "route_name_harbour"), T("character", "Voltara18"), I("RATING_RESULT_TICKEDTS_SOLD", 12),
            I("RATING_RESULT_SATISFACTION", 88), I("RATING_RESULT_DRIVE_EVENTS", 2), I("RATING_RESULT_DRIVE_ERRORS", 1),
            I("RATING_RESULT_DRIVER_XP", 300), I("RATING_RESULT_MANAGER_XP", 150), I("RATING_RESULT_CURRENCY", 40),
            T("CAMERA_MODE", "FirstPerson")}}}},
        {"driver level",
         [](auto& a) { a.ReportLevelUp(4, ExperienceTarget::Driver, ""); },
         {{"level_up", {I("level", 4), T("character", "")}}}},
        {"a bus model's level names the kind",
         [](auto& a) { a.ReportLevelUp(2, ExperienceTarget::BusType, "Voltara18"); },
         {{"level_up", {I("level", 2), T("character", "BusType")}}}},
        {"a district's level names it",
         [](auto& a) { a.ReportLevelUp(3, ExperienceTarget::District, "Harbor"); },
         {{"level_up", {I("level", 3), T("character", "Harbor")}}}},
        {"payout",
         [](auto& a) { a.ReportPayOutMonney(50000); },
         {{"earn_virtual_currency", {T("virtual_currency_name", "Monney"), I("value", 50000)}}}},
        {"purchase",
         [](auto& a) { a.ReportBuyInGameMonney(40000, "Aldern12"); },
         {{"spend_virtual_currency", {T("virtual_currency_name", "Monney"), I("value", 40000), T("item_name", "Aldern12")}}}},
        {"drive event",
         [](auto& a) { a.ReportDriveEventComplited(DriveEvent::PassengerAsleep, true); },
         {{"DRIVE_EVENT_COMPLETED", {T("item_name", "PassengerAsleep"), T("value", "True")}}}},
        {"a fault's severity as text",
         [](auto& a) { a.ReportDriveNotiofication(DrivingNotificationsType::Speeding, -1.0f); },
         {{"DRIVE_NOTIFICATION", {T("item_name", "Speeding"), T("value", "-1")}}}},
        {"memory", [](auto& a) { a.ReportMemoryMetric(); }, {{"MEMORY", {I("graphicsMemorySize", 0), I("systemMemorySize", 8000)}}}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that events of earlier cases do not add to the count.
        Reported reported;
        c.report(reported.analytics);
        // Stops the test on a wrong count, because the loop below indexes both lists up to the
        // expected size.
        ASSERT_EQ(reported.sink->events.size(), c.events.size()) << c.what;
        for (size_t k = 0; k < c.events.size(); ++k) {
            EXPECT_EQ(reported.sink->events[k].name, c.events[k].first) << c.what;
            EXPECT_EQ(reported.sink->events[k].parameters, c.events[k].second) << c.what;
        }
    }
}

TEST(AnalyticsTest, TimesAreDoublesReducedToSinglePrecision) {
    Reported reported;
    // 0.1 has no exact binary form, so passing through a float changes it to about 0.100000001,
    // and the expectation must take the same detour. 2.5 is exact in both precisions and stays as
    // it is.
    reported.analytics.ReportLoadingTime(0.1, 2.5);
    ASSERT_EQ(reported.sink->events.size(), 1u);
    EXPECT_EQ(reported.sink->events[0].parameters,
              (Parameters{{"SCENE_LOAD_TIME", Value(static_cast<double>(0.1f))}, {"TOTAL_LOD_TIME", Value(2.5)}}));
    reported.analytics.ReportRenderMetric(12.5f, 40.0f, 16.0f, 50.0f);
    // The second event of this sink, after the loading time. The reference points into the sink's
    // list, so nothing more may be reported while it is in use.
    const auto& performance = reported.sink->events.back();
    EXPECT_EQ(performance.name, "PERFORMANCE");
    // The size is checked with ASSERT because the lines below read up to index 11.
    ASSERT_EQ(performance.parameters.size(), 12u);
    EXPECT_EQ(performance.parameters[0], (AnalyticsParameter{"AVERAGE_CPU_TIME", Value(12.5)}));
    // Device name and quality level come from the facts given to Reported, not from the arguments
    // of the call.
    EXPECT_EQ(performance.parameters[6], T("DEVICE_NAME", "llvmpipe"));
    EXPECT_EQ(performance.parameters[11], T("QUALITY_LEVEL", "Medium"));
}

TEST(AnalyticsTest, AFailingSinkIsLoggedAndTheCallerGoesOn) {
    // Takes the first event and throws on the second, so the failure falls in the middle of a
    // report that sends two.
    class Broken final : public IAnalyticsSink {
    public:
        int calls = 0;
        void LogEvent(const AnalyticsEvent&) override {
            if (++calls == 2) {
                throw std::runtime_error("offline");
            }
        }
    };
    auto broken = std::make_shared<Broken>();
    EventAnalyticsSystem analytics(broken);
    // The log's count runs on across tests, so only the growth from here on means anything.
    const int errors = Engine::Log::ErrorCount();
    // A route start sends "level_start" and then the bus as "select_content"; the throw hits the
    // second. It must be caught inside the report, or it would reach the game code that called it.
    EXPECT_NO_THROW(analytics.ReportDriveRouteStart(Route{}, FleetBus(BusID::Aldern12)));
    EXPECT_EQ(broken->calls, 2) << "the first event stays sent";
    EXPECT_GT(Engine::Log::ErrorCount(), errors);
}

TEST(AnalyticsTest, TheFileHoldsOneJsonLineAnEventAndIsMadeAtTheFirst) {
    Testing::TempFolder folder;
    auto sink = std::make_shared<JsonLinesAnalyticsSink>(std::filesystem::path(folder.Path()) / "services" / "analytics.jsonl");
    EventAnalyticsSystem analytics(sink);
    // Creating the sink and the system leaves no file behind; the first event makes it.
    EXPECT_FALSE(std::filesystem::exists(sink->File()));
    analytics.ReportSwitchState(EGameStateType::OptIn);
    // The text is split in two because a hex escape takes every hex digit that follows: the "e"
    // would otherwise be read as part of \x9F. The two bytes are ß in UTF-8.
    analytics.ReportBuyInGameMonney(100,
                                    "Stra\xC3\x9F"
                                    "e \"7\"");
    // The sink is still alive here, so each line must already have reached the file without
    // waiting for the sink to close.
    std::ifstream in(sink->File());
    std::string first, second, none;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, R"({"event":"screen_view","parameters":[{"name":"screen_class","text":"OptIn"}]})");
    // The key beside each name gives the value's kind, "text" or "integer". Quotes inside a text
    // are escaped, while ß is written as it is.
    EXPECT_EQ(second, R"({"event":"spend_virtual_currency","parameters":[{"name":"virtual_currency_name","text":"Monney"},)"
                      R"({"name":"value","integer":100},{"name":"item_name","text":"Straße \"7\""}]})");
    // A third read must fail, which proves there are exactly two lines.
    EXPECT_FALSE(std::getline(in, none));
}

}  // namespace
}  // namespace Taviq::Kelvor
