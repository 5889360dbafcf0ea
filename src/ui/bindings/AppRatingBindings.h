#pragma once

#include <optional>
#include <string>

#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "ui/widgets/SortedPrefabPopup.h"

namespace Taviq::Kelvor {

class AppRatingManager;

/// The invitation to rate the game, after every other popup has had its turn.
class BindPrioPrefab_AppRatingManager_CurrentPrompt final : public BindSortedPrefabPopup {
public:
    const Engine::Template* prefab = nullptr;
    [[nodiscard]] PopupOrchestrator::PopupPriority Priority() const override { return PopupOrchestrator::PopupPriority::LowPriority; }

protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<std::string> SortedKey() override;
    const Engine::Template* Prefab() override { return prefab; }
    void InitInstance(Engine::Object& copy) override;

private:
    AppRatingManager* ratings = nullptr;  // services outlive the screens
};

/// The prompt's message in the player's language; empty without a prompt.
class BindText_AppRatingPrompt_Message final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override { return text; }

private:
    std::string text;
};

/// Opens the store's review, then closes the prompt.
class BindButton_AppRatingPrompt_RateApp final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    AppRatingManager* ratings = nullptr;
};

/// Closes the prompt without rating.
class BindButton_AppRatingPrompt_Continue final : public Bindings::BindButton {
protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    AppRatingManager* ratings = nullptr;
};

}  // namespace Taviq::Kelvor
