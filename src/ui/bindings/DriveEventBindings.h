#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "drive/DriveEvent.h"
#include "drive/DriveNotificationManager.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "engine/assets/Template.h"
#include "engine/ui/Sprite.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class InputMethodManager;

/// The enumerator's name as the text keys spell it.
[[nodiscard]] std::string NameOf(DriveEvent driveEvent);
/// A satisfaction amount for players: rounded half to even, "+" before 0 and more.
[[nodiscard]] std::string SignedAmount(float value);

/// The drive's notice column: a running drive event, a ticket request or another notice, each with its template.
class BindObservableList_DriveNotifications final : public Bindings::BindObservableList<DriveNotificationManager::Notice> {
public:
    const Engine::Template* driveEventTemplate = nullptr;
    const Engine::Template* ticketRequestTemplate = nullptr;

protected:
    void Bindings() override;
    Core::Containers::IReadOnlyObservableList<DriveNotificationManager::Notice>* ObservableList() override;
    const Engine::Template* GetPrefab(const DriveNotificationManager::Notice& item) override;
    void InitInstance(Engine::Object& instance, const DriveNotificationManager::Notice& item) override;

private:
    DriveNotificationManager* manager = nullptr;  // a service that outlives the screens
};

/// The recent changes of the passengers' satisfaction, each with its reason.
class BindObservableList_SatisfactionChange final : public Bindings::BindObservableList<std::shared_ptr<SatisfactionChange>> {
protected:
    void Bindings() override;
    Core::Containers::IReadOnlyObservableList<std::shared_ptr<SatisfactionChange>>* ObservableList() override;

private:
    DrivingSatisfactionGameplay* satisfaction = nullptr;
};

/// The drive event's interact button, while the event can be acted on.
class BindActive_DriveEventInstance_InteractButton final : public Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override { return instance != nullptr && instance->Interactable(); }

private:
    DriveEventInstance* instance = nullptr;  // the entry's own data
};

class BindText_DriveEventInstance_Title final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    std::string LocalizedKey() override;

private:
    DriveEventInstance* instance = nullptr;
};

/// What the event asks for while it runs, worded for the input in hand, and how it ended once it has.
class BindText_DriveEventInstance_Description final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    void Bindings() override;
    std::string LocalizedKey() override;
    std::string LocalizedText() override;

private:
    DriveEventInstance* instance = nullptr;
    InputMethodManager* inputMethods = nullptr;  // a service that outlives the screens
};

/// Which way a satisfaction change went: better, neutral (or a drive event that succeeded at a cost) or worse.
enum class ChangeMood { Positive, Neutral, Negative };
[[nodiscard]] ChangeMood MoodOf(const SatisfactionChange* change);

class BindImage_SatisfactionChange_PositiveNegative final : public Bindings::BindImage {
public:
    Engine::Sprite spritePositive;
    Engine::Sprite spriteNeutral;
    Engine::Sprite spriteNegative;

protected:
    void BindData() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    SatisfactionChange* change = nullptr;
};

class BindMultiImageColor_SatisfactionChange_Icon final : public Bindings::BindMultiImageColor {
public:
    glm::vec4 colorPositive{0.24f, 0.84f, 0.55f, 1.0f};
    glm::vec4 colorNeutral{0.66f, 0.71f, 0.80f, 1.0f};
    glm::vec4 colorNegative{1.0f, 0.36f, 0.36f, 1.0f};

protected:
    void BindData() override;
    glm::vec4 Color() override;

private:
    SatisfactionChange* change = nullptr;
};

/// "+3 for stopping right at the stop": the reason of a change with its amount and the event's title.
class BindText_SatisfactionChange_Text final : public Bindings::BindTMPTextLocalized {
public:
    /// The key for a change; "DrivingNotification_NotSet" for none.
    [[nodiscard]] static std::string KeyFor(const SatisfactionChange* change);

protected:
    void BindData() override;
    std::string LocalizedKey() override { return KeyFor(change); }
    std::string LocalizedText() override;

private:
    SatisfactionChange* change = nullptr;
};

}  // namespace Taviq::Kelvor
