/*
 * Registers the unlock database as a file asset and five manager templates for the career. The
 * experience, mission, tutorial and colour builders call ReadCatalogue themselves, so their files
 * are read when a template is built, not when it is registered. The company manager takes no
 * catalogue.
 */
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

/// The palette of the parked and passing things that take a random paint.
constexpr const char* kPaletteName = "RandomColours.json";
// ReadCatalogue puts the folder in front by itself and so takes the bare name, while
// PaletteFromJson is given this longer path. Both constants must name the same file.
constexpr const char* kPaletteFile = "catalogues/RandomColours.json";

}  // namespace

void RegisterCareerServices() {
    Engine::Assets::RegisterFileAsset(
        std::string(UnlockDatabase::Address), typeid(UnlockDatabase), "catalogues/UnlockDatabase.json",
        [](std::string_view bytes, const std::string&) {
            // The pointer is handed over as const void, so the type made here must stay the one
            // named by the typeid above.
            return std::shared_ptr<const void>(std::make_shared<const UnlockDatabase>(UnlockDatabase::FromJson(bytes)));
        });
    Engine::Assets::RegisterTemplate("CompanyManager", [](Engine::Object& root) {
        root.SetName("CompanyManager");
        root.AddComponent<CompanyManager>();
    });
    Engine::Assets::RegisterTemplate("ExperienceManager", [](Engine::Object& root) {
        root.SetName("ExperienceManager");
        // An unreadable catalogue does not stop the build: FromJson is then given an empty string.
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
        root.AddComponent<RandomColourManager>().colours = RandomColourManager::PaletteFromJson(ReadCatalogue(kPaletteName), kPaletteFile);
    });
}

}  // namespace Taviq::Kelvor::Content
