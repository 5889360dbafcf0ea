/*
 * Reads surface records from a tuning file and finds the one for a physics material. `FromJson`
 * turns each named entry into a record, and `GetGroundMaterial` searches a component's list by
 * material name.
 */
#include "vehicle/GroundMaterialManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/common/TuningReader.h"
#include "engine/physics/Collider.h"

namespace Taviq::Kelvor {

std::vector<GroundMaterial> GroundMaterial::FromJson(std::string_view text, const std::string& file) {
    std::vector<GroundMaterial> records;
    const TuningReader tuning = TuningReader::Section(text, file, "GroundMaterialManager");
    for (const TuningReader& entry : tuning.Entries("groundMaterials")) {
        auto name = entry.Get<std::string>("physicMaterial", true, "the entry is left out");
        // Without a name no surface could ever match the record, so the entry is skipped before
        // its other values are read.
        if (!name || name->empty()) {
            continue;
        }
        GroundMaterial record{*name};
        entry.Read("grip", record.grip, Between(0.0f, 2.0f));
        entry.Read("drag", record.drag, Between(0.0f, 10.0f));
        entry.ReportUnknown();
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<GroundMaterial> GroundMaterialManager::GetGroundMaterial(const Engine::PhysicsMaterial* material) const {
    if (material == nullptr) {
        return std::nullopt;
    }
    // The match is exact, including case, and linear; of two records with one name the earlier in
    // the list wins. The caller gets a copy.
    auto found = std::ranges::find(groundMaterials, material->name, &GroundMaterial::physicMaterial);
    return found != groundMaterials.end() ? std::optional<GroundMaterial>(*found) : std::nullopt;
}

}  // namespace Taviq::Kelvor
