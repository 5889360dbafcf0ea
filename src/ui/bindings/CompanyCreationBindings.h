#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class CompanyCreation;
class CompanyCustomizationManager;
class SettingsManager;
class SettingsOptionSelector;
struct CompanyCustomization;
class StateCompanyCreation;

/// The state of the wizard from the data context, for the wizard's buttons.
class CompanyCreationButton : public Bindings::BindButton {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] StateCompanyCreation* State() const { return state.Get(); }

private:
    Engine::Ref<StateCompanyCreation> state;
};

class BindButton_CompanyCreation_NextStep final : public CompanyCreationButton {
protected:
    void OnClick() override;
};

class BindButton_CompanyCreation_PreviousStep final : public CompanyCreationButton {
protected:
    void OnClick() override;
};

class BindButton_CreateAndLoadCompany final : public CompanyCreationButton {
protected:
    void OnClick() override;
};

class BindButton_CancelCreateCompany final : public CompanyCreationButton {
protected:
    void OnClick() override;
};

/// Steps the portrait `increment` places on; -1 makes a "previous" button.
class BindButton_CompanyCreation_CompanyAvatar_Next final : public CompanyCreationButton {
public:
    int32_t increment = 1;

protected:
    void OnClick() override;
};

/// The company's present look, following every change of it.
class CompanyLookBinding {
protected:
    [[nodiscard]] CompanyCustomizationManager* Look() const { return look; }
    CompanyCustomizationManager* look = nullptr;  // a service that outlives the screens
};

/// A catalogue tile: its identifier comes from the tile's data context. Its "Chosen" child shows while the tile's
/// pick is the company's present one, so that the choice stays marked when the focus moves on.
class CompanyCatalogueButton : public CompanyCreationButton, protected CompanyLookBinding {
protected:
    void BindData() override;
    void Bindings() override;
    bool BindingUpdate() override;
    [[nodiscard]] virtual bool IsChosen(const CompanyCustomization& company) const = 0;
    int32_t id = -1;
};

class BindButton_StateCompanyCreation_SetLogo final : public CompanyCatalogueButton {
protected:
    void OnClick() override;
    [[nodiscard]] bool IsChosen(const CompanyCustomization& company) const override;
};

class BindButton_StateCompanyCreation_SetPrimaryColor final : public CompanyCatalogueButton {
protected:
    void OnClick() override;
    [[nodiscard]] bool IsChosen(const CompanyCustomization& company) const override;
};

class BindButton_StateCompanyCreation_SetSecondaryColor final : public CompanyCatalogueButton {
protected:
    void OnClick() override;
    [[nodiscard]] bool IsChosen(const CompanyCustomization& company) const override;
};

/// One tile per portrait, logo or colour of the catalogues, in catalogue order; each tile holds its identifier and
/// its picture or colour.
class BindList_CompanyAvatars final : public Bindings::BindList<int32_t> {
protected:
    std::vector<int32_t> List() override;
    void InitInstance(Engine::Object& instance, const int32_t& id) override;
};

class BindList_CompanyLogos final : public Bindings::BindList<int32_t> {
protected:
    std::vector<int32_t> List() override;
    void InitInstance(Engine::Object& instance, const int32_t& id) override;
};

class BindList_CompanyColors final : public Bindings::BindList<int32_t> {
protected:
    std::vector<int32_t> List() override;
    void InitInstance(Engine::Object& instance, const int32_t& id) override;
};

/// The picture a tile holds.
class BindImage_FromDataContext final : public Bindings::BindImage {
protected:
    void BindData() override;
    std::optional<Engine::Sprite> Sprite() override { return sprite; }

private:
    std::optional<Engine::Sprite> sprite;
};

/// The name of the company's main or second colour, in the player's language; empty while it is none of the
/// catalogue's.
class BindText_CompanyCustomization_ColorName final : public Bindings::BindTMPTextLocalized, protected CompanyLookBinding {
public:
    bool secondary = false;

protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedKey() override;
};

/// The name of the colour a tile holds, in the player's language.
class BindText_CompanyCreation_CompanyColorName final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    std::string LocalizedKey() override { return key; }

private:
    std::string key;
};

/// The colour a tile holds.
class BindImageColor_CompanyCreation_CompanyColor final : public Bindings::BindImageColor {
protected:
    void BindData() override;
    glm::vec4 Color() override { return colour; }

private:
    glm::vec4 colour{1.0f};
};

/// The name as it stands in the wizard's name field, for the page that sums the company up before it is founded.
class BindText_CompanyCreation_TypedName final : public Bindings::BindTMPText {
protected:
    void Awake() override;
    void OnEnable() override;
    void BindData() override;
    std::string LocalizedText() override;

private:
    Engine::Ref<CompanyCreation> wizard;
};

class BindText_CompanyCustomizationManager_CompanyName final : public Bindings::BindTMPText, CompanyLookBinding {
protected:
    void Awake() override;
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;
};

class BindImageColor_CompanyCustomizationManager_PrimaryColor final : public Bindings::BindImageColor, CompanyLookBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    glm::vec4 Color() override;
};

class BindImageColor_CompanyCustomizationManager_SecondaryColor final : public Bindings::BindImageColor, CompanyLookBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    glm::vec4 Color() override;
};

/// The company's logo; hidden for an unknown one.
class BindImage_CompanyCustomizationManager_CompanyLogo final : public Bindings::BindImage, CompanyLookBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;
};

/// The company's portrait in its two colours; the image's own picture while there is none.
class BindImage_CompanyCreation_CompanyAvatar final : public Bindings::BindImage, CompanyLookBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;
};

/// The company's portrait as the catalogue draws it, untinted; the image's own picture while the catalogue has none.
class BindImage_CompanyCustomizationManager_CompanyAvatar final : public Bindings::BindImage, CompanyLookBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;
};

/// The company's two colours on the renderer of its object, as paint: its painted slots take them ("_PrimaryColor",
/// "_SecondaryColor"), its glass, tyres and lamps keep their own. Nothing is written while the company is unknown.
class BindMaterial_CompanyColors final : public Bindings::BindMaterialColors, CompanyLookBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::vector<std::pair<std::string, glm::vec4>> Colors() override;
};

/// Opens a selection popup (`popup`, hidden when the button starts).
class BindButton_CompanyCreation_SelectionPopup final : public Bindings::BindButton {
public:
    Engine::Ref<Engine::Object> popup;

protected:
    void BindData() override {}
    void Start() override;
    void OnClick() override;
};

/// Closes the selection popup it stands in: the nearest navigation root above it.
class BindButton_CompanyCreation_SelectionPopup_Close final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void OnClick() override;
};

/// The options a company is founded with, in the settings' order: one row each, the sandbox switch on its own
/// row template.
class BindList_CompanyCreation_CompanyCreationSettings final : public Bindings::BindList<SettingsOptionSelector*> {
public:
    const Engine::Template* sandboxOption = nullptr;

    /// Whether `selector` is one of the options chosen at founding.
    [[nodiscard]] static bool Listed(const SettingsOptionSelector& selector);

protected:
    void Bindings() override;
    std::vector<SettingsOptionSelector*> List() override;
    const Engine::Template* GetPrefab(SettingsOptionSelector* const& selector) override;

private:
    SettingsManager* manager = nullptr;  // a service that outlives the screens
};

/// The option of the row from its data context, followed while the row is shown.
class CompanyOptionRow {
protected:
    void FindSelector(const Engine::Component& binding);
    SettingsOptionSelector* selector = nullptr;
};

/// Shown while the row's option is an on/off one that is on.
class BindActive_CompanyCreation_OptionEnabled final : public Bindings::BindActive, CompanyOptionRow {
protected:
    void BindData() override { FindSelector(*this); }
    void Bindings() override;
    bool IsVisible() override;
};

/// The row's option as a slider from 0 to 1; the player's move sets the value it lands on, cut to a whole one. The
/// slider steps between off and on: a continuous one moved by a key went a tenth of the way, which the cut took
/// back to off, so keys, the pad and a tap short of the track's far end could never turn the option on.
class BindSlider_CompanyCreation_GameExperienceSetting final : public Bindings::BindSlider, CompanyOptionRow {
protected:
    void BindData() override { FindSelector(*this); }
    void Bindings() override;
    float Value() override;
    void SetValue(float value) override;
    float MinValue() override { return 0.0f; }
    float MaxValue() override { return 1.0f; }
    bool WholeNumbers() override { return true; }
};

/// What the row's option does, in the player's language.
class BindText_CompanyCreation_OptionHint final : public Bindings::BindTMPText, CompanyOptionRow {
protected:
    void BindData() override { FindSelector(*this); }
    void Bindings() override;
    std::string LocalizedText() override;
};

}  // namespace Taviq::Kelvor
