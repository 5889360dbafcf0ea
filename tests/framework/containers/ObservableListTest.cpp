/*
 * Tests the list that reports its changes, the collection that merges several such lists, and the
 * base class that forwards to a list chosen at the moment of the call. Recorders store reports as
 * change, position and item, so expectations can compare whole sequences, including their order.
 * Hooks inside a report unsubscribe, throw or change the list again, since these are the cases
 * where the order of storing and reporting becomes visible. The rules differ between operations:
 * Add logs a failing handler, for instance, while Set lets the exception through.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/containers/ObservableList.h"
#include "framework/containers/ObservableListCollection.h"

namespace {

using Taviq::Core::Containers::ObservableList;
using Taviq::Core::Containers::ObservableListChange;
using Taviq::Core::Extensions::ObservableListCollection;
namespace ListExtensions = Taviq::Core::Containers::IReadOnlyObservableListExtensions;

struct Report {
    ObservableListChange change;
    int index;
    std::string item;
    bool operator==(const Report&) const = default;
};
constexpr auto kAdded = ObservableListChange::Added;
constexpr auto kRemoved = ObservableListChange::Removed;

/// Records what it hears; an optional hook runs inside each report.
struct Recorder : Engine::Trackable {
    std::vector<Report> reports;
    std::function<void()> during;
    void Hear(ObservableListChange change, int index, const std::string& item) {
        reports.push_back({change, index, item});
        if (during) {
            during();
        }
    }
};

// The list is filled before the recorder subscribes, so each test starts with three items and no
// reports.
class ObservableLists : public ::testing::Test {
protected:
    void SetUp() override {
        list.AddRange(std::vector<std::string>{"a", "b", "c"});
        list.OnChange().Add(recorder, &Recorder::Hear);
    }
    ObservableList<std::string> list;
    Recorder recorder;
};

TEST_F(ObservableLists, ReportEachChangeAfterItIsMade) {
    list.Add("d");
    list.Insert(0, "z");
    list.RemoveAt(1);
    EXPECT_TRUE(list.Remove("c"));
    EXPECT_FALSE(list.Remove("absent"));
    // Positions are those at the time of each change: z at the front pushed a to 1, and once a was
    // gone c stood at 2.
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kAdded, 3, "d"}, {kAdded, 0, "z"}, {kRemoved, 1, "a"}, {kRemoved, 2, "c"}}));
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"z", "b", "d"}));
}

TEST_F(ObservableLists, RemoveTakesTheFirstOfEqualItems) {
    list.Add("a");
    recorder.reports.clear();
    list.Remove("a");
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kRemoved, 0, "a"}}));
    EXPECT_EQ(list.IndexOf("a"), 2);
    EXPECT_EQ(list.LastIndexOf("b"), 0);
    // The search covers only the first two items, b and c, while the remaining a is at position 2.
    EXPECT_EQ(list.IndexOf("a", 0, 2), -1);
}

TEST_F(ObservableLists, SettingReportsARemovalThenAnAdditionAndAnEqualValueNothing) {
    list.Set(1, "b");
    EXPECT_TRUE(recorder.reports.empty());
    list.Set(1, "x");
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kRemoved, 1, "b"}, {kAdded, 1, "x"}}));

    recorder.reports.clear();
    // The hook unsubscribes during the Removed report, so the Added report of the same Set must no
    // longer arrive.
    recorder.during = [&] { list.OnChange().Remove(recorder, &Recorder::Hear); };
    list.Set(0, "y");
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kRemoved, 0, "a"}})) << "unsubscribed during the first report";
}

TEST_F(ObservableLists, AFailingHandlerIsLoggedByAddButReachesTheCallerOfTheSetter) {
    Recorder later;
    recorder.during = [] { throw std::runtime_error("handler failed"); };
    // Subscribed after the failing recorder, so it comes behind it in the order of calls.
    list.OnChange().Add(later, &Recorder::Hear);
    int errors = Engine::Log::ErrorCount();
    list.Add("d");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_TRUE(later.reports.empty()) << "handlers behind the failing one miss the report";

    recorder.reports.clear();
    EXPECT_THROW(list.Set(0, "new"), std::runtime_error);
    EXPECT_EQ(list.At(0), "new") << "the value stays stored";
    EXPECT_EQ(recorder.reports.size(), 1u) << "no Added report follows";
}

TEST_F(ObservableLists, ClearReportsLastFirstWhileEveryItemIsStillThere) {
    std::vector<int> counts;
    recorder.during = [&] { counts.push_back(list.Count()); };
    list.Clear();
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kRemoved, 2, "c"}, {kRemoved, 1, "b"}, {kRemoved, 0, "a"}}));
    // Items leave only after the last report, so each handler still sees all three.
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(list.Count(), 0);

    recorder.reports.clear();
    list.Clear();
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(ObservableLists, ClearGoesOnWhenAHandlerShortensTheList) {
    int errors = Engine::Log::ErrorCount();
    recorder.during = [&] {
        // The condition keeps the hook from recursing: the reports of its own removals arrive with
        // fewer than three items left.
        if (list.Count() == 3) {
            list.RemoveAt(2);  // their own reports reach this handler with fewer items
            list.RemoveAt(1);
        }
    };
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The first report shortened the list to a alone. Position 1 then no longer exists, which is
    // logged as one error, and the loop continues with position 0.
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << "position 1 was gone when its turn came";
    EXPECT_EQ(recorder.reports.back(), (Report{kRemoved, 0, "a"})) << "the loop went on below it";
}

TEST_F(ObservableLists, BadIndicesThrowBeforeAnythingChanges) {
    EXPECT_THROW((void)list.At(3), std::out_of_range);
    EXPECT_THROW(list.Insert(4, "x"), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
    EXPECT_THROW(list.Set(3, "x"), std::out_of_range);
    EXPECT_THROW(ObservableList<int>(-1), std::out_of_range);
    std::vector<std::string> target(2);
    // Three items do not fit into two places, and the copy is refused as a whole.
    EXPECT_THROW(list.CopyTo(target), std::out_of_range);
    // Copies two items, starting at position 1 of the list, to the start of the target.
    list.CopyTo(target, 0, 1, 2);
    EXPECT_EQ(target, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ObservableLists, SubscribeAndCallReplaysTheContent) {
    Recorder replay;
    // The subscriber first hears the existing items as if they had just been added. Unsubscribing
    // plays the reverse, last item first, so a handler that mirrors the list ends up empty. The
    // later e is not heard.
    ListExtensions::SubscribeAndCall(list, replay, &Recorder::Hear);
    list.Add("d");
    ListExtensions::UnsubscribeAndCall(list, replay, &Recorder::Hear);
    list.Add("e");
    EXPECT_EQ(replay.reports, (std::vector<Report>{{kAdded, 0, "a"},
                                                   {kAdded, 1, "b"},
                                                   {kAdded, 2, "c"},
                                                   {kAdded, 3, "d"},
                                                   {kRemoved, 3, "d"},
                                                   {kRemoved, 2, "c"},
                                                   {kRemoved, 1, "b"},
                                                   {kRemoved, 0, "a"}}));
}

TEST(ObservableListCollection, HoldsItsSourcesItemsInTheOrderTheyArrived) {
    ObservableList<std::string> one;
    ObservableList<std::string> two;
    one.AddRange(std::vector<std::string>{"a", "b"});
    two.Add("c");
    ObservableListCollection<std::string> all;
    all.AddSource(one);
    all.AddSource(two);
    Recorder recorder;
    all.OnChange().Add(recorder, &Recorder::Hear);

    one.Add("d");
    // The new d goes to the end, behind the c of the other source; items are not grouped by
    // source.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.end()), (std::vector<std::string>{"a", "b", "c", "d"}));
    all.RemoveSource(one);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.end()), (std::vector<std::string>{"c"}));
    // The items of the removed source leave from the back, so removing d at 3 does not shift b at
    // 1 or a at 0.
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kAdded, 3, "d"}, {kRemoved, 3, "d"}, {kRemoved, 1, "b"}, {kRemoved, 0, "a"}}));

    one.Add("later");
    EXPECT_EQ(all.Count(), 1) << "a removed source is no longer followed";
    all.RemoveSource(one);  // never mind
    // The content comes from the sources alone, so writing to the collection directly is refused.
    EXPECT_THROW(all.Set(0, "x"), std::logic_error);

    all.AddSource(two);
    EXPECT_EQ(all.Count(), 1) << "adding a source twice counts it once";
}

TEST(ObservableListCollection, ASourceOutlivingTheCollectionNoLongerReachesIt) {
    ObservableList<std::string> source;
    {
        ObservableListCollection<std::string> all;
        all.AddSource(source);
    }
    source.Add("a");
    // The collection must unsubscribe when it is destroyed; a subscription left behind would let
    // the source call into a dead object.
    EXPECT_EQ(source.OnChange().Count(), 0u);
}

TEST_F(ObservableLists, ChangingTheListWhileEnumeratingItThrowsAtTheNextStep) {
    EXPECT_THROW(
        {
            for (const std::string& item : list) {
                if (item == "a") {
                    // The Add itself succeeds. The exception comes when the loop moves on to the
                    // next item, which is why the copy below has four items.
                    list.Add("d");
                }
            }
        },
        std::logic_error);
    ObservableList<std::string> copy = list;
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.OnChange().Count(), 0u) << "a copy has none of the subscribers";
}

/// Shows one of two lists, switched by a flag.
struct Either : Taviq::Core::Containers::ReadOnlyObservableListBase<std::string> {
    ObservableList<std::string> first;
    ObservableList<std::string> second;
    bool useSecond = false;

protected:
    [[nodiscard]] Taviq::Core::Containers::IReadOnlyObservableList<std::string>& List() const override {
        // List is const and sees both members as const, so the cast is needed to hand out a list
        // that can be changed. The flag is read at each call.
        return const_cast<ObservableList<std::string>&>(useSecond ? second : first);
    }
};

TEST(ReadOnlyObservableListBase, ForwardsToTheListOfTheMoment) {
    Either either;
    either.first.Add("a");
    Recorder recorder;
    either.OnChange().Add(recorder, &Recorder::Hear);
    either.first.Add("b");
    either.useSecond = true;
    // The first list holds two items by now, so a count of zero shows that the call went to the
    // second.
    EXPECT_EQ(either.Count(), 0);
    either.second.Add("c");
    EXPECT_EQ(either.At(0), "c");
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{kAdded, 1, "b"}})) << "the subscription stayed with the first list";
}

}  // namespace
