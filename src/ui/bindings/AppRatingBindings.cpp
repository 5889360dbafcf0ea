/*
 * Connects the rating prompt to AppRatingManager: its current prompt decides whether there is
 * something to show, and the two buttons hand their clicks back to it. The prompt record becomes
 * the data context of the popup's object, where the message binding looks it up.
 */
#include "ui/bindings/AppRatingBindings.h"

#include "engine/text/Localization.h"
#include "framework/binding/DataContext.h"
#include "services/AppRatingManager.h"

namespace Taviq::Kelvor {

using Application::UI::DataContext;

void BindPrioPrefab_AppRatingManager_CurrentPrompt::Bindings() {
    BindSortedPrefabPopup::Bindings();
    BindExternal<AppRatingManager>([this](AppRatingManager* manager) { ratings = manager; });
}

std::optional<std::string> BindPrioPrefab_AppRatingManager_CurrentPrompt::SortedKey() {
    // No key is given until the manager is bound and holds a prompt; after that the prompt's guid
    // tells one prompt from another.
    if (ratings == nullptr || ratings->CurrentPrompt() == nullptr) {
        return std::nullopt;
    }
    return ratings->CurrentPrompt()->guid.ToString();
}

void BindPrioPrefab_AppRatingManager_CurrentPrompt::InitInstance(Engine::Object& copy) {
    // Dereferences the manager and its prompt unchecked, so it may run only while SortedKey gives
    // a key.
    DataContext::AssignData(copy, Engine::DataValue::Copy(*ratings->CurrentPrompt()));
}

void BindText_AppRatingPrompt_Message::BindData() {
    auto context = DataContext::FindDataContext<AppRatingPrompt>(Owner());
    const auto* prompt = context ? context->Value().As<AppRatingPrompt>() : nullptr;
    // Message is a key of the string tables, not the text to display.
    text = prompt != nullptr ? Engine::Localization::Get(prompt->Message) : std::string();
}

void BindButton_AppRatingPrompt_RateApp::Bindings() {
    BindButton::Bindings();
    BindExternal<AppRatingManager>([this](AppRatingManager* manager) { ratings = manager; });
}

void BindButton_AppRatingPrompt_RateApp::OnClick() {
    if (ratings != nullptr) {
        ratings->DoAppRating();
    }
}

void BindButton_AppRatingPrompt_Continue::Bindings() {
    BindButton::Bindings();
    BindExternal<AppRatingManager>([this](AppRatingManager* manager) { ratings = manager; });
}

void BindButton_AppRatingPrompt_Continue::OnClick() {
    if (ratings != nullptr) {
        ratings->ClosePopup();
    }
}

}  // namespace Taviq::Kelvor
