// The phone's remote configuration and remote tree over the stand-ins' folder.

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "persistence/TestSupport.h"
#include "services/LocalCloudApp.h"
#include "services/RemoteConfig.h"
#include "services/RemoteDatabase.h"

namespace {

using namespace Taviq::Kelvor;
using Taviq::Kelvor::Testing::Await;
using Taviq::Kelvor::Testing::TempFolder;

/// Runs the main thread's queue until `task` ends, whatever its end.
template <class T>
void Pump(const Engine::Task<T>& task) {
    // The limit of 100 passes ends the wait for a task that is never answered. Each pass runs the
    // queue at a time slightly ahead of its own clock, so work put off by less than that falls
    // due.
    for (int i = 0; i < 100 && !task.IsDone(); ++i) {
        Engine::MainThread::RunPending(Engine::MainThread::Now() + 0.1);
    }
}

/// Errors logged while it lives.
class ErrorLog {
public:
    // The hook captures `this`, so an ErrorLog must stay where it was built, and the destructor
    // has to remove the hook before `lines` goes away.
    ErrorLog()
        : hook(Engine::Log::AddHook([this](Engine::LogLevel level, std::string_view message) {
              if (level == Engine::LogLevel::Error) {
                  // Copies the text, since the view is only lent for the length of the call.
                  lines.emplace_back(message);
              }
          })) {}
    ~ErrorLog() { Engine::Log::RemoveHook(hook); }
    std::vector<std::string> lines;

private:
    // Declared after `lines`, so that the vector already exists when the hook is added and the
    // first message may come.
    int hook;
};

class RemoteServices : public ::testing::Test {
protected:
    // Runs while `folder` and `app` still exist. Work left in the main thread's queue is dropped
    // here, so that it cannot run during a later test.
    void TearDown() override {
        Engine::MainThread::Clear();
        Engine::ResetGlobals();
    }
    TempFolder folder;
    // Has to follow `folder`, whose path it takes: members are built in this order and destroyed
    // in reverse, so the app goes before its folder.
    std::shared_ptr<LocalCloudApp> app = std::make_shared<LocalCloudApp>(folder.Path());
};

TEST_F(RemoteServices, TheConfigurationArrivesAFrameLaterAndReadsAsTextNumberAndFlag) {
    // DeviceConfiguration holds JSON as an escaped string, not as an object. It has to come back
    // as text with the escapes resolved.
    folder.Write("config.json", R"({"DeviceConfiguration": "{\"DevicePresets\": []}", "Big": 4294967297, "Empty": "",
                                   "AdMobServeAds": "False", "Odd": "maybe"})");
    FirebaseRemoteConfig config(app);
    int updates = 0;
    Engine::Trackable listener;
    config.ConfigUpdated.Add(listener, [&](IRemoteConfig&) { ++updates; });

    auto init = config.Init();
    Engine::MainThread::RunPending(0);
    EXPECT_FALSE(init.IsDone()) << "a server answers at a later frame";
    // Filled beforehand to show that a failed lookup clears the output and does not leave the old
    // text in it.
    std::string text = "left over";
    EXPECT_FALSE(config.TryGetValue("DeviceConfiguration", text));
    EXPECT_EQ(text, "");
    Await(init);
    ASSERT_TRUE(init.IsSucceeded());
    EXPECT_EQ(updates, 1);

    EXPECT_TRUE(config.TryGetValue("DeviceConfiguration", text));
    EXPECT_EQ(text, R"({"DevicePresets": []})");
    int32_t number = 0;
    EXPECT_TRUE(config.TryGetValue("Big", number));
    EXPECT_EQ(number, 1) << "the low 32 bits of 2^32 + 1";
    EXPECT_TRUE(config.TryGetValue("Empty", text));
    EXPECT_EQ(text, "");
    // Starts as true, so the false read below can only come from the configuration's "False".
    bool flag = true;
    EXPECT_TRUE(config.TryGetValue("AdMobServeAds", flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(config.TryGetValue("Missing", flag));
    EXPECT_EQ(RemoteConfigUtil::GetValue(config, "Missing", int32_t{7}), 7);
    // "maybe" is no flag, but read as text it is an ordinary value, so the fallback "x" is not
    // used.
    EXPECT_EQ(RemoteConfigUtil::GetValue(config, "Odd", std::string("x")), "maybe");

    NullRemoteConfig none;
    text = "left over";
    EXPECT_FALSE(none.TryGetValue("DeviceConfiguration", text));
    EXPECT_EQ(text, "");
}

TEST_F(RemoteServices, AFailedOrBrokenFetchFailsTheStartAndRaisesNothing) {
    FirebaseRemoteConfig config(app);
    int updates = 0;
    Engine::Trackable listener;
    config.ConfigUpdated.Add(listener, [&](IRemoteConfig&) { ++updates; });
    folder.Write("services.json", R"({"fetch": "fails"})");
    auto failed = config.Init();
    Pump(failed);
    EXPECT_TRUE(failed.IsFaulted());

    // Lets the fetch succeed again, so that the next failure comes from the configuration's
    // content alone.
    folder.Write("services.json", "{}");
    // An object as a value makes the whole download fail; the error has to name both the file and
    // the key.
    folder.Write("config.json", R"({"Nested": {"a": 1}})");
    // Created after the first failure, so the single line expected below belongs to the broken
    // file only.
    ErrorLog errors;
    auto broken = config.DownloadUpdate();
    Pump(broken);
    EXPECT_TRUE(broken.IsFaulted());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("config.json"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("Nested"), std::string::npos) << errors.lines[0];
    // Covers both attempts: listeners hear of neither the failed fetch nor the broken file.
    EXPECT_EQ(updates, 0);
}

TEST_F(RemoteServices, ACodeIsOneMemberNameAndTheSignInIsKept) {
    // The nodes "x", "a" with its child "b", and ".." with its child "x" are bait: if a code were
    // followed as a path, "a/b" or "../x" would find Credits. Credits is a number and Level a
    // string, and both come back as text.
    folder.Write("database.json", R"({"AB12": {"Credits": 5000, "Level": "3"}, "x": {"Credits": 1},
                                     "a": {"b": {"Credits": 9}}, "..": {"x": {"Credits": 9}}})");
    FirebaseRemoteDatabase database(app);
    ErrorLog errors;

    auto found = database.RetrieveData("AB12", {"Credits", "Level", "Mission"});
    auto values = Await(found);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->at("Credits"), "5000");
    EXPECT_EQ(values->at("Level"), "3");
    EXPECT_FALSE(values->at("Mission").has_value()) << "a child the node lacks holds nothing";
    EXPECT_EQ(values->size(), 3u);

    // All but the last are refused before the service is asked. "NONE" is well formed but has no
    // node, so it does cause a read, which makes two together with AB12.
    for (const char* hostile : {"a/b", "../x", "..", "a.b", "$ab", "[x]", "", "x\n", "\xff\xfe", "NONE"}) {
        auto none = database.RetrieveData(hostile, {"Credits"});
        EXPECT_FALSE(Await(none).has_value()) << hostile;
    }
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.lines.empty()) << "a code without a node is no error: " << errors.lines.front();
    EXPECT_EQ(app->SignIns(), 1) << "the user is kept for the run";
    EXPECT_EQ(app->Reads(), 2) << "only the good code and the unknown one reach the service";
}

TEST_F(RemoteServices, AFailedSignInOrReadGivesNothingAfterItsErrorLines) {
    folder.Write("database.json", R"({"AB12": {"Credits": 5000}})");
    // One database serves all the cases, and their order matters: a user once signed in is kept,
    // so the failing sign-ins must come before the failing reads. After the first case no user is
    // held, which is why the second tries to sign in again.
    FirebaseRemoteDatabase database(app);
    struct Case {
        const char* script;
        std::vector<std::string> errors;
    };
    // A sign-in that fails or is cancelled gives two lines, its own and then the read's. A fault
    // in the read itself gives one.
    const std::vector<Case> cases = {
        {R"({"signIn": "fails"})",
         {"SignInAnonymouslyAsync encountered an error: the sign-in service cannot be reached",
          "RetrieveData encountered an error: Firebase authentication failed!"}},
        {R"({"signIn": "cancels"})",
         {"SignInAnonymouslyAsync was canceled.", "RetrieveData encountered an error: Firebase authentication failed!"}},
        {R"({"read": "fails"})", {"RetrieveData encountered an error: the remote database cannot be reached"}},
        {R"({"read": "cancels"})", {"RetrieveData was canceled."}},
    };
    for (const Case& c : cases) {
        folder.Write("services.json", c.script);
        // A fresh log for each case, so the whole list can be compared without lines from the case
        // before.
        ErrorLog errors;
        auto read = database.RetrieveData("AB12", {"Credits"});
        EXPECT_FALSE(Await(read).has_value()) << c.script;
        EXPECT_EQ(errors.lines, c.errors) << c.script;
    }
    // Cut off in the middle of the array, so it does not parse. The script is then emptied to let
    // the read get as far as this file.
    folder.Write("database.json", "[1, 2");
    folder.Write("services.json", "{}");
    ErrorLog errors;
    auto broken = database.RetrieveData("AB12", {"Credits"});
    EXPECT_FALSE(Await(broken).has_value());
    ASSERT_FALSE(errors.lines.empty());
    EXPECT_NE(errors.lines[0].find("database.json"), std::string::npos) << errors.lines[0];
}

// A read that is never answered keeps its reader waiting while the services live, and lets it go with them: the
// reader's coroutines were once held by nothing but each other, and never freed.
TEST_F(RemoteServices, AReadNeverAnsweredWaitsUntilTheServicesAreGone) {
    folder.Write("database.json", R"({"AB12": {"Credits": 5000}})");
    // The wait can hang at two points, in the read or in the sign-in before it, and both have to
    // let go.
    for (const char* script : {R"({"read": "never"})", R"({"signIn": "never"})"}) {
        folder.Write("services.json", script);
        // A separate app instead of the fixture's, because the fixture would keep its own alive
        // and the reset below would not end it.
        auto silent = std::make_shared<LocalCloudApp>(folder.Path());
        auto database = std::make_unique<FirebaseRemoteDatabase>(silent);
        auto read = database->RetrieveData("AB12", {"Credits"});
        Pump(read);
        EXPECT_FALSE(read.IsDone()) << script;
        database.reset();
        silent.reset();
        // The read ends as cancelled only once both the database and the app are gone; the queue
        // is run again to let that happen.
        Pump(read);
        EXPECT_TRUE(read.IsCancelled()) << script;
    }
}

TEST_F(RemoteServices, APackagedSampleStandsInUntilTheFolderHasATree) {
    TempFolder packaged;
    packaged.Write("sample.json", R"({"QW42": {"Credits": 1}})");
    auto withSample = std::make_shared<LocalCloudApp>(folder.Path(), packaged.File("sample.json"));
    FirebaseRemoteDatabase database(withSample);
    auto fromSample = database.RetrieveData("QW42", {"Credits"});
    EXPECT_TRUE(Await(fromSample).has_value());
    // An empty tree is still a tree: the folder now wins over the sample, and QW42 is no longer
    // found. The same database object notices, so the choice is not fixed at the first read.
    folder.Write("database.json", "{}");
    auto fromFolder = database.RetrieveData("QW42", {"Credits"});
    EXPECT_FALSE(Await(fromFolder).has_value());
}

}  // namespace
