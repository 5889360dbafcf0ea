#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Taviq::Kelvor {

class BusManager;
class CompanyManager;
class ExperienceInfo;
class ExperienceManager;
class RouteManager;

/// The weekday, date and time the header shows, in the language's words: "Thursday, 25.11.2021 | 16:35".
[[nodiscard]] std::string DateTimeText(std::chrono::system_clock::time_point localTime, std::string_view locale);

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

// Any experience track in the data context: a bus model's, a district's.

/// What the generic experience widgets read of the track in their data context.
struct ExperienceFigures {
    int32_t level = 0;
    int64_t levelXP = 0, nextLevelXP = 0;
    /// The figures of the `ExperienceInfo` in the data context round `binding`, none without one.
    [[nodiscard]] static std::optional<ExperienceFigures> In(const Engine::Component& binding);
};

/// The track's level; with `withLabel` in the words of "ui_level_with_label" ("Level 3").
class BindText_ExperienceInfo_Level final : public Bindings::BindTMPTextLocalized {
public:
    bool withLabel = false;

protected:
    void BindData() override;
    std::string LocalizedKey() override { return "ui_level_with_label"; }
    std::string LocalizedText() override;

private:
    std::optional<ExperienceFigures> info;
};

/// The experience within the level against what the level needs: "120 / 400".
class BindText_ExperienceInfo_LevelProgress final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<ExperienceFigures> info;
};

/// Display only: a move by the player changes nothing.
class BindSlider_ExperienceInfo_LevelProgress final : public Bindings::BindProgressSlider {
protected:
    void BindData() override;
    float Value() override;
    float MaxValue() override;

private:
    std::optional<ExperienceFigures> info;
};

}  // namespace Taviq::Kelvor
