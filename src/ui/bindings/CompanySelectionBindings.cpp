/*
 * Fills the company cards from the profile slots and hands their clicks to the company selection
 * state. The slot bindings subscribe to the slot manager, and a change there evaluates them again.
 * They put the slot and its summary on each card as data, and the bindings inside the card pick
 * these up in BindData and draw from the kept pointer. A replaced summary therefore has to be
 * assigned to the card again before its bindings are updated.
 */
#include "ui/bindings/CompanySelectionBindings.h"

#include <fmt/format.h>

#include "app/common/AsyncHelper.h"
#include "app/common/MoneyText.h"
#include "app/states/StateCompanySelection.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Text.h"
#include "framework/binding/AssetResolver.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileMetaInfo.h"
#include "persistence/ProfileSlotManager.h"
#include "ui/bindings/CompanyLook.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

// The data on the card is the shared pointer itself, so the copy returned keeps the summary alive.
// Null means either that no such data was found or that the card holds a null summary.
std::shared_ptr<ProfileMetaInfo> MetaOf(const Engine::Component& binding) {
    auto* held = Application::UI::FindData<std::shared_ptr<ProfileMetaInfo>>(binding);
    return held != nullptr ? *held : nullptr;
}

std::shared_ptr<ProfileSlot> SlotOf(const Engine::Component& binding) {
    auto* held = Application::UI::FindData<std::shared_ptr<ProfileSlot>>(binding);
    return held != nullptr ? *held : nullptr;
}

Engine::Ref<StateCompanySelection> StateOf(const Engine::Component& binding) {
    auto* state = Application::UI::FindData<StateCompanySelection>(binding);
    return state != nullptr ? Engine::Ref<StateCompanySelection>(*state) : Engine::Ref<StateCompanySelection>();
}

// A missing summary and one marked invalid both count as an empty slot.
bool IsValid(const std::shared_ptr<ProfileMetaInfo>& meta) { return meta && meta->Valid; }

}  // namespace

std::string PlayTimeText(Ticks playTime) { return FormatPlayTime(playTime); }

template <class Base>
void SlotManagerBinding<Base>::Bindings() {
    Base::Bindings();
    // Runs for binding and unbinding alike: Bind mode subscribes, the other branch gives the
    // subscription back.
    if (this->Mode() == Bindings::BindBase::BindMode::Bind) {
        this->template BindExternal<ProfileSlotManager>([this](ProfileSlotManager* manager) {
            // The same manager reported again while subscribed changes nothing; a second handler
            // would evaluate the binding twice for each change.
            if (slots == manager && subscription.value != 0) {
                return;
            }
            slots = manager;
            if (slots != nullptr) {
                subscription = slots->PropertyChanged.Add(*this, [this](const std::string&) { this->Evaluate(); });
            }
            this->Evaluate();
        });
    } else if (slots != nullptr && subscription.value != 0) {
        slots->PropertyChanged.Remove(subscription);
        // Without clearing the id, the check above would return early when the same manager is
        // bound again, and changes would no longer arrive.
        subscription = {};
    }
}

// The template's body is in this source file, so each base used elsewhere needs its instantiation
// here or linking fails.
template class SlotManagerBinding<Bindings::BindList<std::shared_ptr<ProfileSlot>>>;
template class SlotManagerBinding<Bindings::BindPrefab<std::shared_ptr<ProfileSlot>>>;

std::vector<std::shared_ptr<ProfileSlot>> BindList_CompanySelection_ProfileSlots::List() {
    if (Slots() == nullptr) {
        return {};
    }
    return {Slots()->Slots().begin(), Slots()->Slots().end()};
}

void BindList_CompanySelection_ProfileSlots::InitInstance(Engine::Object& instance, const std::shared_ptr<ProfileSlot>& slot) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(slot));
    // The summary is assigned even for a null slot, then as a null pointer, which MetaOf passes on
    // as no summary.
    DataContext::AssignData(instance, Engine::DataValue::Copy(slot ? slot->MetaInfo : nullptr));
}

bool BindList_CompanySelection_ProfileSlots::BindingUpdate() {
    // The base update comes first, so the loop goes over the cards as it left them. Its result
    // alone is returned: a summary that was merely replaced does not count as a change of the
    // list.
    const bool changed = BindList::BindingUpdate();
    // A slot keeps its card while its summary is replaced (loaded, deleted, refreshed): the card gets the new one.
    for (const auto& [slot, card] : Instances()) {
        if (card && slot) {
            DataContext::AssignData(*card, Engine::DataValue::Copy(slot->MetaInfo));
            // Has to follow the assignment: the card's bindings keep the pointer they took in
            // BindData and would otherwise redraw from the old summary.
            Bindings::BindBase::ForceUpdate(*card);
        }
    }
    return changed;
}

std::shared_ptr<ProfileSlot> BindPrefab_ProfileSlotManager_CurrentSlot::Data() {
    return Slots() != nullptr ? Slots()->CurrentSlot() : nullptr;
}

void BindPrefab_ProfileSlotManager_CurrentSlot::InitInstance(Engine::Object& copy, const std::shared_ptr<ProfileSlot>& slot) {
    DataContext::AssignData(copy, Engine::DataValue::Copy(slot));
    DataContext::AssignData(copy, Engine::DataValue::Copy(slot ? slot->MetaInfo : nullptr));
}

bool BindPrefab_ProfileSlotManager_CurrentSlot::BindingUpdate() {
    const bool changed = BindPrefab::BindingUpdate();
    // The same slot keeps its card while its summary is replaced (saved, refreshed): the card gets the new one.
    const auto slot = Data();
    // With no current slot the instance is left alone, so a card for missing data gets no summary.
    // Only the summary is assigned here; the slot was given in InitInstance.
    if (Engine::Object* card = Instance(); card != nullptr && slot) {
        DataContext::AssignData(*card, Engine::DataValue::Copy(slot->MetaInfo));
        Bindings::BindBase::ForceUpdate(*card);
    }
    return changed;
}

void BindButton_CompanySelection_ProfileSlot::BindData() {
    slot = SlotOf(*this);
    state = StateOf(*this);
}

void BindButton_CompanySelection_ProfileSlot::OnClick() {
    // Outside a selection state, or on a card without a slot, the click does nothing. The
    // handler's result is not waited for; a failure goes to the log.
    if (state && slot) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->HandleSelectProfileSlot(slot));
    }
}

void BindButton_DeleteProfile::BindData() {
    slot = SlotOf(*this);
    state = StateOf(*this);
}

void BindButton_DeleteProfile::OnClick() {
    if (state && slot) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->HandleDeleteProfileSlot(slot));
    }
}

void BindActive_ProfileMetaInfo_IsValid::BindData() { meta = MetaOf(*this); }
bool BindActive_ProfileMetaInfo_IsValid::IsVisible() { return IsValid(meta); }

// Markup is switched off before a name is shown, so a company called "<b>Max</b>" appears with its
// tags.
void BindText_ProfileMetaInfo_Name::Awake() {
    BindTMPText::Awake();
    if (TextMesh()) {
        ShowAsTyped(*TextMesh());
    }
}
void BindText_ProfileMetaInfo_Name::BindData() { meta = MetaOf(*this); }
std::string BindText_ProfileMetaInfo_Name::LocalizedText() { return IsValid(meta) ? meta->Name.value_or("") : std::string(); }

void BindText_ProfileMetaInfo_Level::BindData() { meta = MetaOf(*this); }
// Goes by the level alone and does not ask for a valid summary; no summary, 0 and negative levels
// read "0".
std::string BindText_ProfileMetaInfo_Level::LocalizedText() { return meta && meta->Level > 0 ? std::to_string(meta->Level) : "0"; }

void BindText_ProfileMetaInfo_Money::BindData() { meta = MetaOf(*this); }
std::string BindText_ProfileMetaInfo_Money::LocalizedText() { return IsValid(meta) ? MoneyText(static_cast<double>(meta->Money)) : "0"; }

void BindText_ProfileMetaInfo_PlayTime::BindData() { meta = MetaOf(*this); }
std::string BindText_ProfileMetaInfo_PlayTime::LocalizedText() { return IsValid(meta) ? PlayTimeText(meta->PlayTime) : "0"; }

void BindImage_ProfileMetaInfo_Logo::BindData() { meta = MetaOf(*this); }
// No summary or a negative logo number hands back the sprite the image already has, so the picture
// stays as it is.
std::optional<Engine::Sprite> BindImage_ProfileMetaInfo_Logo::Sprite() {
    if (meta && meta->Logo >= 0) {
        return Bindings::AssetResolverProxy::Instance().GetCompanyLogo(meta->Logo);
    }
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

void BindImage_ProfileMetaInfo_Avatar::BindData() { meta = MetaOf(*this); }
// Two kinds of "no portrait" differ: without a summary the image keeps its own sprite, while a
// summary with a negative avatar gives none.
std::optional<Engine::Sprite> BindImage_ProfileMetaInfo_Avatar::Sprite() {
    if (!meta) {
        return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
    }
    if (meta->Avatar < 0) {
        return std::nullopt;
    }
    // A missing colour counts as white. TintedAvatar still multiplies by 1.15 under a full mark,
    // so a brightness of 0.5 becomes 0.575 there.
    return TintedAvatar(meta->Avatar, meta->PrimaryColor.value_or(SerializableColor{1, 1, 1, 1}).ToColor(),
                        meta->SecondaryColor.value_or(SerializableColor{1, 1, 1, 1}).ToColor());
}

}  // namespace Taviq::Kelvor
