#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/binding/BindList.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "persistence/DateTime.h"
#include "persistence/ProfileSlotManager.h"

namespace Taviq::Kelvor {

class ProfileMetaInfo;
class ProfileSlotManager;
class StateCompanySelection;
struct ProfileSlot;

/// A play time as total hours, minutes and seconds: 25 h 3 min 4 s is "25:03:04", never a day dropped.
[[nodiscard]] std::string PlayTimeText(Ticks playTime);

/// A binding that follows every change of the published profile slots while it is enabled.
template <class Base>
class SlotManagerBinding : public Base {
protected:
    void Bindings() override;
    [[nodiscard]] ProfileSlotManager* Slots() const { return slots; }

private:
    ProfileSlotManager* slots = nullptr;  // a service that outlives the screens
    Engine::HandlerId subscription{};
};

/// One card per profile slot, in slot order; each card holds its slot and the slot's summary.
class BindList_CompanySelection_ProfileSlots final : public SlotManagerBinding<Bindings::BindList<std::shared_ptr<ProfileSlot>>> {
protected:
    std::vector<std::shared_ptr<ProfileSlot>> List() override;
    void InitInstance(Engine::Object& instance, const std::shared_ptr<ProfileSlot>& slot) override;
    bool BindingUpdate() override;
};

/// The card of the company being played: its slot and the slot's summary, given anew as the summary changes; the
/// template for missing data while no company is loaded.
class BindPrefab_ProfileSlotManager_CurrentSlot final : public SlotManagerBinding<Bindings::BindPrefab<std::shared_ptr<ProfileSlot>>> {
protected:
    std::shared_ptr<ProfileSlot> Data() override;
    void InitInstance(Engine::Object& copy, const std::shared_ptr<ProfileSlot>& slot) override;
    bool BindingUpdate() override;
};

/// A slot's card: a filled slot is played, an empty one gets a new company.
class BindButton_CompanySelection_ProfileSlot final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    std::shared_ptr<ProfileSlot> slot;
    Engine::Ref<StateCompanySelection> state;
};

/// Deletes the card's company after asking.
class BindButton_DeleteProfile final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    std::shared_ptr<ProfileSlot> slot;
    Engine::Ref<StateCompanySelection> state;
};

/// Shown while the card's slot holds a company (hidden then with `invert`).
class BindActive_ProfileMetaInfo_IsValid final : public Bindings::BindActive {
protected:
    void BindData() override;
    bool IsVisible() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

/// The company's name as typed; empty for an empty slot.
class BindText_ProfileMetaInfo_Name final : public Bindings::BindTMPText {
protected:
    void Awake() override;
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

/// The driver level, "0" below 1.
class BindText_ProfileMetaInfo_Level final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

/// The money, grouped as the language groups numbers, also right after the language changes (on the settings screen).
class BindText_ProfileMetaInfo_Money final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

class BindText_ProfileMetaInfo_PlayTime final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

/// The company's logo; the image's own picture for none.
class BindImage_ProfileMetaInfo_Logo final : public Bindings::BindImage {
protected:
    void BindData() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

/// The company's portrait in its colours; hidden for none.
class BindImage_ProfileMetaInfo_Avatar final : public Bindings::BindImage {
protected:
    void BindData() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    std::shared_ptr<ProfileMetaInfo> meta;
};

}  // namespace Taviq::Kelvor
