#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/SaveManager.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor::Testing {

inline std::string ReadAsset(const std::string& name) {
    std::ifstream in(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "catalogues" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The models on sale, with their prices.
inline std::vector<BusData> TestBusCatalogue() {
    return {{BusID::Aldern12, 40000, BusType::NotBendy, BusEngineType::Diesel},
            {BusID::Highline11, 60000, BusType::NotBendy, BusEngineType::CNG},
            {BusID::Voltara18, 90000, BusType::Bendy, BusEngineType::Electric},
            {BusID::Tessaro12, 70000, BusType::NotBendy, BusEngineType::Electric}};
}

/// Every manager of the long game, wired as the application wires them, over save files in a fresh folder.
struct Career {
    explicit Career(std::shared_ptr<TempFolder> shared = std::make_shared<TempFolder>()) : folder(std::move(shared)) {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        storage = std::make_shared<FileStorageSystemBase>(std::make_unique<SystemIOFunctionLibrary>(), folder->Path(), true);
        save = &world.PersistentScene().CreateObject("root").AddComponent<SaveManager>();
        save->InitDependencies(storage);
        experience = std::make_unique<ExperienceManager>(ExperienceSettings::FromJson(ReadAsset("ExperienceTables.json")));

        customization.InitDependencies({{0, 1, 2}, {0, 1}, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}});
        buses.InitDependencies(TestBusCatalogue(), {experience.get(), &customization});
        routes.InitDependencies(BusRouteDatabase::FromJson(ReadAsset("BusRouteDatabase.json")),
                                {&company, experience.get(), &tracker, &buses});
        experience->InitDependencies({&tracker, &company, &routes});

        tracker.Init(*save);
        company.Init(*save);
        customization.Init(*save);
        buses.Init(*save);
        routes.Init(*save);
        experience->Init(*save);
    }

    /// What company creation does.
    void Found() {
        Await(save->LoadNullAsync(SaveContext::Profile, slot));
        company.SetDefaultData();
        customization.SetDefaultData();
        buses.SetDefaultData();
        routes.SetDefaultData();
    }
    SaveOperationResult Save() { return Await(save->SaveAsync(SaveContext::Profile, slot)); }
    SaveOperationResult Load() { return Await(save->LoadCleanAsync(SaveContext::Profile, slot, true)); }

    std::shared_ptr<TempFolder> folder;
    int slot = 0;
    Engine::World world;
    std::shared_ptr<FileStorageSystemBase> storage;
    SaveManager* save = nullptr;
    GameProgressionTracker tracker;
    CompanyManager company;
    CompanyCustomizationManager customization;
    BusManager buses;
    RouteManager routes;
    std::unique_ptr<ExperienceManager> experience;
};

}  // namespace Taviq::Kelvor::Testing
