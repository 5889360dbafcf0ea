// The progress table: modes, keys, reset, and what a damaged save does to it.

#include "CareerFixture.h"

namespace Taviq::Kelvor {
namespace {

TEST(ProgressionTracker, ModesKeysAndReset) {
    GameProgressionTracker tracker;
    int raised = 0;
    tracker.PropertyChanged().Add(tracker, [&](const Application::INotifyPropertyChanged&, std::string_view) { ++raised; });
    tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 2);
    tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 3);
    tracker.TrackValue(TrackType::RouteRating, "", TrackMode::Highest, 4);
    tracker.TrackValue(TrackType::RouteRating, "", TrackMode::Highest, 2);
    tracker.TrackValue(TrackType::RouteRating, "", TrackMode::Latest, 2);
    EXPECT_EQ(raised, 5);  // also when nothing changed
    // Each mode has its own slot under the same key: the two increments add up to 5, while Lowest,
    // never reported, still holds its start value.
    EXPECT_EQ(tracker.GetValue(TrackType::RouteDriven, TrackMode::Increment, ""), 5);
    EXPECT_EQ(tracker.GetValue(TrackType::RouteDriven, TrackMode::Lowest, ""), GameProgressionTracker::kLowestStart);
    EXPECT_EQ(tracker.GetValue(TrackType::RouteRating, TrackMode::Highest, ""), 4);
    // No value comes back for a key never tracked, nor for a mode outside the four from 0 to 3.
    EXPECT_FALSE(tracker.GetValue(TrackType::RouteDriven, TrackMode::Increment, "x"));
    EXPECT_FALSE(tracker.GetValue(TrackType::RouteDriven, static_cast<TrackMode>(4), ""));
    EXPECT_FALSE(tracker.GetValue(TrackType::RouteDriven, static_cast<TrackMode>(-1), ""));
    EXPECT_EQ(GameProgressionTracker::MakeKey(TrackType::RouteDrivenTag, "Nature"), "RouteDrivenTag[Nature]");

    tracker.Reset();
    // Reset takes Highest from 4 back to 0 but keeps Latest at 2.
    EXPECT_EQ(tracker.GetValueRaw(TrackType::RouteRating, TrackMode::Highest, ""), 0);
    EXPECT_EQ(tracker.GetValueRaw(TrackType::RouteRating, TrackMode::Latest, ""), 2);
}

class TrackerFiles : public ::testing::Test {
protected:
    Testing::Career career;
    // tracks goes into the file as raw JSON, unchecked, so a test can put a damaged table into an
    // otherwise minimal profile.
    void WriteProfile(const std::string& tracks) {
        career.folder->Write("Profile0.save", Testing::kBom + R"({"FileFormatVersion":0,"GameProgressionTracks":)" + tracks + "}");
    }
};

TEST_F(TrackerFiles, SavedAndLoadedWhole) {
    career.tracker.TrackValue(TrackType::BuyBusSpecific, "Aldern12", TrackMode::Increment, 2);
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    // The four values stand in the order Increment, Highest, Lowest, Latest: 2 counted, 0 for
    // Highest, the largest int64_t as the start of Lowest, and 0 for Latest. Changing that order
    // would change the meaning of existing saves.
    EXPECT_NE(career.folder->Read("Profile0.save")
                  .find(R"("BuyBusSpecific[Aldern12]":{"trackType":10,"param":"Aldern12","value":[2,0,9223372036854775807,0])"),
              std::string::npos);
    // Tracked after the save, so it has to be gone after the load: loading replaces the table and
    // doesn't merge into it.
    career.tracker.TrackValue(TrackType::BuyBus, "", TrackMode::Increment, 1);
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(career.tracker.GetValue(TrackType::BuyBusSpecific, TrackMode::Increment, "Aldern12"), 2);
    EXPECT_FALSE(career.tracker.GetValue(TrackType::BuyBus, TrackMode::Increment, ""));
}

TEST_F(TrackerFiles, ATrackWithoutFourValuesFailsTheLoad) {
    // Too short, too long, a text among the numbers, and no array at all.
    for (std::string value : {"[1,2,3]", "[1,2,3,4,5]", "[1,2,\"x\",4]", "7"}) {
        WriteProfile(R"({"RouteDriven[]":{"trackType":0,"param":"","value":)" + value + "}}");
        EXPECT_NE(career.Load(), SaveOperationResult::Sucess) << value;
        // the failed load resets the profile to defaults
        EXPECT_FALSE(career.tracker.GetValue(TrackType::RouteDriven, TrackMode::Latest, "")) << value;
    }
    // The same file with four numbers loads, so the failures above come from the value alone; the
    // fourth number is Latest.
    WriteProfile(R"({"RouteDriven[]":{"trackType":0,"param":"","value":[1,2,3,4]}})");
    EXPECT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(career.tracker.GetValue(TrackType::RouteDriven, TrackMode::Latest, ""), 4);
}

}  // namespace
}  // namespace Taviq::Kelvor
