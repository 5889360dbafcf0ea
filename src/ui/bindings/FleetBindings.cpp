/*
 * Fills bus tiles with pictures, texts, marks, colours and progress. List and prefab bindings put
 * copies of a bus and its model data into a tile's data context, and the bindings inside the tile
 * copy them out again through BusDataOf and FleetBusOf when they bind. Managers arrive separately
 * through BindExternal, so the methods that produce a value check for a missing bus or manager and
 * fall back to a neutral result. The two picture bindings load asynchronously and keep one load
 * handle until they are destroyed. Because tiles hold copies, a changed bus shows only after its
 * context is assigned again and the bindings read it anew.
 */
#include "ui/bindings/FleetBindings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "career/BusManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"

#include <fmt/format.h>
#include <glm/common.hpp>

#include "app/common/MoneyText.h"
#include "engine/render/Image.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Graphic.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {
namespace {

// The loader's decode step: turns the file's encoded bytes into a sprite. Bytes that do not decode
// end in an exception naming the file, so a sprite is never built from a missing image.
Engine::Sprite DecodeIcon(std::string_view bytes, const std::string& file) {
    auto image = Engine::Image::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file);
    if (!image) {
        throw std::runtime_error(file + ": not a picture");
    }
    return Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
}

}  // namespace

void BusDataIconBinding::BindData() {
    bus = BusDataOf(*this);
    TryLoad();
}

// Does nothing while the binding has no bus or the model names no icon file, so a later BindData
// can still start the load.
void BusDataIconBinding::TryLoad() {
    // A load under way or done is the tile's one hold: enabling again while it runs takes no second one.
    if (iconLoad.IsValid() || !bus || IconOf(*bus).empty()) {
        return;
    }
    iconLoad = Engine::Assets::LoadFile<Engine::Sprite>(IconOf(*bus), DecodeIcon);
    // Owned by this component: a tile destroyed during the load is never called back.
    iconLoad.OnCompleted(*this, [this](const Engine::AssetHandle<Engine::Sprite>& done) {
        if (done.Succeeded()) {
            icon = done.Result();
        }
        // Evaluates after a failed load too, in which case `icon` stays empty and Sprite() falls
        // back to the frame's own sprite or to none.
        ForceEvaluate();
    });
}

// Gives back the hold taken in TryLoad and drops the sprite before the base class tears down.
void BusDataIconBinding::OnDestroy() {
    iconLoad.Release();
    icon.reset();
    BindImage::OnDestroy();
}

std::optional<Engine::Sprite> BusDataIconBinding::Sprite() {
    if (icon) {
        return icon;
    }
    // Until the picture is in, a frame without a sprite of its own stays hidden rather than a white block.
    return Image() && Image()->sprite.IsValid() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

// Looks up the data context from the binding's owner and returns a copy, so the caller keeps its
// value whatever happens to the context later. The result is empty when there is no context or it
// yields no BusData. FleetBusOf works the same way for the player's own bus.
std::optional<BusData> BusDataOf(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<BusData>(binding.Owner());
    auto* found = context ? context->Value().As<BusData>() : nullptr;
    return found != nullptr ? std::optional<BusData>(*found) : std::nullopt;
}

std::optional<FleetBus> FleetBusOf(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<FleetBus>(binding.Owner());
    auto* found = context ? context->Value().As<FleetBus>() : nullptr;
    return found != nullptr ? std::optional<FleetBus>(*found) : std::nullopt;
}

namespace {

// The standard sRGB curve, one channel at a time: a stored 0.5 is only about 0.214 of full light.
// Tinting is done on these linear values, and ToSrgb turns the result back for storing.
float ToLinear(float s) { return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float l) {
    // Shoulder can return more than 1 (a light of 2 gives about 1.33), so the value is brought
    // into range before the curve is applied.
    l = std::clamp(l, 0.0f, 1.0f);
    return l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
}
glm::vec3 Linear(const glm::vec4& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

/// The icons' pictures end in a soft shoulder for highlights, l / (1 + l / 4): undone before the light is tinted
/// and done again after, so that a bright paint keeps its highlights.
glm::vec3 Unshoulder(glm::vec3 c) { return c / glm::max(glm::vec3(1.0f) - c * 0.25f, glm::vec3(0.2f)); }
// The inverse of Unshoulder over the normal range: a light of 1 becomes 1 / 1.25 = 0.8, and
// Unshoulder takes 0.8 back to 0.8 / (1 - 0.2) = 1. The two must change together, or painted areas
// would no longer match the unpainted parts of the picture.
glm::vec3 Shoulder(glm::vec3 c) { return c / (glm::vec3(1.0f) + c * 0.25f); }

// Loads the icon with its light and mask pictures as one unit. If one of the three is missing or
// unreadable it throws, so PaintIcon can count on having all of them, though not on their sizes
// matching.
PaintableIcon DecodePaintableIcon(std::string_view bytes, const std::string& file) {
    auto icon = Engine::Image::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file);
    if (!icon) {
        throw std::runtime_error(file + ": not a picture");
    }
    // Its two companions lie beside it: "...IconSmall.png" has "...IconSmallShade.png" and "...IconSmallMask.png".
    const std::string stem = (Engine::Assets::DataFolder() / (file.ends_with(".png") ? file.substr(0, file.size() - 4) : file)).string();
    auto shade = Engine::Image::Load(stem + "Shade.png");
    auto mask = Engine::Image::Load(stem + "Mask.png");
    if (!shade || !mask) {
        throw std::runtime_error(file + ": its light and paint mask are missing");
    }
    return {std::move(*icon), std::move(*shade), std::move(*mask)};
}

}  // namespace

// Recolours a copy of the icon in linear light. The mask's red channel says how much of a pixel
// takes the primary colour and its green channel how much takes the secondary; blue is not used.
// The shade picture supplies the light that falls on the paint.
Engine::Image PaintIcon(const PaintableIcon& icon, const glm::vec4& primary, const glm::vec4& secondary) {
    Engine::Image out = icon.icon;
    const auto same = [&](const Engine::Image& other) { return other.width == out.width && other.height == out.height; };
    // All three pictures are read at the same x and y, so a companion of another size would be
    // indexed wrongly; the icon is then returned unpainted.
    if (!same(icon.shade) || !same(icon.mask)) {
        return out;
    }
    const glm::vec3 first = Linear(primary), second = Linear(secondary);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const glm::vec3 mask = Linear(icon.mask.Pixel(x, y));
            const float painted = std::clamp(mask.r + mask.g, 0.0f, 1.0f);
            // Skipping pixels without paint keeps them exactly as drawn and prevents a division by
            // zero where the paint colour is worked out.
            if (painted <= 0.0f) {
                continue;
            }
            const glm::vec4 was = icon.icon.Pixel(x, y);
            const glm::vec3 light = Unshoulder(Linear(icon.shade.Pixel(x, y)));
            // Weights the two paints by their share of the mask. With red and green both 0.25 in
            // linear terms, `painted` is 0.5 and the paint is an even mix of the two colours.
            const glm::vec3 paint = (first * mask.r + second * mask.g) / painted;
            // The coverage is also the blend weight: at 0.5 the pixel is half the original and
            // half the new paint, which keeps the edges of painted areas soft.
            const glm::vec3 colour = glm::mix(Linear(was), Shoulder(light * paint), painted);
            // The alpha comes from the original icon, so painting never changes its outline.
            out.SetPixel(x, y, {ToSrgb(colour.r), ToSrgb(colour.g), ToSrgb(colour.b), was.a});
        }
    }
    return out;
}

void BindImage_FleetBus_Picture::BindData() {
    // Read before the early return below: when a tile is bound again after a repaint, the load is
    // kept but the new colours still have to be taken over.
    bus = FleetBusOf(*this);
    auto model = BusDataOf(*this);
    if (load.IsValid() || !model || model->iconSmall.empty()) {
        return;  // one load for the tile, however often it is bound again
    }
    load = Engine::Assets::LoadFile<PaintableIcon>(model->iconSmall, DecodePaintableIcon);
    load.OnCompleted(*this, [this](const Engine::AssetHandle<PaintableIcon>&) { ForceEvaluate(); });
}

void BindImage_FleetBus_Picture::OnDestroy() {
    load.Release();
    painted.reset();
    BindImage::OnDestroy();
}

// Paints the loaded icon in the bus's colours and keeps the result. PaintIcon visits every pixel,
// so it runs again only when there is no sprite yet or the colour key differs from the one last
// painted.
std::optional<Engine::Sprite> BindImage_FleetBus_Picture::Sprite() {
    // Its completion callback, which asks for this, runs before the load counts as done.
    if (!load.Succeeded() || !bus) {
        return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
    }
    const PaintableIcon& icon = load.Result();
    const BusCustomization& look = bus->Customization;
    const glm::vec4 primary = look.PrimaryColor.ToColor();
    const glm::vec4 secondary = look.SecondaryColor.ToColor();
    // The key holds the red, green and blue of both colours; alpha is left out because PaintIcon
    // ignores it. A bus without its own colours uses one fixed key and shows the icon file as it
    // is.
    const std::string key = look.OverrideColor
                                ? fmt::format("{}{}{}{}{}{}", primary.r, primary.g, primary.b, secondary.r, secondary.g, secondary.b)
                                : std::string("maker");
    if (!painted || key != paintedAs) {
        const Engine::Image picture = look.OverrideColor ? PaintIcon(icon, primary, secondary) : icon.icon;
        painted = Engine::Sprite::FromTopDownPixels(picture.width, picture.height, picture.pixels.data());
        paintedAs = key;
    }
    return painted;
}

// Stores only the text key. Without a model the key is cleared, and LocalizedText then returns an
// empty text instead of looking up an empty key.
void BusDataTextBinding::BindData() {
    auto found = BusDataOf(*this);
    key = found ? KeyOf(*found) : std::string();
}

std::string BusDataTextBinding::LocalizedText() { return key.empty() ? std::string() : Engine::Localization::Get(key, {}, "BusData"); }

void BindText_BusData_Cost::BindData() { bus = BusDataOf(*this); }
std::string BindText_BusData_Cost::LocalizedText() { return bus ? MoneyText(static_cast<double>(bus->cost)) : std::string(); }

void BindActive_BusData_IsUnlocked::BindData() {
    bus = BusDataOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
// Hidden until both the model and the manager are known, so a tile is not shown as unlocked too
// early.
bool BindActive_BusData_IsUnlocked::IsVisible() { return bus && unlocks != nullptr && unlocks->IsUnlocked(bus->busID); }

void BindActive_BusData_IsMarked::BindData() {
    bus = BusDataOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
bool BindActive_BusData_IsMarked::IsVisible() { return bus && unlocks != nullptr && unlocks->IsState(bus->busID, UnlockableState::Marked); }

void BindActive_BusData_InFleet::Bindings() {
    BindActive::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}
// Counts the fleet's buses of this model, so owning one or several gives the same mark.
bool BindActive_BusData_InFleet::IsVisible() { return bus && buses != nullptr && buses->GetFleetBusCount(bus->busID) > 0; }

void BindText_BusData_InFleet::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}
std::string BindText_BusData_InFleet::LocalizedText() {
    const int32_t owned = bus && buses != nullptr ? buses->GetFleetBusCount(bus->busID) : 0;
    // A model the player does not own gets an empty text rather than a count of zero.
    if (owned == 0) {
        return {};
    }
    return Engine::Localization::Get("ui_dealer_in_fleet",
                                     {Engine::TextFormat::Number(static_cast<double>(owned), 0, Engine::Localization::SelectedLocale())});
}

void BindText_BusData_UnlockRequirements::BindData() {
    bus = BusDataOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { tracker = value; });
}
// Lists the requirements still unmet, one per line, and gives an empty text once the model is
// unlocked. While the tracker has not arrived, no requirement can be checked, so all of them are
// listed.
std::string BindText_BusData_UnlockRequirements::LocalizedText() {
    if (!bus || unlocks == nullptr || unlocks->IsUnlocked(bus->busID)) {
        return {};
    }
    std::string text;
    for (ActiveObjective objective : unlocks->GetUnlockRequirments(bus->busID)) {
        if (tracker != nullptr && objective.CheckCompletion(*tracker)) {
            continue;
        }
        Engine::TextArgs args;
        args.With("amount", objective.Data().TargetValue);
        const std::string shortKey = objective.Data().TextKey() + "_short";
        // In brief mode the short wording is used only where the string table has it. A text key
        // `k` gives `k_short` if present, otherwise `k_description`.
        const std::string key = brief && Engine::Localization::Has(shortKey) ? shortKey : objective.Data().TextKey() + "_description";
        text += (text.empty() ? "" : "\n") + Engine::Localization::Get(key, args);
    }
    return text;
}

void BindText_FleetBus::BindData() { bus = FleetBusOf(*this); }
std::string BindText_FleetBus::LocalizedText() { return bus ? TextFor(*bus, field) : std::string(); }

// Static, so a text can be made for a given bus without a tile. An invalid bus gives an empty text
// for any field. Level and Experience are the values stored on this bus, unlike the model-wide
// ones read from ExperienceManager.
std::string BindText_FleetBus::TextFor(const FleetBus& bus, Field field) {
    if (!bus.IsValid()) {
        return {};
    }
    switch (field) {
        case Field::Name:
            // A bus keeps its model's name as its own until the player names it.
            return bus.Customization.Name == EnumText(bus.ID) || bus.Customization.Name.empty()
                       ? Engine::Localization::Get(BusData::GetBusNameShort(bus.ID), {}, "BusData")
                       : bus.Customization.Name;
        case Field::ModelName:
            return Engine::Localization::Get(BusData::GetBusNameFull(bus.ID), {}, "BusData");
        case Field::Manufacturer:
            return Engine::Localization::Get(BusData::GetManufactureName(bus.ID), {}, "BusData");
        case Field::Level:
            return std::to_string(bus.Level);
        case Field::Experience:
            return std::to_string(bus.Experience);
    }
    return {};
}

void BindProgressSlider_FleetBus_Experience::BindData() { bus = FleetBusOf(*this); }
void BindProgressSlider_FleetBus_Experience::Bindings() {
    BindProgressSlider::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
// Progress within the current level, from 0 to 1, looked up by model: two buses of the same model
// show the same bar. A LevelXP of 150 with a NextLevelXP of 600 gives 0.25.
float BindProgressSlider_FleetBus_Experience::Value() {
    if (!bus || !bus->IsValid() || experience == nullptr) {
        return 0.0f;
    }
    const ExperienceInfo info = experience->GetBusExperienceInfo(bus->ID);
    // Checked before the division, so the top level shows a full bar whatever its remaining
    // numbers are.
    if (info.MaxLevel()) {
        return 1.0f;
    }
    return info.NextLevelXP() > 0 ? std::clamp(static_cast<float>(info.LevelXP()) / static_cast<float>(info.NextLevelXP()), 0.0f, 1.0f)
                                  : 0.0f;
}

void BindText_FleetBus_ModelLevel::BindData() { bus = FleetBusOf(*this); }
void BindText_FleetBus_ModelLevel::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
std::string BindText_FleetBus_ModelLevel::LocalizedText() {
    if (!bus || !bus->IsValid() || experience == nullptr) {
        return {};
    }
    return Engine::Localization::Get(LocalizedKey(), {std::to_string(experience->GetBusExperienceInfo(bus->ID).Level())});
}

void BindPrefab_BusManager_ActiveBus::Bindings() {
    BindPrefabValueType::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
FleetBus BindPrefab_BusManager_ActiveBus::Data() { return buses != nullptr ? buses->ActiveBus() : FleetBus{}; }
// Decides whether the shown copy is still good. The bus alone is not enough, because the copy also
// holds the model's experience: if the bus is unchanged but the total goes from 900 to 950, the
// answer is NewData and InitInstance assigns fresh values. A total of -1 stands for no manager or
// no valid bus.
BindPrefab_BusManager_ActiveBus::UpdateResponse BindPrefab_BusManager_ActiveBus::NeedsUpdate(const FleetBus& oldValue,
                                                                                             const FleetBus& newValue) {
    const int64_t total = experience != nullptr && newValue.IsValid() ? experience->GetBusExperienceInfo(newValue.ID).TotalXP() : -1;
    // Without an instance there is nothing to keep, so equal data still counts as an update.
    if (oldValue == newValue && total == shownExperience && Instance() != nullptr) {
        return UpdateResponse::SameData;
    }
    shownExperience = total;
    return newValue.IsValid() ? UpdateResponse::NewData : UpdateResponse::InvalidData;
}
// Assigns up to three contexts to the copy: the bus, its model data and the model's experience.
// Bindings below it find each by type; a part whose manager or data is missing is left out.
void BindPrefab_BusManager_ActiveBus::InitInstance(Engine::Object& copy, const FleetBus& bus) {
    Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(bus));
    if (buses != nullptr) {
        if (auto data = buses->GetBusData(bus.ID)) {
            Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
        }
    }
    if (experience != nullptr) {
        Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(experience->GetBusExperienceInfo(bus.ID)));
    }
}

void BindActive_FleetBus_Active::BindData() {
    auto found = FleetBusOf(*this);
    // Keeps the bus's Guid and not its model, so only one of two buses of the same model is marked
    // active.
    bus = found ? found->Guid : Guid();
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
// The empty check matters when no bus is active: a tile without a bus must not match an empty
// active Guid.
bool BindActive_FleetBus_Active::IsVisible() { return !bus.IsEmpty() && buses != nullptr && buses->ActiveBusGuid() == bus; }

void BindImageColor_FleetBus_Active::BindData() {
    auto found = FleetBusOf(*this);
    bus = found ? found->Guid : Guid();
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
glm::vec4 BindImageColor_FleetBus_Active::Color() {
    return !bus.IsEmpty() && buses != nullptr && buses->ActiveBusGuid() == bus ? ActiveColor : NormalColor;
}

void BindList_BusManager_BusData::BindData() {
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
// The items are only model identifiers, in the manager's order; InitInstance looks up the full
// data for each tile.
std::vector<BusID> BindList_BusManager_BusData::List() {
    std::vector<BusID> list;
    if (buses != nullptr) {
        for (const BusData& data : buses->BusList()) {
            list.push_back(data.busID);
        }
    }
    return list;
}
void BindList_BusManager_BusData::InitInstance(Engine::Object& instance, const BusID& item) {
    auto data = buses != nullptr ? buses->GetBusData(item) : std::nullopt;
    Application::UI::DataContext::AssignData(instance, Engine::DataValue::Copy(data.value_or(BusData{})));
}

void BindList_BusManager_FleetBuses::BindData() {
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
// Passes on only the changes that alter the list or the buses its tiles hold. Properties are
// matched by their text, so a name changed in the sender must be changed here too, or the list
// stops refreshing for it.
void BindList_BusManager_FleetBuses::OnPropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property) {
    // Another active bus changes only the tiles' marks, which follow the manager themselves. A new paint is taken
    // from the bus each tile holds, so the tiles are given their buses again.
    if (property == "AddNewBusToFleet" || property == "RemoveBusFromFleet" || property == "HandleLoadProfile" ||
        property == "SetDefaultData" || property == "SetFleetBusCustomColor") {
        BindList::OnPropertyChanged(sender, property);
    }
}
std::vector<Guid> BindList_BusManager_FleetBuses::List() {
    std::vector<Guid> list;
    if (buses != nullptr) {
        for (const FleetBus& bus : buses->FleetBuses()) {
            list.push_back(bus.Guid);
        }
    }
    return list;
}
// Both contexts must be assigned before the forced update at the end, since that is when the
// tile's bindings copy their data out of them. A bus or model that cannot be found is replaced by
// an empty or default value.
void BindList_BusManager_FleetBuses::InitInstance(Engine::Object& instance, const Guid& item) {
    FleetBus bus = buses != nullptr ? buses->GetFleetBusByGuid(item) : FleetBus::Empty();
    Application::UI::DataContext::AssignData(instance, Engine::DataValue::Copy(bus));
    auto data = buses != nullptr ? buses->GetBusData(bus.ID) : std::nullopt;
    Application::UI::DataContext::AssignData(instance, Engine::DataValue::Copy(data.value_or(BusData{})));
    // A tile kept from the last update holds copies of its bus in its bindings: they read the repainted one anew.
    BindBase::ForceUpdate(instance);
}

void BindText_BusManager_BusCount::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}

// Owned buses against slots, such as "3 / 10", with both numbers formatted for the selected
// locale.
std::string BindText_BusManager_BusCount::LocalizedText() {
    if (buses == nullptr) {
        return "0 / 0";
    }
    const auto& locale = Engine::Localization::SelectedLocale();
    return Engine::TextFormat::Number(buses->FleetBusCount(), 0, locale) + " / " +
           Engine::TextFormat::Number(buses->SlotCount(), 0, locale);
}

void BindText_BusSlot_Used::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}
std::string BindText_BusSlot_Used::LocalizedText() { return std::to_string(buses != nullptr ? buses->FleetBusCount() : 0); }

void BindText_BusSlot_MaxCount::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
    BindExternal<RevealManager>([this](RevealManager* manager) {
        reveals = manager;
        if (reveals != nullptr) {
            // Follows the slot value itself as well as the manager, so the text is evaluated again
            // when the number of revealed slots changes.
            BindAndEvaluate(&reveals->BusSlots());
        }
    });
}
// Takes the limit from the reveal system when that is switched on and present, otherwise from the
// bus manager, and shows 0 while neither can answer.
std::string BindText_BusSlot_MaxCount::LocalizedText() {
    if (useRevealSystem && reveals != nullptr) {
        return std::to_string(reveals->BusSlots().Value());
    }
    return std::to_string(buses != nullptr ? buses->SlotCount() : 0);
}

}  // namespace Taviq::Kelvor
