#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/platform/Platforms.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/SaveManager.h"
#include "persistence/TestSupport.h"
#include "services/EventAnalyticsSystem.h"

namespace Taviq::Kelvor::Testing {

/// A platform of a chosen kind: where it runs and whether it has a privacy policy.
class TestPlatform final : public PlatformBase {
public:
    PlatformHelper::Platform runtime = PlatformHelper::Platform::Android;
    bool privacyPolicy = true;

    [[nodiscard]] PlatformHelper::Platform RuntimePlatform() const override { return runtime; }
    [[nodiscard]] bool HasAuth() const override { return false; }
    [[nodiscard]] bool RequiresAuth() const override { return false; }
    [[nodiscard]] bool HasPrivacyPolicy() const override { return privacyPolicy; }
    [[nodiscard]] bool AllowBugReports() const override { return false; }
    [[nodiscard]] bool HasCloudSync() const override { return false; }
    [[nodiscard]] InputMethod DefaultInputMethod() const override { return InputMethod::Touch; }
    [[nodiscard]] InputDisplayType DefaultDisplayType() const override { return InputDisplayType::Automatic; }
};

/// Keeps every event it is given.
class RecordingSink final : public IAnalyticsSink {
public:
    std::vector<AnalyticsEvent> events;
    void LogEvent(const AnalyticsEvent& event) override { events.push_back(event); }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        names.reserve(events.size());
        for (const auto& event : events) {
            names.push_back(event.name);
        }
        return names;
    }
};

/// A world with a save manager over files in a fresh folder.
struct SavesFixture {
    SavesFixture() {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        storage = std::make_shared<FileStorageSystemBase>(std::make_unique<SystemIOFunctionLibrary>(), folder.Path(), true);
        root = &world.PersistentScene().CreateObject("root");
        save = &root->AddComponent<SaveManager>();
        save->InitDependencies(storage);
    }
    /// Lets `seconds` of game and real time pass, a frame at a time.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
        }
    }

    TempFolder folder;
    Engine::World world;
    std::shared_ptr<FileStorageSystemBase> storage;
    Engine::Object* root = nullptr;
    SaveManager* save = nullptr;
};

}  // namespace Taviq::Kelvor::Testing
