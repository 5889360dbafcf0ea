#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "career/ExperienceManager.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class BusManager;
class CompanyManager;
class Environment;
class RevealManager;
class RouteManager;

/// The weekday, date and time the header shows, written as the language writes them: "Thursday, November 25, 2021 |
/// 4:35 PM" in English, "Donnerstag, 25. November 2021 | 16:35" in German.
[[nodiscard]] std::string DateTimeText(std::chrono::system_clock::time_point localTime, std::string_view locale);

/// The town's day and time: today's date with the clock of the time of day `timeOfDay` (0 to 1, midnight to
/// midnight) that the town is lit for, as `DateTimeText` writes it.
[[nodiscard]] std::string GameTimeText(std::chrono::system_clock::time_point localTime, float timeOfDay, std::string_view locale);

/// The company's money, grouped; "∞" for a sandbox company.
class BindText_CompanyManager_Money final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    CompanyManager* company = nullptr;  // services outlive the screens
};

class BindActive_CompanyManager_IsSandbox final : public Bindings::BindActive {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    CompanyManager* company = nullptr;
};

/// The active bus's own name.
class BindText_BusManager_ActiveBus_Name final : public Bindings::BindTMPText {
protected:
    void Awake() override;
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    BusManager* buses = nullptr;
};

/// The active route's name; empty for none or a hidden one.
class BindText_RouteManager_ActiveRoute_Name final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    RouteManager* routes = nullptr;
};

class BindText_RouteManager_ActiveRoute_Number final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    RouteManager* routes = nullptr;
};

/// The local date and time, rewritten every minute.
class BindText_CurrentDateTime final : public Bindings::BindTMPText {
public:
    void Update() override;

protected:
    void BindData() override {}
    std::string LocalizedText() override;

private:
    int64_t shownMinute = -1;
};

/// The name of the driver's experience track, "Driver XP", as a unit beside its figures.
class BindText_DriverManager_Experience final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    std::string LocalizedText() override;
};

/// The time in the town of the drive: its date and the clock of its light. Empty where no town is loaded.
class BindText_GameTime final : public Bindings::BindTMPText {
public:
    void Update() override;

protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    Engine::Ref<Environment> environment;
    float shownTimeOfDay = -1.0f;
    int64_t shownDay = -1;
};

/// The driver's or the management's level and progress, following every experience change.
class ExperienceBinding {
protected:
    [[nodiscard]] const ExperienceInfo* Driver() const;
    [[nodiscard]] const ExperienceInfo* Managment() const;
    ExperienceManager* experience = nullptr;  // a service that outlives the screens
};

class BindText_ExperienceManager_DriverInfo_Level final : public Bindings::BindTMPText, ExperienceBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;
};

class BindText_ExperienceManager_ManagmentInfo_Level final : public Bindings::BindTMPText, ExperienceBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;
};

class BindText_ExperienceManager_DriverInfo_LevelProgress final : public Bindings::BindTMPText, ExperienceBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;
};

class BindText_ExperienceManager_ManagmentInfo_LevelProgress final : public Bindings::BindTMPText, ExperienceBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;
};

/// Display only: a move by the player changes nothing.
class BindSlider_ExperienceManager_DriverInfo_LevelProgress final : public Bindings::BindProgressSlider, ExperienceBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    float Value() override;
    float MaxValue() override;
};

class BindSlider_ExperienceManager_ManagmentInfo_LevelProgress final : public Bindings::BindProgressSlider, ExperienceBinding {
protected:
    void BindData() override {}
    void Bindings() override;
    float Value() override;
    float MaxValue() override;
};

/// A panel of the driver's or the management's track: one copy of its template with the track in its data context.
/// With `useRevealSystem` the track is the reveal's displayed copy, which a reveal counts up, else the live one.
class BindPrefab_ExperienceManager_Info : public Bindings::BindPrefab<const IExperienceInfo*> {
public:
    bool useRevealSystem = false;

protected:
    explicit BindPrefab_ExperienceManager_Info(ExperienceTarget target) : target(target) {}
    void Bindings() override;
    const IExperienceInfo* Data() override;
    bool BindingUpdate() override;
    void InitInstance(Engine::Object& copy, const IExperienceInfo* const& data) override;

private:
    [[nodiscard]] Application::INotifyPropertyChanged* Live() const;
    [[nodiscard]] Application::INotifyPropertyChanged* Revealed() const;

    ExperienceTarget target;
    ExperienceManager* experience = nullptr;  // services outlive the screens
    RevealManager* reveals = nullptr;
};

class BindPrefab_ExperienceManager_DriverInfo final : public BindPrefab_ExperienceManager_Info {
public:
    BindPrefab_ExperienceManager_DriverInfo() : BindPrefab_ExperienceManager_Info(ExperienceTarget::Driver) {}
};

class BindPrefab_ExperienceManager_ManagmentInfo final : public BindPrefab_ExperienceManager_Info {
public:
    BindPrefab_ExperienceManager_ManagmentInfo() : BindPrefab_ExperienceManager_Info(ExperienceTarget::Managment) {}
};

// Any experience track in the data context: the driver's and the management's panels, a bus model's.

/// The experience track in the data context round `binding`, or none.
[[nodiscard]] const IExperienceInfo* ExperienceInfoIn(const Engine::Component& binding);

/// A widget of the experience track in its data context, following the track's changes while it is enabled.
template <class Base>
class ExperienceInfoBinding : public Base {
protected:
    void BindData() override { info = ExperienceInfoIn(*this); }
    void Bindings() override {
        Base::Bindings();
        this->BindAndEvaluate(dynamic_cast<Application::INotifyPropertyChanged*>(const_cast<IExperienceInfo*>(info)));
    }
    const IExperienceInfo* info = nullptr;  // held by the data context above, which outlives the widget
};

/// The track's level; with `withLabel` in the words of "ui_level_with_label" ("Level 3").
class BindText_ExperienceInfo_Level final : public ExperienceInfoBinding<Bindings::BindTMPTextLocalized> {
public:
    bool withLabel = false;

protected:
    std::string LocalizedKey() override { return "ui_level_with_label"; }
    std::string LocalizedText() override;
};

/// The experience within the level against what the level needs: "120 / 400".
class BindText_ExperienceInfo_LevelProgress final : public ExperienceInfoBinding<Bindings::BindTMPText> {
protected:
    std::string LocalizedText() override;
};

/// One figure of the track, grouped; empty without a track.
class BindText_ExperienceInfo : public ExperienceInfoBinding<Bindings::BindTMPText> {
public:
    enum class Figure { LevelXP, NextLevelXP, NextLevelTotalXP, TotalXP };
    [[nodiscard]] static int64_t FigureOf(const IExperienceInfo& info, Figure figure);

protected:
    explicit BindText_ExperienceInfo(Figure figure) : figure(figure) {}
    std::string LocalizedText() override;

private:
    Figure figure;
};

template <BindText_ExperienceInfo::Figure F>
class BindText_ExperienceInfoFigure final : public BindText_ExperienceInfo {
public:
    BindText_ExperienceInfoFigure() : BindText_ExperienceInfo(F) {}
};
using BindText_ExperienceInfo_LevelXP = BindText_ExperienceInfoFigure<BindText_ExperienceInfo::Figure::LevelXP>;
using BindText_ExperienceInfo_NextLevelXP = BindText_ExperienceInfoFigure<BindText_ExperienceInfo::Figure::NextLevelXP>;
using BindText_ExperienceInfo_NextLevelTotalXP = BindText_ExperienceInfoFigure<BindText_ExperienceInfo::Figure::NextLevelTotalXP>;
using BindText_ExperienceInfo_TotalXP = BindText_ExperienceInfoFigure<BindText_ExperienceInfo::Figure::TotalXP>;

/// Display only: a move by the player changes nothing.
class BindSlider_ExperienceInfo_LevelProgress final : public ExperienceInfoBinding<Bindings::BindProgressSlider> {
protected:
    float Value() override;
    float MaxValue() override;
};

}  // namespace Taviq::Kelvor
