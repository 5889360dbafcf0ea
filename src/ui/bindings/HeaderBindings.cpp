/*
 * Supplies screen widgets with the company's money, the active bus and route, the date and clock,
 * and the driver's and management's experience. The bindings that show a manager's state keep a
 * raw pointer, stored by the callback that Bindings() hands to BindExternal, and read through it
 * when their text or value is asked for; a null pointer gives a placeholder or an empty text. The
 * two clock texts poll in Update() instead and evaluate again only when their remembered time
 * differs. The experience prefab chooses a live or a reveal record and puts it into its copy's
 * data context, where ExperienceInfoIn finds it by its interface type.
 */
#include "ui/bindings/HeaderBindings.h"

#include <algorithm>
#include <cmath>

#include "app/common/MoneyText.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/RevealManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Text.h"
#include "framework/binding/DataContext.h"
#include "roadnet/Environment.h"
#include "routes/RouteManager.h"
#include "ui/bindings/CompanyLook.h"
#include "ui/bindings/FleetBindings.h"

namespace Taviq::Kelvor {
namespace {

// Formats with no decimals in the selected language's grouping, so 12500 reads "12,500" in
// English. The number passes through a double, which is exact for whole numbers up to 2^53.
std::string Grouped(int64_t value) {
    return Engine::TextFormat::Number(static_cast<double>(value), 0, Engine::Localization::SelectedLocale());
}

// Null is accepted so that callers can pass Driver() or Managment() unchecked.
std::string Progress(const ExperienceInfo* info) {
    return info == nullptr ? "0 / 0" : Grouped(info->LevelXP()) + " / " + Grouped(info->NextLevelXP());
}

}  // namespace

// The time is cut to the minute once and both halves are made from that value, so date and clock
// cannot come from different moments.
std::string DateTimeText(std::chrono::system_clock::time_point localTime, std::string_view locale) {
    const auto minute = std::chrono::floor<std::chrono::minutes>(localTime);
    return Engine::TextFormat::Date(minute, 'F', locale) + " | " + Engine::TextFormat::Date(minute, 't', locale);
}

// Joins the real calendar day to the game's clock. `timeOfDay` is a fraction of a day: 0.5 * 1440
// gives minute 720, which is 12:00.
std::string GameTimeText(std::chrono::system_clock::time_point localTime, float timeOfDay, std::string_view locale) {
    constexpr int kMinutesADay = 24 * 60;
    // Rounding can reach a full day: 0.9999 * 1440 is 1439.856, which rounds to 1440. Without the
    // clamp that would show 00:00 on the next date; with it the text stays at 23:59. A negative
    // fraction ends at 00:00.
    const int minute = std::clamp(static_cast<int>(std::lround(timeOfDay * kMinutesADay)), 0, kMinutesADay - 1);
    return DateTimeText(std::chrono::floor<std::chrono::days>(localTime) + std::chrono::minutes(minute), locale);
}

void BindText_CompanyManager_Money::Bindings() {
    BindTMPText::Bindings();
    BindExternal<CompanyManager>([this](CompanyManager* manager) { company = manager; });
}
std::string BindText_CompanyManager_Money::LocalizedText() {
    if (company == nullptr) {
        return "0";
    }
    // A sandbox company shows the infinity sign in place of its balance.
    return company->IsSandbox() ? "\u221E" : MoneyText(static_cast<double>(company->Money()));
}

void BindActive_CompanyManager_IsSandbox::Bindings() {
    BindActive::Bindings();
    BindExternal<CompanyManager>([this](CompanyManager* manager) { company = manager; });
}
bool BindActive_CompanyManager_IsSandbox::IsVisible() { return company != nullptr && company->IsSandbox(); }

void BindText_BusManager_ActiveBus_Name::Awake() {
    BindTMPText::Awake();
    // The text component may be absent, so it is tested before it is dereferenced.
    if (TextMesh()) {
        ShowAsTyped(*TextMesh());
    }
}
void BindText_BusManager_ActiveBus_Name::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}
std::string BindText_BusManager_ActiveBus_Name::LocalizedText() {
    // As the garage names it: the model's name until the player gives the bus one of its own.
    return buses != nullptr ? BindText_FleetBus::TextFor(buses->ActiveBus(), BindText_FleetBus::Field::Name) : "";
}

void BindText_RouteManager_ActiveRoute_Name::Bindings() {
    BindTMPText::Bindings();
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}
std::string BindText_RouteManager_ActiveRoute_Name::LocalizedText() {
    // A missing manager and a missing route both end as nullopt, so the one test below covers the
    // two cases with an empty text.
    auto route = routes != nullptr ? routes->ActiveRouteExcludeHidden() : std::nullopt;
    if (!route) {
        return {};
    }
    return route->RouteName();
}

void BindText_RouteManager_ActiveRoute_Number::Bindings() {
    BindTMPText::Bindings();
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}
std::string BindText_RouteManager_ActiveRoute_Number::LocalizedText() {
    auto route = routes != nullptr ? routes->ActiveRouteExcludeHidden() : std::nullopt;
    return route ? route->RouteNumber : std::string();
}

// A translated caption only; no experience record is read here.
std::string BindText_DriverManager_Experience::LocalizedText() { return Engine::Localization::Get("ui_driver_experience"); }

// Runs the text again once a minute instead of at each update. Testing for a difference, not for a
// later minute, also catches a clock that is set back.
void BindText_CurrentDateTime::Update() {
    const int64_t minute = std::chrono::floor<std::chrono::minutes>(Engine::Time::LocalNow()).time_since_epoch().count();
    if (minute != shownMinute) {
        shownMinute = minute;
        Evaluate();
    }
}
std::string BindText_CurrentDateTime::LocalizedText() {
    return DateTimeText(Engine::Time::LocalNow(), Engine::Localization::SelectedLocale());
}

void BindText_GameTime::BindData() {
    environment = Engine::World::Current().FindComponent<Environment>(true);
    // Forgets the last time shown, so that the next Update() evaluates for the newly found
    // environment even if its clock stands where the former one did.
    shownTimeOfDay = -1.0f;
}
void BindText_GameTime::Update() {
    // Without an environment the time equals the -1 set in BindData(), so only a change of day
    // triggers an evaluation, and the text is then empty.
    const float timeOfDay = environment ? environment->TimeOfDay() : -1.0f;
    const int64_t day = std::chrono::floor<std::chrono::days>(Engine::Time::LocalNow()).time_since_epoch().count();
    // The day is compared as well because the date comes from the real clock: at midnight it must
    // change even while the game's time stands still.
    if (timeOfDay != shownTimeOfDay || day != shownDay) {
        shownTimeOfDay = timeOfDay;
        shownDay = day;
        Evaluate();
    }
}
std::string BindText_GameTime::LocalizedText() {
    return environment ? GameTimeText(Engine::Time::LocalNow(), environment->TimeOfDay(), Engine::Localization::SelectedLocale())
                       : std::string();
}

// Points at the manager's own record, not at a copy, and is null only while there is no manager.
const ExperienceInfo* ExperienceBinding::Driver() const { return experience != nullptr ? &experience->DriverInfo() : nullptr; }
const ExperienceInfo* ExperienceBinding::Managment() const { return experience != nullptr ? &experience->ManagmentInfo() : nullptr; }

void BindText_ExperienceManager_DriverInfo_Level::Bindings() {
    BindTMPText::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
void BindText_ExperienceManager_ManagmentInfo_Level::Bindings() {
    BindTMPText::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
void BindText_ExperienceManager_DriverInfo_LevelProgress::Bindings() {
    BindTMPText::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
void BindText_ExperienceManager_ManagmentInfo_LevelProgress::Bindings() {
    BindTMPText::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
void BindSlider_ExperienceManager_DriverInfo_LevelProgress::Bindings() {
    BindProgressSlider::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}
void BindSlider_ExperienceManager_ManagmentInfo_LevelProgress::Bindings() {
    BindProgressSlider::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}

std::string BindText_ExperienceManager_DriverInfo_Level::LocalizedText() { return Driver() ? Grouped(Driver()->Level()) : "0"; }
std::string BindText_ExperienceManager_ManagmentInfo_Level::LocalizedText() { return Managment() ? Grouped(Managment()->Level()) : "0"; }
std::string BindText_ExperienceManager_DriverInfo_LevelProgress::LocalizedText() { return Progress(Driver()); }
std::string BindText_ExperienceManager_ManagmentInfo_LevelProgress::LocalizedText() { return Progress(Managment()); }

float BindSlider_ExperienceManager_DriverInfo_LevelProgress::Value() { return Driver() ? static_cast<float>(Driver()->LevelXP()) : 0.0f; }
// Falls back to 1 without a manager or when the next level needs no experience, so the slider's
// range is never zero. With 150 of 600 points the slider gets value 150 and maximum 600, a quarter
// full.
float BindSlider_ExperienceManager_DriverInfo_LevelProgress::MaxValue() {
    return Driver() && Driver()->NextLevelXP() > 0 ? static_cast<float>(Driver()->NextLevelXP()) : 1.0f;
}
float BindSlider_ExperienceManager_ManagmentInfo_LevelProgress::Value() {
    return Managment() ? static_cast<float>(Managment()->LevelXP()) : 0.0f;
}
float BindSlider_ExperienceManager_ManagmentInfo_LevelProgress::MaxValue() {
    return Managment() && Managment()->NextLevelXP() > 0 ? static_cast<float>(Managment()->NextLevelXP()) : 1.0f;
}

void BindPrefab_ExperienceManager_Info::Bindings() {
    BindPrefab::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
    BindExternal<RevealManager>([this](RevealManager* manager) { reveals = manager; });
    // Live() and Revealed() read the pointers stored by the callbacks above and return null
    // without them, so these calls must come last. Both records are bound, whichever of them
    // `useRevealSystem` selects.
    BindAndEvaluate(Live());
    BindAndEvaluate(Revealed());
}

Application::INotifyPropertyChanged* BindPrefab_ExperienceManager_Info::Live() const {
    if (experience == nullptr) {
        return nullptr;
    }
    // The cast is needed because the manager gives out its record as const, while binding takes a
    // non-const notifier.
    return const_cast<ExperienceInfo*>(target == ExperienceTarget::Driver ? &experience->DriverInfo() : &experience->ManagmentInfo());
}

Application::INotifyPropertyChanged* BindPrefab_ExperienceManager_Info::Revealed() const {
    if (reveals == nullptr) {
        return nullptr;
    }
    return target == ExperienceTarget::Driver ? &reveals->DriverInfo() : &reveals->ManagmentInfo();
}

// With `useRevealSystem` set, a missing reveal manager gives null and does not fall back to the
// live record. `target` then chooses between driver and management in either source.
const IExperienceInfo* BindPrefab_ExperienceManager_Info::Data() {
    if (useRevealSystem) {
        if (reveals == nullptr) {
            return nullptr;
        }
        return target == ExperienceTarget::Driver ? &reveals->DriverInfo() : &reveals->ManagmentInfo();
    }
    if (experience == nullptr) {
        return nullptr;
    }
    return target == ExperienceTarget::Driver ? &experience->DriverInfo() : &experience->ManagmentInfo();
}

bool BindPrefab_ExperienceManager_Info::BindingUpdate() {
    // Taken before the base class updates, since that step may replace the copy. The pointer is
    // only compared afterwards, never dereferenced.
    const Engine::Object* before = Instance();
    bool changed = BindPrefab::BindingUpdate();
    // A loaded profile refills the very records in place, which tells their widgets nothing: they read them again.
    if (Engine::Object* kept = Instance(); kept != nullptr && kept == before) {
        Bindings::BindBase::ForceUpdate(*kept);
    }
    // The base class's answer is passed on unchanged: a forced refresh of a kept copy does not
    // count as a change.
    return changed;
}

// `data` is dereferenced unchecked, so it must not be null here. The context is given the record
// as IExperienceInfo, the type ExperienceInfoIn searches for; the cast only removes the const that
// AssignReference does not take.
void BindPrefab_ExperienceManager_Info::InitInstance(Engine::Object& copy, const IExperienceInfo* const& data) {
    Application::UI::DataContext::AssignReference(copy, const_cast<IExperienceInfo&>(*data));
}

// The search starts at the binding's owner. Null means that no context with such a record was
// found, which the texts and the slider below allow for.
const IExperienceInfo* ExperienceInfoIn(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<IExperienceInfo>(binding.Owner());
    return context ? context->Value().As<IExperienceInfo>() : nullptr;
}

std::string BindText_ExperienceInfo_Level::LocalizedText() {
    const std::string level = info != nullptr ? Grouped(info->Level()) : "0";
    // The number is grouped before it goes into the translated sentence as its argument, so a
    // labelled and a plain level look alike. Without a record both use "0".
    return withLabel ? Engine::Localization::Get(LocalizedKey(), {level}) : level;
}

std::string BindText_ExperienceInfo_LevelProgress::LocalizedText() {
    return info != nullptr ? Grouped(info->LevelXP()) + " / " + Grouped(info->NextLevelXP()) : "0 / 0";
}

int64_t BindText_ExperienceInfo::FigureOf(const IExperienceInfo& record, Figure figure) {
    switch (figure) {
        case Figure::LevelXP:
            return record.LevelXP();
        case Figure::NextLevelXP:
            return record.NextLevelXP();
        case Figure::NextLevelTotalXP:
            return record.NextLevelTotalXP();
        case Figure::TotalXP:
            return record.TotalXP();
    }
    // Reached only by a value that has no case above. The switch has no default, which lets
    // compilers warn when an enumerator is left out.
    return 0;
}

// Empty without a record, unlike the level texts, which show "0".
std::string BindText_ExperienceInfo::LocalizedText() { return info != nullptr ? Grouped(FigureOf(*info, figure)) : std::string(); }

float BindSlider_ExperienceInfo_LevelProgress::Value() { return info != nullptr ? static_cast<float>(info->LevelXP()) : 0.0f; }
// Keeps the maximum above zero, as the manager-backed sliders do: without a record the slider gets
// value 0 of 1.
float BindSlider_ExperienceInfo_LevelProgress::MaxValue() {
    return info != nullptr && info->NextLevelXP() > 0 ? static_cast<float>(info->NextLevelXP()) : 1.0f;
}

}  // namespace Taviq::Kelvor
