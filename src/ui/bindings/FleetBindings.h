#pragma once

#include <optional>
#include <string>

#include "career/BusManager.h"
#include "engine/assets/Assets.h"
#include "engine/render/Image.h"
#include "framework/binding/BindList.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;
class ExperienceManager;
class GameProgressionTracker;
class RevealManager;
class UnlockManager;

/// The bus model, or the owned bus, of the nearest data context above `binding`; none without one.
[[nodiscard]] std::optional<BusData> BusDataOf(const Engine::Component& binding);
[[nodiscard]] std::optional<FleetBus> FleetBusOf(const Engine::Component& binding);

/// A bus model's icon on a tile. A tile takes one hold on its picture's load, and only one however often it is
/// switched off and on while the picture loads; destroyed, it lets go of the hold, loaded or not, and its callback
/// is dropped with it.
class BusDataIconBinding : public Bindings::BindImage {
public:
    /// True while the tile holds a load or its picture.
    [[nodiscard]] bool HoldsIcon() const { return iconLoad.IsValid(); }
    [[nodiscard]] const Engine::AssetHandle<Engine::Sprite>& IconLoad() const { return iconLoad; }

protected:
    [[nodiscard]] virtual const std::string& IconOf(const BusData& bus) const = 0;

    void BindData() override;
    void OnDestroy() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    void TryLoad();

    std::optional<BusData> bus;
    Engine::AssetHandle<Engine::Sprite> iconLoad;
    std::optional<Engine::Sprite> icon;
};

class BindImage_BusData_IconBig final : public BusDataIconBinding {
protected:
    const std::string& IconOf(const BusData& data) const override { return data.iconLarge; }
};

class BindImage_BusData_IconSmall final : public BusDataIconBinding {
protected:
    const std::string& IconOf(const BusData& data) const override { return data.iconSmall; }
};

/// A model's small icon with what repaints it: the same picture with white paint, which holds its light and shade,
/// and its paint mask (red where the first colour goes, green the second).
struct PaintableIcon {
    Engine::Image icon;
    Engine::Image shade;
    Engine::Image mask;
};

/// The icon in other colours, given as the player picks them (sRGB): each painted pixel takes its colour in the
/// light and shade of the white picture, the rest stays as it was. Pictures of unequal sizes give the icon as it is.
[[nodiscard]] Engine::Image PaintIcon(const PaintableIcon& icon, const glm::vec4& primary, const glm::vec4& secondary);

/// A fleet bus's picture on its tile, in the bus's own paint; the model's icon while it wears the maker's. The tile
/// holds one load of the pictures, let go when it is destroyed.
class BindImage_FleetBus_Picture final : public Bindings::BindImage {
protected:
    void BindData() override;
    void OnDestroy() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    std::optional<FleetBus> bus;
    Engine::AssetHandle<PaintableIcon> load;
    std::optional<Engine::Sprite> painted;
    std::string paintedAs;  ///< the colours `painted` was made in
};

/// One text of the tile's model from the table "BusData"; an empty key without a record.
class BusDataTextBinding : public Bindings::BindTMPTextLocalized {
protected:
    [[nodiscard]] virtual std::string KeyOf(const BusData& data) const = 0;

    void BindData() override;
    std::string LocalizedKey() override { return key; }
    std::string LocalizedText() override;

private:
    std::string key;
};

class BindText_BusData_BusNameShort final : public BusDataTextBinding {
protected:
    std::string KeyOf(const BusData& data) const override { return data.BusNameShort(); }
};
class BindText_BusData_BusNameFull final : public BusDataTextBinding {
protected:
    std::string KeyOf(const BusData& data) const override { return data.BusNameFull(); }
};
class BindText_BusData_BusDescription final : public BusDataTextBinding {
protected:
    std::string KeyOf(const BusData& data) const override { return data.BusDescription(); }
};
class BindText_BusData_BusManufactureName final : public BusDataTextBinding {
protected:
    std::string KeyOf(const BusData& data) const override { return data.ManufactureName(); }
};
/// What a player calls the model: "Double-decker", "Articulated", "12-metre bus".
class BindText_BusData_BusKind final : public BusDataTextBinding {
protected:
    std::string KeyOf(const BusData& data) const override { return data.BusKindName(); }
};
class BindText_BusData_BusEngineType final : public BusDataTextBinding {
protected:
    std::string KeyOf(const BusData& data) const override { return data.BusEngineTypeName(); }
};

/// The model's price, grouped ("N0"); empty without a record.
class BindText_BusData_Cost final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<BusData> bus;
};

/// Visible while the tile's model is unlocked.
class BindActive_BusData_IsUnlocked final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<BusData> bus;
    UnlockManager* unlocks = nullptr;  // services outlive the screens
};

/// Visible while the tile's model was unlocked and previewed once, but not looked at again.
class BindActive_BusData_IsMarked final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::optional<BusData> bus;
    UnlockManager* unlocks = nullptr;
};

/// Visible while the fleet holds a bus of the tile's model.
class BindActive_BusData_InFleet final : public Bindings::BindActive {
protected:
    void BindData() override { bus = BusDataOf(*this); }
    void Bindings() override;
    bool IsVisible() override;

private:
    std::optional<BusData> bus;
    BusManager* buses = nullptr;  // services outlive the screens
};

/// How many buses of the tile's model the fleet holds, "2 in your fleet"; empty while it holds none.
class BindText_BusData_InFleet final : public Bindings::BindTMPText {
protected:
    void BindData() override { bus = BusDataOf(*this); }
    void Bindings() override;
    std::string LocalizedText() override;

private:
    std::optional<BusData> bus;
    BusManager* buses = nullptr;
};

/// What the tile's locked model still needs, one line each; empty once it is unlocked.
class BindText_BusData_UnlockRequirements final : public Bindings::BindTMPText {
public:
    /// A narrow tile's line: each goal's short form ("Driver level 4") where its text has one, else the whole sentence.
    bool brief = false;

protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<BusData> bus;
    UnlockManager* unlocks = nullptr;
    GameProgressionTracker* tracker = nullptr;
};

/// One text of the tile's owned bus, chosen by `field`: its own name, its model's full name or maker, its level or
/// its experience as a plain number. Empty without a valid bus.
class BindText_FleetBus : public Bindings::BindTMPText {
public:
    enum class Field { Name, ModelName, Manufacturer, Level, Experience };
    Field field = Field::Name;

    [[nodiscard]] static std::string TextFor(const FleetBus& bus, Field field);

protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<FleetBus> bus;
};

/// The owned bus's texts by name.
template <BindText_FleetBus::Field F>
class BindText_FleetBusField final : public BindText_FleetBus {
public:
    BindText_FleetBusField() { field = F; }
};
using BindText_FleetBus_Name = BindText_FleetBusField<BindText_FleetBus::Field::Name>;
using BindText_FleetBus_ModelName = BindText_FleetBusField<BindText_FleetBus::Field::ModelName>;
using BindText_FleetBus_Manufacturer = BindText_FleetBusField<BindText_FleetBus::Field::Manufacturer>;
using BindText_FleetBus_Level = BindText_FleetBusField<BindText_FleetBus::Field::Level>;
using BindText_FleetBus_Experience = BindText_FleetBusField<BindText_FleetBus::Field::Experience>;

/// How far the tile's bus has come towards its next level, 0 to 1. A bus earns experience for its model, so this
/// is the model's share of its present level.
class BindProgressSlider_FleetBus_Experience final : public Bindings::BindProgressSlider {
protected:
    void BindData() override;
    void Bindings() override;
    float Value() override;

private:
    std::optional<FleetBus> bus;
    ExperienceManager* experience = nullptr;  // a service that outlives the screens
};

/// The level of the tile's bus beside its bar, in the words of "ui_level_with_label" ("Level 3"): the model's level,
/// as the bar shows the model's way to the next one. Empty for no bus.
class BindText_FleetBus_ModelLevel final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedKey() override { return "ui_level_with_label"; }
    std::string LocalizedText() override;

private:
    std::optional<FleetBus> bus;
    ExperienceManager* experience = nullptr;  // a service that outlives the screens
};

/// One copy of its template for the active bus, with the bus, its model's data and the model's experience in its
/// data context, made anew when the bus or its experience changes; the template for missing data without one.
class BindPrefab_BusManager_ActiveBus final : public Bindings::BindPrefabValueType<FleetBus> {
protected:
    void Bindings() override;
    FleetBus Data() override;
    UpdateResponse NeedsUpdate(const FleetBus& oldValue, const FleetBus& newValue) override;
    void InitInstance(Engine::Object& copy, const FleetBus& bus) override;

private:
    BusManager* buses = nullptr;  // services outlive the screens
    ExperienceManager* experience = nullptr;
    int64_t shownExperience = -1;  ///< the model's total when the copy was made
};

/// Visible while the tile's bus is the active one.
class BindActive_FleetBus_Active final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    Guid bus;
    BusManager* buses = nullptr;
};

/// The tile's tint: `ActiveColor` while its bus is the active one, `NormalColor` otherwise.
class BindImageColor_FleetBus_Active final : public Bindings::BindImageColor {
public:
    glm::vec4 NormalColor{1.0f};
    glm::vec4 ActiveColor{27.0f / 255.0f, 151.0f / 255.0f, 247.0f / 255.0f, 1.0f};

protected:
    void BindData() override;
    glm::vec4 Color() override;

private:
    Guid bus;
    BusManager* buses = nullptr;
};

/// The catalogue, one tile per model in catalogue order; each gets its `BusData`.
class BindList_BusManager_BusData : public Bindings::BindList<BusID> {
protected:
    void BindData() override;
    std::vector<BusID> List() override;
    void InitInstance(Engine::Object& instance, const BusID& item) override;
    [[nodiscard]] BusManager* Buses() const { return buses; }

private:
    BusManager* buses = nullptr;
};

/// The fleet, one tile per bus in fleet order; each gets its `FleetBus` and its model's `BusData`. Rebuilt when a
/// bus joins, leaves or is painted.
class BindList_BusManager_FleetBuses final : public Bindings::BindList<Guid> {
protected:
    void BindData() override;
    void OnPropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property) override;
    std::vector<Guid> List() override;
    void InitInstance(Engine::Object& instance, const Guid& item) override;

private:
    BusManager* buses = nullptr;
};

/// The fleet against its slots: "3 / 4".
class BindText_BusManager_BusCount final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    BusManager* buses = nullptr;  // a service that outlives the screens
};

/// How many buses the fleet has, as a plain number.
class BindText_BusSlot_Used final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    BusManager* buses = nullptr;
};

/// How many buses the fleet may have, as a plain number; with `useRevealSystem` the count a reveal card shows while
/// it counts up to a new slot.
class BindText_BusSlot_MaxCount final : public Bindings::BindTMPText {
public:
    bool useRevealSystem = false;

protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    BusManager* buses = nullptr;
    RevealManager* reveals = nullptr;
};

}  // namespace Taviq::Kelvor
