/*
 * Founds a company in the current profile slot in two steps: ApplyDefaults fills the emptied slot
 * with default data, then Finish names the company, paints its bus, starts the story and saves.
 * Both steps fetch their services from the registry and pass over one that is absent, though
 * Finish logs an error when there are no missions. Finish comes second because it works on what
 * ApplyDefaults has set, such as the active bus.
 */
#include "app/CompanyFounding.h"

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/MissionManager.h"
#include "engine/core/Log.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor::CompanyFounding {

void ApplyDefaults(ApplicationManager& registry) {
    if (auto* slots = registry.Get<ProfileSlotManager>()) {
        slots->MakeCurrentSlotValid();  // after the reset, which empties the summary too
    }
    if (auto* company = registry.Get<CompanyManager>()) {
        company->SetDefaultData();
    }
    if (auto* customization = registry.Get<CompanyCustomizationManager>()) {
        customization->SetDefaultData();
    }
    if (auto* buses = registry.Get<BusManager>()) {
        buses->SetDefaultData();
    }
    if (auto* routes = registry.Get<RouteManager>()) {
        routes->SetDefaultData();
    }
}

void Finish(ApplicationManager& registry, const std::string& name) {
    auto* customization = registry.Get<CompanyCustomizationManager>();
    if (customization != nullptr) {
        // The customization is copied, changed and set back as a whole, so the colours and logo
        // chosen earlier survive the renaming.
        CompanyCustomization named = customization->Customization();
        named.Name = name;
        customization->SetCustomization(std::move(named));
    }
    if (auto* buses = registry.Get<BusManager>(); buses != nullptr && customization != nullptr) {
        const CompanyCustomization& look = customization->Customization();
        const auto& catalogues = customization->Catalogues();
        // A colour nobody chose falls back to the catalogue, entry 0 for the primary and entry 1
        // for the secondary. Both lookups run even when a colour was chosen, because value_or
        // evaluates its argument first.
        buses->SetFleetBusCustomColor(buses->ActiveBusGuid(), CustomisationColor::Primary,
                                      look.PrimaryColor.value_or(catalogues.GetCompanyColor(0)));
        buses->SetFleetBusCustomColor(buses->ActiveBusGuid(), CustomisationColor::Secondary,
                                      look.SecondaryColor.value_or(catalogues.GetCompanyColor(1)));
    }
    if (auto* missions = registry.Get<MissionManager>()) {
        missions->StartStory();
    } else {
        Engine::Log::Error("The company has no missions: the story cannot start");
    }
    if (auto* slots = registry.Get<ProfileSlotManager>()) {
        // The summary is refreshed after the naming and before the save starts; otherwise the slot
        // could be stored with an outdated one.
        slots->UpdateCurrentMetaData();
        slots->SaveCurrentProfileSlotInBackground();
    }
    // The device remembers the new company's slot, so that the next start goes on with it.
    if (auto* saves = registry.Get<SaveManager>()) {
        (void)AsyncHelper::LogExceptionIfFaulted(saves->SaveAsync(SaveContext::AppData, -1));
    }
}

}  // namespace Taviq::Kelvor::CompanyFounding
