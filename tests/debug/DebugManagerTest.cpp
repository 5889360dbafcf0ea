// The debug switchboard: which aids a debug build shows, the kept errors, and the bug report's address.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "debug/DebugManager.h"
#include "debug/PerformanceOverlay.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "settings/GraphicsOptions.h"
#include "settings/performance/DynamicResolutionScaling.h"

namespace {

using Taviq::Kelvor::DebugManager;
using Kind = DebugManager::LogKind;

/// Undoes the URL escaping: %XX back to its byte.
std::string Unescape(std::string_view text) {
    // Works byte by byte, so a character of several bytes comes back whole: "%C3%BC" gives the two
    // bytes of "ü".
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow the percent sign. In "%41" at index 0 the test is 2 < 3,
        // which passes and yields "A"; a percent sign nearer the end is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            plain += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

/// A manager as the "DebugManager" template builds it: the overlay and the console below it, switched off.
class DebugManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A value set in the surrounding shell would otherwise decide what counts as a debug
        // build.
        unsetenv("KELVOR_PLATFORM");
        // Records the address in place of opening it, and answers true as if it had been opened.
        // The lambda holds `this`, so TearDown must remove it before the fixture dies.
        Engine::App::SetUrlOpener([this](std::string_view url) {
            opened = std::string(url);
            return true;
        });
        Engine::Object& root = world.PersistentScene().CreateObject("DebugManager");
        // A limit of 3 lets a handful of errors show how old entries are dropped.
        manager = &root.AddComponent<DebugManager>([](DebugManager& m) { m.maxLogCount = 3; });
        overlay = &root.AddChild("PerformanceOverlay", false);
        overlay->AddComponent<Taviq::Kelvor::PerformanceOverlay>();
        console = &root.AddChild("DeveloperConsole", false);
        console->AddComponent<Taviq::Kelvor::DeveloperConsole>();
        // Runs once both children are in place, so the manager has its first frame with the tree
        // complete.
        world.Tick(1.0f / 60.0f);
    }
    void TearDown() override {
        Engine::App::SetUrlOpener(nullptr);
        unsetenv("KELVOR_PLATFORM");
    }

    Engine::World world;
    DebugManager* manager = nullptr;
    Engine::Object* overlay = nullptr;
    Engine::Object* console = nullptr;
    // Empty means that no address was ever passed to the opener, which differs from one that was
    // passed but blank.
    std::optional<std::string> opened;
};

TEST_F(DebugManagerTest, AnOverrideDecidesTheBuildAndWritingTheFlagSwitchesTheAids) {
    setenv("KELVOR_PLATFORM", "editor", 1);
    EXPECT_TRUE(manager->IsDebugBuild()) << "the editor counts as a debug build";
    // The platform still says "editor" here and for the rest of the test, so each false below
    // shows that the manager's own flag outranks it.
    manager->overrideIsDebugBuild = true;
    manager->overrideIsDebugBuildState = false;
    EXPECT_FALSE(manager->IsDebugBuild()) << "the override holds even in the editor";

    manager->SetIsDebugBuild(true);
    EXPECT_TRUE(manager->IsDebugBuild());
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_TRUE(console->ActiveSelf());
    manager->SetIsDebugBuild(false);
    EXPECT_FALSE(manager->IsDebugBuild());
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FALSE(console->ActiveSelf());
    // The build flag is false by now, so the true case shows that debug settings do not depend on
    // it.
    for (bool debugSettings : {false, true}) {
        manager->overrideDebugSettings = debugSettings;
        EXPECT_EQ(manager->EnableDebugSettings(), debugSettings);
    }
}

TEST_F(DebugManagerTest, DynamicResolutionRunsExactlyWhenTheBuildIsNoDebugBuild) {
    // As the registry places it: on the root object, above the manager's own.
    auto& scaling = world.PersistentScene().CreateObject("Root").AddComponent<Taviq::Kelvor::DynamicResolutionScaling>();
    // The debug build comes first, so the enabled state checked at the end is a change made by the
    // manager and not just how the component began.
    manager->SetIsDebugBuild(true);
    EXPECT_FALSE(scaling.Enabled());
    manager->SetIsDebugBuild(false);
    EXPECT_TRUE(scaling.Enabled());
}

TEST_F(DebugManagerTest, TheLogKeepsTheLatestErrorsOnlyWhileTheManagerIsEnabled) {
    Engine::Log::Warning("a warning is no error");
    Engine::Log::Info("nor is a message");
    // Four errors and the assertion make five entries for three places, so "error 1" and "error 2"
    // must go. The warning and the message before them take no place.
    for (int i = 1; i <= 4; ++i) {
        Engine::Log::Error("error {}", i);
    }
    // Passed to the manager directly, with its kind given by hand, and it shares the limit with
    // the errors that came through the engine's log.
    manager->EngineLog("an assertion", "", Kind::Assert);
    auto logs = manager->Logs();
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0].message, "error 3") << "the oldest went first";
    EXPECT_EQ(logs[1].message, "error 4");
    EXPECT_EQ(logs[2].type, "Assert");
    // The clock differs from run to run, so only the length of the stamp is compared.
    EXPECT_EQ(logs[2].time.size(), std::string("[12:00:00]").size());

    manager->SetEnabled(false);
    Engine::Log::Error("not heard");
    EXPECT_EQ(manager->Logs().back().message, "an assertion");
    // These errors were logged on purpose. The count is global, and tests that expect zero errors
    // may share the process.
    Engine::Log::ResetErrorCount();
}

TEST_F(DebugManagerTest, TheReportCarriesHostileTextEscapedAndEveryBlankOfATraceAsABar) {
    manager->reportUrl = "https://forms.example/report";
    // Mixes characters that have a meaning in a URL, such as & % ? # + and =, with quotes, a line
    // break and characters of several bytes.
    const std::string hostile = "Bus \"Aldern12\" & 50% off?\nZweite Zeile: Grüße, 駅 #1 a+b=c";
    manager->EngineLog(hostile, "at Drive.cpp:12\nat Main", Kind::Exception);
    manager->EngineLog("second", "", Kind::Error);
    manager->EngineLog("a warning", "", Kind::Warning);

    manager->MakeBugReport();
    ASSERT_TRUE(opened.has_value());
    const std::string prefix = "https://forms.example/report?prefill_Log=";
    // Has to stop the test on a mismatch, since the text after the prefix is cut out by length.
    ASSERT_TRUE(opened->starts_with(prefix)) << *opened;
    const std::string query = opened->substr(prefix.size());
    for (char c : query) {
        // std::isalnum is undefined for negative values, which a byte above 127 becomes where char
        // is signed.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(std::isalnum(byte) || c == '%' || c == '-' || c == '_' || c == '.' || c == '~') << "raw byte " << int(byte);
    }
    const std::string report = Unescape(query);
    EXPECT_TRUE(report.starts_with("SystemInfo:|DATE: [")) << report;
    const auto log = report.find("|Log:|");
    ASSERT_NE(log, std::string::npos);
    // Skips the six characters of "|Log:|", so the searches below cannot match anything in the
    // system part.
    const std::string logs = report.substr(log + 6);
    const auto first = logs.find("[Exception]");
    ASSERT_NE(first, std::string::npos);
    // The message keeps its own blanks and line break. In the trace a blank becomes two bars, so
    // "at Main" turns into "at||Main", while its line break stays.
    EXPECT_NE(logs.find(hostile + "|at||Drive.cpp:12\nat||Main|", first), std::string::npos) << logs;
    EXPECT_GT(logs.find("[Error]"), first) << "oldest first";
    EXPECT_EQ(logs.find("a warning"), std::string::npos);
    EXPECT_EQ(manager->Logs().size(), 2u) << "a report leaves the log as it was";
}

TEST_F(DebugManagerTest, TheSystemSummaryGivesTheShaderLevelOfTheContextInUse) {
    namespace Graphics = Taviq::Kelvor::GraphicsTarget;
    Graphics::GraphicsDevice before = Graphics::Device();  // a copy: the next line replaces it
    Graphics::SetDevice({"llvmpipe", "Mesa", 32});
    const std::string info = manager->GetSystemInfo();
    // Restored before the check, so the global device is as it was whatever the outcome. `info` is
    // a string of its own and does not change with it.
    Graphics::SetDevice(std::move(before));
    EXPECT_NE(info.find("Shader level: 32 |"), std::string::npos) << info;
}

TEST_F(DebugManagerTest, WithoutAnAddressNothingIsOpenedAndTheLogSaysWhy) {
    std::string said;
    // `said` is captured by reference, so the hook must be removed while that string is alive. It
    // keeps the latest warning.
    const int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Warning) {
            said = message;
        }
    });
    // Gives the report something to carry, so that an empty log cannot be the reason why nothing
    // is opened.
    manager->EngineLog("an error", "", Kind::Error);
    manager->MakeBugReport();
    Engine::Log::RemoveHook(hook);
    EXPECT_FALSE(opened.has_value());
    EXPECT_NE(said.find("no report address"), std::string::npos) << said;
    EXPECT_TRUE(manager->BugReportUrl().empty());
}

}  // namespace
