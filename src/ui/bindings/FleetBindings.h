#pragma once

#include <optional>
#include <string>

#include "engine/assets/Assets.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;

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

/// The model's short name from the table "BusData"; an empty key without a record.
class BindText_BusData_BusNameShort final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    std::string LocalizedKey() override { return key; }
    std::string LocalizedText() override;

private:
    std::string key;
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

}  // namespace Taviq::Kelvor
