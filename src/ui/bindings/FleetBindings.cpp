#include "ui/bindings/FleetBindings.h"

#include "career/BusManager.h"
#include "career/GameProgressionTracker.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"
#include "engine/render/Image.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Graphic.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {
namespace {

Engine::Sprite DecodeIcon(std::string_view bytes, const std::string& file) {
    auto image = Engine::Image::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file);
    if (!image) {
        throw std::runtime_error(file + ": not a picture");
    }
    return Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
}

}  // namespace

void BusDataIconBinding::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<BusData>(Owner());
    auto* found = context ? context->Value().As<BusData>() : nullptr;
    bus = found != nullptr ? std::optional<BusData>(*found) : std::nullopt;
    TryLoad();
}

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
        ForceEvaluate();
    });
}

void BusDataIconBinding::OnDestroy() {
    iconLoad.Release();
    icon.reset();
    BindImage::OnDestroy();
}

std::optional<Engine::Sprite> BusDataIconBinding::Sprite() {
    if (icon) {
        return icon;
    }
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

namespace {

std::optional<BusData> BusOf(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<BusData>(binding.Owner());
    auto* found = context ? context->Value().As<BusData>() : nullptr;
    return found != nullptr ? std::optional<BusData>(*found) : std::nullopt;
}

std::optional<FleetBus> FleetBusOf(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<FleetBus>(binding.Owner());
    auto* found = context ? context->Value().As<FleetBus>() : nullptr;
    return found != nullptr ? std::optional<FleetBus>(*found) : std::nullopt;
}

}  // namespace

void BusDataTextBinding::BindData() {
    auto found = BusOf(*this);
    key = found ? KeyOf(*found) : std::string();
}

std::string BusDataTextBinding::LocalizedText() { return key.empty() ? std::string() : Engine::Localization::Get(key, {}, "BusData"); }

void BindText_BusData_Cost::BindData() { bus = BusOf(*this); }
std::string BindText_BusData_Cost::LocalizedText() {
    return bus ? Engine::TextFormat::Number(static_cast<double>(bus->cost), 0, Engine::Localization::SelectedLocale()) : std::string();
}

void BindActive_BusData_IsUnlocked::BindData() {
    bus = BusOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
bool BindActive_BusData_IsUnlocked::IsVisible() { return bus && unlocks != nullptr && unlocks->IsUnlocked(bus->busID); }

void BindActive_BusData_IsMarked::BindData() {
    bus = BusOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
bool BindActive_BusData_IsMarked::IsVisible() { return bus && unlocks != nullptr && unlocks->IsState(bus->busID, UnlockableState::Marked); }

void BindText_BusData_UnlockRequirements::BindData() {
    bus = BusOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { tracker = value; });
}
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
        text += (text.empty() ? "" : "\n") + Engine::Localization::Get(objective.Data().TextKey() + "_description", args);
    }
    return text;
}

void BindText_FleetBus::BindData() { bus = FleetBusOf(*this); }
std::string BindText_FleetBus::LocalizedText() { return bus ? TextFor(*bus, field) : std::string(); }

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

void BindActive_FleetBus_Active::BindData() {
    auto found = FleetBusOf(*this);
    bus = found ? found->Guid : Guid();
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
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
void BindList_BusManager_FleetBuses::OnPropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property) {
    // A new paint or another active bus changes a tile's contents, not the list.
    if (property == "AddNewBusToFleet" || property == "RemoveBusFromFleet" || property == "HandleLoadProfile" ||
        property == "SetDefaultData") {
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
void BindList_BusManager_FleetBuses::InitInstance(Engine::Object& instance, const Guid& item) {
    FleetBus bus = buses != nullptr ? buses->GetFleetBusByGuid(item) : FleetBus::Empty();
    Application::UI::DataContext::AssignData(instance, Engine::DataValue::Copy(bus));
    auto data = buses != nullptr ? buses->GetBusData(bus.ID) : std::nullopt;
    Application::UI::DataContext::AssignData(instance, Engine::DataValue::Copy(data.value_or(BusData{})));
}

void BindText_BusManager_BusCount::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}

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
            BindAndEvaluate(&reveals->BusSlots());
        }
    });
}
std::string BindText_BusSlot_MaxCount::LocalizedText() {
    if (useRevealSystem && reveals != nullptr) {
        return std::to_string(reveals->BusSlots().Value());
    }
    return std::to_string(buses != nullptr ? buses->SlotCount() : 0);
}

}  // namespace Taviq::Kelvor
