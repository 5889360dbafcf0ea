/*
 * Connects the company creation wizard to its screen. Buttons find the wizard's state in their
 * data context and pass clicks to it; the catalogue lists give each tile an identifier with its
 * picture or colour, which the tile's own bindings look up by type. The chosen look travels the
 * other way: bindings receive the customization manager through BindExternal and read name, logo,
 * portrait and colours from it, with a fallback while it is null. The founding options come from
 * the settings manager, one selector per row, which the row's bindings share through the data
 * context.
 */
#include "ui/bindings/CompanyCreationBindings.h"

#include "app/common/AsyncHelper.h"
#include "app/states/StateCompanyCreation.h"
#include "career/CompanyCustomizationManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "framework/binding/AssetResolver.h"
#include "framework/binding/DataContext.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsOptions.h"
#include "ui/bindings/CompanyLook.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/widgets/ScreenWidgets.h"
#include "vehicle/BusCustomizationHookup.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

const Bindings::IAssetResolver& Resolver() { return Bindings::AssetResolverProxy::Instance(); }

// A colour not yet chosen counts as opaque white, (1, 1, 1, 1).
glm::vec4 Colour(const std::optional<SerializableColor>& colour) { return colour ? colour->ToColor() : glm::vec4(1.0f); }

}  // namespace

// Without a wizard state in the context the reference is left empty, State() gives null and the
// click handlers do nothing.
void CompanyCreationButton::BindData() {
    auto* found = Application::UI::FindData<StateCompanyCreation>(*this);
    state = found != nullptr ? Engine::Ref<StateCompanyCreation>(*found) : Engine::Ref<StateCompanyCreation>();
}

void CompanyCreationButton::Bindings() {
    BindButton::Bindings();
    // Needs the `state` that BindData found, so BindData has to run first.
    BindAndEvaluate(state.Get());
}

void BindButton_CompanyCreation_NextStep::OnClick() {
    if (auto* wizard = State()) {
        wizard->UserNextStep();
    }
}

void BindButton_CompanyCreation_PreviousStep::OnClick() {
    if (auto* wizard = State()) {
        wizard->UserPreviousStep();
    }
}

void BindButton_CreateAndLoadCompany::OnClick() {
    // The click does not wait for the founding to finish: the result goes to
    // LogExceptionIfFaulted, and what that returns is dropped on purpose.
    if (auto* wizard = State()) {
        (void)AsyncHelper::LogExceptionIfFaulted(wizard->UserCreateAndLoadCompany());
    }
}

void BindButton_CancelCreateCompany::OnClick() {
    if (auto* wizard = State()) {
        (void)AsyncHelper::LogExceptionIfFaulted(wizard->CancelCreateCompany());
    }
}

void BindButton_CompanyCreation_CompanyAvatar_Next::OnClick() {
    if (auto* wizard = State()) {
        wizard->UserCycleAvatar(increment);
    }
}

// The base call finds the wizard; the identifier is the int32_t that the catalogue lists assign in
// InitInstance. A tile without one gets -1.
void CompanyCatalogueButton::BindData() {
    CompanyCreationButton::BindData();
    auto* held = Application::UI::FindData<int32_t>(*this);
    id = held != nullptr ? *held : -1;
}

void CompanyCatalogueButton::Bindings() {
    CompanyCreationButton::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}

bool CompanyCatalogueButton::BindingUpdate() {
    // The mark is optional: a tile without a "Chosen" child skips this step. While the company is
    // unknown the mark is switched off, not left as it was.
    if (auto mark = Owner().FindDescendant("Chosen")) {
        mark->SetActive(look != nullptr && IsChosen(look->Customization()));
    }
    return CompanyCreationButton::BindingUpdate();
}

bool BindButton_StateCompanyCreation_SetLogo::IsChosen(const CompanyCustomization& company) const { return company.Logo == id; }

// The company stores the colour itself and not its catalogue identifier, so the tile's colour is
// looked up and compared by value. An unset colour marks no tile, and two catalogue entries of the
// same colour would both be marked.
bool BindButton_StateCompanyCreation_SetPrimaryColor::IsChosen(const CompanyCustomization& company) const {
    return company.PrimaryColor && SameColour(company.PrimaryColor->ToColor(), Resolver().GetCompanyColor(id));
}

bool BindButton_StateCompanyCreation_SetSecondaryColor::IsChosen(const CompanyCustomization& company) const {
    return company.SecondaryColor && SameColour(company.SecondaryColor->ToColor(), Resolver().GetCompanyColor(id));
}

// Only the identifier is handed over. The mark is not set here: IsChosen reads it from the
// company's look, so it shows what was stored and not what was clicked.
void BindButton_StateCompanyCreation_SetLogo::OnClick() {
    if (auto* wizard = State()) {
        wizard->UserSetLogo(id);
    }
}

void BindButton_StateCompanyCreation_SetPrimaryColor::OnClick() {
    if (auto* wizard = State()) {
        wizard->UserSetPrimaryColor(id);
    }
}

void BindButton_StateCompanyCreation_SetSecondaryColor::OnClick() {
    if (auto* wizard = State()) {
        wizard->UserSetSecondaryColor(id);
    }
}

std::vector<int32_t> BindList_CompanyAvatars::List() { return Resolver().CompanyAvatarIDs(); }
// The tile's context holds two values told apart by type: the int32_t for the button and the
// Sprite for BindImage_FromDataContext. An identifier without a picture still gets its tile, with
// the identifier alone.
void BindList_CompanyAvatars::InitInstance(Engine::Object& instance, const int32_t& id) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(id));
    if (auto sprite = Resolver().GetCompanyAvatar(id)) {
        DataContext::AssignData(instance, Engine::DataValue::Copy(*sprite));
    }
}

std::vector<int32_t> BindList_CompanyLogos::List() { return Resolver().CompanyLogIDs(); }
void BindList_CompanyLogos::InitInstance(Engine::Object& instance, const int32_t& id) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(id));
    if (auto sprite = Resolver().GetCompanyLogo(id)) {
        DataContext::AssignData(instance, Engine::DataValue::Copy(*sprite));
    }
}

std::vector<int32_t> BindList_CompanyColors::List() { return Resolver().CompanyColorIDs(); }
void BindList_CompanyColors::InitInstance(Engine::Object& instance, const int32_t& id) {
    DataContext::AssignData(instance, Engine::DataValue::Copy(id));
    // Stored as a glm::vec4 because BindImageColor_CompanyCreation_CompanyColor searches for
    // exactly that type; with another type here it would find nothing and fall back to white.
    DataContext::AssignData(instance, Engine::DataValue::Copy(Resolver().GetCompanyColor(id)));
}

// Keeps its own copy of the sprite, so Sprite() answers without searching the context again.
void BindImage_FromDataContext::BindData() {
    auto* held = Application::UI::FindData<Engine::Sprite>(*this);
    sprite = held != nullptr ? std::optional<Engine::Sprite>(*held) : std::nullopt;
}

void BindText_CompanyCustomization_ColorName::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
std::string BindText_CompanyCustomization_ColorName::LocalizedKey() {
    if (look == nullptr) {
        return {};
    }
    const CompanyCustomization& company = look->Customization();
    const auto& worn = secondary ? company.SecondaryColor : company.PrimaryColor;
    if (!worn) {
        return {};
    }
    // Works back from the colour to its name, since the company keeps no colour identifier. The
    // first match in catalogue order wins: if the worn colour equals those of identifiers 2 and 5,
    // listed in that order, the name of 2 is returned.
    for (int32_t id : Resolver().CompanyColorIDs()) {
        if (SameColour(worn->ToColor(), Resolver().GetCompanyColor(id))) {
            return Resolver().GetCompanyColorName(id);
        }
    }
    return {};
}

// A tile knows its identifier, so the name key is fetched directly, with no comparing of colours;
// it is kept for LocalizedKey().
void BindText_CompanyCreation_CompanyColorName::BindData() {
    auto* id = Application::UI::FindData<int32_t>(*this);
    key = id != nullptr ? Resolver().GetCompanyColorName(*id) : std::string();
}

void BindImageColor_CompanyCreation_CompanyColor::BindData() {
    auto* held = Application::UI::FindData<glm::vec4>(*this);
    colour = held != nullptr ? *held : glm::vec4(1.0f);
}

void BindText_CompanyCreation_TypedName::Awake() {
    BindTMPText::Awake();
    if (TextMesh()) {
        ShowAsTyped(*TextMesh());
    }
}
// The class itself subscribes to no change of the name field, so without this evaluation the page
// could show the text from before the last typing.
void BindText_CompanyCreation_TypedName::OnEnable() {
    BindTMPText::OnEnable();
    Evaluate();  // the page shows after the typing
}
void BindText_CompanyCreation_TypedName::BindData() {
    auto* found = Application::UI::FindData<CompanyCreation>(*this);
    wizard = found != nullptr ? Engine::Ref<CompanyCreation>(*found) : Engine::Ref<CompanyCreation>();
}
// Reads the field afresh at each evaluation; a missing wizard or a missing field gives an empty
// text.
std::string BindText_CompanyCreation_TypedName::LocalizedText() {
    return wizard && wizard->CompanyNameField ? wizard->CompanyNameField->GetText() : std::string();
}

void BindText_CompanyCustomizationManager_CompanyName::Awake() {
    BindTMPText::Awake();
    if (TextMesh()) {
        ShowAsTyped(*TextMesh());
    }
}
void BindText_CompanyCustomizationManager_CompanyName::Bindings() {
    BindTMPText::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
std::string BindText_CompanyCustomizationManager_CompanyName::LocalizedText() { return look != nullptr ? look->Customization().Name : ""; }

void BindImageColor_CompanyCustomizationManager_PrimaryColor::Bindings() {
    BindImageColor::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
glm::vec4 BindImageColor_CompanyCustomizationManager_PrimaryColor::Color() {
    return look != nullptr ? Colour(look->Customization().PrimaryColor) : glm::vec4(1.0f);
}

void BindImageColor_CompanyCustomizationManager_SecondaryColor::Bindings() {
    BindImageColor::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
glm::vec4 BindImageColor_CompanyCustomizationManager_SecondaryColor::Color() {
    return look != nullptr ? Colour(look->Customization().SecondaryColor) : glm::vec4(1.0f);
}

void BindMaterial_CompanyColors::Bindings() {
    BindMaterialColors::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) {
        look = manager;
        Evaluate();  // a model in the scene before the company is known takes its colours as soon as it is
    });
}
std::vector<std::pair<std::string, glm::vec4>> BindMaterial_CompanyColors::Colors() {
    if (look == nullptr) {
        return {};
    }
    const auto& company = look->Customization();
    // Once the company is known both slots are written, white standing in for an unset colour.
    // With a red main colour and no second one, "_PrimaryColor" gets the paint of red and
    // "_SecondaryColor" the paint of white.
    const SerializableColor white{1.0f, 1.0f, 1.0f, 1.0f};
    return {{"_PrimaryColor", PaintColour(company.PrimaryColor.value_or(white))},
            {"_SecondaryColor", PaintColour(company.SecondaryColor.value_or(white))}};
}

void BindImage_CompanyCustomizationManager_CompanyLogo::Bindings() {
    BindImage::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
std::optional<Engine::Sprite> BindImage_CompanyCustomizationManager_CompanyLogo::Sprite() {
    // A negative logo means none is chosen, and the image keeps its own picture. From 0 up the
    // catalogue's answer is returned as it is, so an identifier it does not know gives no sprite
    // and does not fall back.
    if (look != nullptr && look->Customization().Logo >= 0) {
        return Resolver().GetCompanyLogo(look->Customization().Logo);
    }
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

void BindImage_CompanyCreation_CompanyAvatar::Bindings() {
    BindImage::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
std::optional<Engine::Sprite> BindImage_CompanyCreation_CompanyAvatar::Sprite() {
    if (look != nullptr && look->Customization().Avatar >= 0) {
        const auto& company = look->Customization();
        // The tint is worked out from the present colours at each evaluation, so a change of
        // either colour needs a new evaluation to show.
        return TintedAvatar(company.Avatar, Colour(company.PrimaryColor), Colour(company.SecondaryColor));
    }
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

void BindImage_CompanyCustomizationManager_CompanyAvatar::Bindings() {
    BindImage::Bindings();
    BindExternal<CompanyCustomizationManager>([this](CompanyCustomizationManager* manager) { look = manager; });
}
std::optional<Engine::Sprite> BindImage_CompanyCustomizationManager_CompanyAvatar::Sprite() {
    if (look != nullptr) {
        // There is no test for a negative identifier here: the catalogue lookup decides, and an
        // empty answer falls through to the image's own picture.
        if (auto sprite = Resolver().GetCompanyAvatar(look->Customization().Avatar)) {
            return sprite;
        }
    }
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

// Tests one bit of a mask, so an option shown in several places still counts. If the founding bit
// were 4, a mask of 6 would pass (6 & 4 = 4) and a mask of 3 would not (3 & 4 = 0).
bool BindList_CompanyCreation_CompanyCreationSettings::Listed(const SettingsOptionSelector& selector) {
    return (static_cast<int32_t>(selector.VisibilityFlag) & static_cast<int32_t>(SettingsVisibilityFlag::CompanyCreation)) != 0;
}

void BindList_CompanyCreation_CompanyCreationSettings::Bindings() {
    BindList::Bindings();
    BindExternal<SettingsManager>([this](SettingsManager* published) {
        manager = published;
        // The settings may arrive after the list was first filled; evaluating here builds the rows
        // then, and a null manager empties them.
        Evaluate();
    });
}

std::vector<SettingsOptionSelector*> BindList_CompanyCreation_CompanyCreationSettings::List() {
    std::vector<SettingsOptionSelector*> listed;
    if (manager == nullptr) {
        return listed;
    }
    for (const auto& selector : manager->Options()) {
        if (Listed(*selector)) {
            // The manager keeps ownership; the list and its rows hold plain pointers, valid only
            // as long as the manager's options are.
            listed.push_back(selector.get());
        }
    }
    return listed;
}

const Engine::Template* BindList_CompanyCreation_CompanyCreationSettings::GetPrefab(SettingsOptionSelector* const& selector) {
    // The cast works on a pointer, so an option of another kind gives null and no exception. A
    // missing selector or an unset `sandboxOption` also leads to the default template.
    bool sandbox = selector != nullptr && dynamic_cast<const SandboxOption*>(&selector->Option()) != nullptr;
    return sandbox && sandboxOption != nullptr ? sandboxOption : DefaultPrefab();
}

void CompanyOptionRow::FindSelector(const Engine::Component& binding) {
    // Has to run before Bindings(), which passes `selector` on to BindAndEvaluate. It stays null
    // when the row has no option, and the row's bindings check for that.
    selector = Application::UI::FindData<SettingsOptionSelector>(binding);
}

void BindActive_CompanyCreation_OptionEnabled::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(selector);
}
bool BindActive_CompanyCreation_OptionEnabled::IsVisible() {
    // An option that is not an on/off one fails the cast and counts as not enabled, so the object
    // stays hidden.
    const auto* binary = selector != nullptr ? dynamic_cast<const IBinarySettingsOption*>(&selector->Option()) : nullptr;
    return binary != nullptr && binary->Enabled();
}

void BindSlider_CompanyCreation_GameExperienceSetting::Bindings() {
    BindSlider::Bindings();
    BindAndEvaluate(selector);
}
// The slider's position is the option's value index: 0 is the left end and 1 the right. SetValue
// turns it back into an index, so 1 becomes 1.0 and then 1 again.
float BindSlider_CompanyCreation_GameExperienceSetting::Value() {
    return selector != nullptr ? static_cast<float>(selector->ValueIndex()) : 0.0f;
}
void BindSlider_CompanyCreation_GameExperienceSetting::SetValue(float value) {
    if (selector != nullptr) {
        // The cast cuts towards zero, so 0.9 would become 0; the whole-number steps of the slider
        // keep such values from arising.
        selector->SetValue(static_cast<int32_t>(value));
    }
}

void BindText_CompanyCreation_OptionHint::Bindings() {
    BindTMPText::Bindings();
    BindAndEvaluate(selector);
}
std::string BindText_CompanyCreation_OptionHint::LocalizedText() { return selector != nullptr ? selector->Option().Hint() : ""; }

void BindButton_CompanyCreation_SelectionPopup::Start() {
    BindButton::Start();
    if (popup) {
        // Closes the popup whatever state the scene left it in, so it first appears on a click.
        popup->SetActive(false);
    }
}
void BindButton_CompanyCreation_SelectionPopup::OnClick() {
    if (popup) {
        popup->SetActive(true);
    }
}

void BindButton_CompanyCreation_SelectionPopup_Close::OnClick() {
    // The search goes upwards and stops at the first container. One placed between this button and
    // the popup's root would be hidden in its place, leaving the popup open. Hiding only
    // deactivates the object, so the opening button can show it again.
    if (auto container = Owner().GetComponentInParent<Orbin::Input::NavigationContainer>()) {
        container->Owner().SetActive(false);
    }
}

}  // namespace Taviq::Kelvor
