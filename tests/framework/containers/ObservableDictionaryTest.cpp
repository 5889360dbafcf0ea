/*
 * Tests the dictionaries that report changes, keep insertion order and convert to XML, together
 * with the read-only views over other containers. A Recorder subscribed to a dictionary stores
 * each report, and its hook can look into the dictionary or throw while the report is still
 * running. That is how the tests see what state a handler finds and what a failing handler leaves
 * behind. The XML tests write into a pugixml node and read the same node back.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/containers/ObservableDictionary.h"
#include "framework/containers/ReadOnlyDictionaryView.h"

namespace {

using Taviq::Core::Containers::ObservableDictionary;
using Taviq::Core::Containers::ObservableDictionaryChange;
using Taviq::Core::Containers::ReadOnlyHashSet;
using Taviq::Core::Containers::SerializableDictionary;
namespace ReadOnly = Taviq::Core::Containers::ReadOnlyDictionaryExtensions;

// The report is stored before the hook runs, so it is kept even when the hook throws.
struct Recorder : Engine::Trackable {
    std::vector<std::pair<std::string, ObservableDictionaryChange>> reports;
    std::function<void(const std::string&)> during;
    void Hear(const std::string& key, ObservableDictionaryChange change) {
        reports.emplace_back(key, change);
        if (during) {
            during(key);
        }
    }
};
constexpr auto kAdded = ObservableDictionaryChange::Added;
constexpr auto kRemoved = ObservableDictionaryChange::Removed;

class ObservableDictionaries : public ::testing::Test {
protected:
    void SetUp() override { dictionary.OnChange().Add(recorder, &Recorder::Hear); }
    ObservableDictionary<std::string, int> dictionary;
    Recorder recorder;
};

TEST_F(ObservableDictionaries, EverySetReportsAddedAndADuplicateAddNothing) {
    dictionary.Set("a", 1);
    // Setting the same value again still counts as Added; there is no comparison with the old
    // value.
    dictionary.Set("a", 1);
    dictionary.Add("b", 2);
    EXPECT_THROW(dictionary.Add("b", 3), std::invalid_argument);
    // The refused Add neither replaced the value nor, as the list below shows, reported anything.
    EXPECT_EQ(dictionary.At("b"), 2);
    EXPECT_EQ(recorder.reports,
              (std::vector<std::pair<std::string, ObservableDictionaryChange>>{{"a", kAdded}, {"a", kAdded}, {"b", kAdded}}));
    dictionary.Clear();
    EXPECT_EQ(recorder.reports.size(), 3u) << "clearing reports nothing";
    EXPECT_THROW((void)dictionary.At("a"), std::out_of_range);
}

TEST_F(ObservableDictionaries, RemoveReportsWhileTheEntryIsStillThere) {
    dictionary.Add("a", 7);
    int seen = 0;
    recorder.during = [&](const std::string& key) { seen = dictionary.At(key); };
    // A report for the absent key would run the hook, whose At would throw, so a plain false also
    // shows that nothing was reported.
    EXPECT_FALSE(dictionary.Remove("absent"));
    EXPECT_TRUE(dictionary.Remove("a"));
    EXPECT_EQ(seen, 7);
    EXPECT_FALSE(dictionary.ContainsKey("a"));

    dictionary.Add("b", 1);
    recorder.during = [](const std::string&) { throw std::runtime_error("handler failed"); };
    // The handler's exception reaches the caller of Remove before the entry is erased.
    EXPECT_THROW(dictionary.Remove("b"), std::runtime_error);
    EXPECT_TRUE(dictionary.ContainsKey("b")) << "a failed removal report keeps the entry";
}

TEST(SerializableDictionary, EnumeratesInInsertionOrder) {
    SerializableDictionary<std::string, int> dictionary;
    for (const char* key : {"m", "c", "x", "a"}) {
        dictionary.Add(key, static_cast<int>(dictionary.size()));
    }
    // Removing c closes the gap without reordering, setting m keeps its old place, and the new key
    // b goes to the end.
    dictionary.Remove("c");
    dictionary.Set("m", 9);
    dictionary.Set("b", 5);
    std::vector<std::string> keys(dictionary.Keys().begin(), dictionary.Keys().end());
    EXPECT_EQ(keys, (std::vector<std::string>{"m", "x", "a", "b"}));
    int value = -1;
    EXPECT_FALSE(dictionary.TryGetValue("c", value));
    // A miss leaves the output untouched.
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(dictionary.TryGetValue("m", value));
    EXPECT_EQ(value, 9);

    std::vector<std::pair<std::string, int>> pairs{{"k", 1}, {"k", 2}};
    using Dictionary = SerializableDictionary<std::string, int>;
    // Building from pairs follows the rule of Add, so a repeated key is refused and the later
    // value does not win.
    EXPECT_THROW(Dictionary{pairs}, std::invalid_argument);
}

TEST(SerializableDictionary, WritesAndReadsItsXmlForm) {
    pugi::xml_document document;
    SerializableDictionary<std::string, int> empty;
    empty.WriteXml(document.append_child("Empty"));
    EXPECT_FALSE(document.child("Empty").first_child()) << "an empty dictionary writes nothing";
    empty.ReadXml(document.child("Empty"));
    EXPECT_EQ(empty.Count(), 0);

    ObservableDictionary<std::string, int> written;
    written.Add("one", 1);
    written.Add("two", 2);
    pugi::xml_node element = document.append_child("Dictionary");
    written.WriteXml(element);
    std::vector<std::string> names;
    // Keys and values alternate directly under Items, each element named after its type, with no
    // element around a pair.
    for (pugi::xml_node node : element.child("Items").children()) {
        names.emplace_back(std::string(node.name()) + "=" + node.text().get());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"string=one", "int=1", "string=two", "int=2"}));

    ObservableDictionary<std::string, int> read;
    Recorder recorder;
    read.OnChange().Add(recorder, &Recorder::Hear);
    read.ReadXml(element);
    EXPECT_EQ(read.At("two"), 2);
    EXPECT_EQ(read.Count(), 2);
    EXPECT_TRUE(recorder.reports.empty()) << "reading reports nothing";

    SerializableDictionary<std::string, int> holding;
    holding.Add("two", 0);
    // Reading adds to what is already there. The pair one is stored first, then two collides with
    // the existing key and stops the read, with no rollback.
    EXPECT_THROW(holding.ReadXml(element), std::invalid_argument);
    EXPECT_EQ(holding.At("one"), 1) << "pairs before the duplicate stay";
}

TEST(SerializableDictionary, BrokenXmlNamesTheElement) {
    pugi::xml_document document;
    // D has a value that is not a number, and E has a key without a value.
    document.load_string("<D><Items><string>a</string><int>x1</int></Items></D><E><Items><string>a</string></Items></E>");
    SerializableDictionary<std::string, int> dictionary;
    try {
        dictionary.ReadXml(document.child("D"));
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("<int> holds 'x1'"), std::string::npos) << error.what();
    }
    EXPECT_THROW(dictionary.ReadXml(document.child("E")), std::invalid_argument);
}

TEST(ReadOnlyViews, ProjectValuesAtEveryReadAndShowTheLiveDictionary) {
    std::map<std::string, int> source{{"a", 1}};
    int calls = 0;
    auto view = ReadOnly::ToReadOnly(source, [&](int v) {
        ++calls;
        return v * 10;
    });
    int value = -1;
    // The projection must not run for a missing key, which the zero calls below confirm.
    EXPECT_FALSE(view.TryGetValue("missing", value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(calls, 0);
    source["b"] = 2;
    EXPECT_EQ(view.At("b"), 20);
    EXPECT_EQ(view.Count(), 2);
    for (int twice = 0; twice < 2; ++twice) {
        for ([[maybe_unused]] int projected : view.Values()) {
        }
    }
    // One call came from At and two from each of the two passes over the values. Results are not
    // cached, and Count calls nothing.
    EXPECT_EQ(calls, 5);
    EXPECT_THROW((void)view.At("missing"), std::out_of_range);

    auto live = ReadOnly::ToReadOnly(source);
    source["c"] = 3;
    EXPECT_TRUE(live.ContainsKey("c"));

    std::vector<std::string> items{"x", "yy"};
    // Unlike the views above, this builds a separate dictionary keyed by string length, so an item
    // added to the source later does not appear in it.
    auto snapshot = ReadOnly::ToReadOnlyDictionary(items, [](const std::string& s) { return s.size(); });
    items.push_back("zzz");
    EXPECT_EQ(snapshot->Count(), 2);
    EXPECT_EQ(snapshot->At(2), "yy");
    auto sameKey = [](const std::string&) { return 0; };
    // Both items get key 0, and the second is refused.
    EXPECT_THROW((void)ReadOnly::ToReadOnlyDictionary(items, sameKey), std::invalid_argument);

    EXPECT_EQ(ReadOnlyHashSet<std::string>(std::vector<std::string>{"a", "a", "b"}).Count(), 2);
}

}  // namespace
