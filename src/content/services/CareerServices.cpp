#include "content/services/CareerServices.h"

#include <memory>
#include <string>

#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "career/UnlockManager.h"
#include "career/tutorial/TutorialManager.h"
#include "content/services/Catalogues.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"
#include "vehicle/RandomColour.h"

namespace Taviq::Kelvor::Content {

namespace {

/// Linear colours for the parked and passing things that take a random paint: muted town colours, a few bright.
constexpr glm::vec4 kRandomPalette[] = {
    {0.80f, 0.80f, 0.78f, 1.0f}, {0.05f, 0.05f, 0.06f, 1.0f}, {0.35f, 0.36f, 0.38f, 1.0f}, {0.55f, 0.05f, 0.04f, 1.0f},
    {0.04f, 0.12f, 0.35f, 1.0f}, {0.06f, 0.22f, 0.10f, 1.0f}, {0.60f, 0.45f, 0.20f, 1.0f}, {0.70f, 0.62f, 0.50f, 1.0f},
    {0.75f, 0.38f, 0.02f, 1.0f}, {0.18f, 0.42f, 0.55f, 1.0f}, {0.30f, 0.10f, 0.22f, 1.0f}, {0.85f, 0.70f, 0.08f, 1.0f},
};

}  // namespace

void RegisterCareerServices() {
    Engine::Assets::RegisterFileAsset(
        std::string(UnlockDatabase::Address), typeid(UnlockDatabase), "catalogues/UnlockDatabase.json",
        [](std::string_view bytes, const std::string&) {
            return std::shared_ptr<const void>(std::make_shared<const UnlockDatabase>(UnlockDatabase::FromJson(bytes)));
        });
    Engine::Assets::RegisterTemplate("CompanyManager", [](Engine::Object& root) {
        root.SetName("CompanyManager");
        root.AddComponent<CompanyManager>();
    });
    Engine::Assets::RegisterTemplate("ExperienceManager", [](Engine::Object& root) {
        root.SetName("ExperienceManager");
        root.AddComponent<ExperienceManager>(ExperienceSettings::FromJson(ReadCatalogue("ExperienceTables.json")));
    });
    Engine::Assets::RegisterTemplate("MissionManager", [](Engine::Object& root) {
        root.SetName("MissionManager");
        root.AddComponent<MissionManager>(MissionSettings::FromJson(ReadCatalogue("MissionDatabase.json")));
    });
    Engine::Assets::RegisterTemplate("TutorialManager", [](Engine::Object& root) {
        root.SetName("TutorialManager");
        root.AddComponent<TutorialManager>(
            Tutorial::TutorialDatabase::FromJson(ReadCatalogue("TutorialDatabase.json"), "catalogues/TutorialDatabase.json"));
    });
    Engine::Assets::RegisterTemplate("RandomColourManager", [](Engine::Object& root) {
        root.SetName("RandomColourManager");
        root.AddComponent<RandomColourManager>().colours.assign(std::begin(kRandomPalette), std::end(kRandomPalette));
    });
}

}  // namespace Taviq::Kelvor::Content
