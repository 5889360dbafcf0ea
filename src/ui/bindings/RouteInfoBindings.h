#pragma once

#include <optional>
#include <string>

#include "career/ExperienceManager.h"
#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "ui/bindings/RouteSelectionBindings.h"

namespace Taviq::Kelvor {

class RatingGameplay;

/// One entry per district, in district order; each entry gets its `District`.
class BindList_RouteManager_Districs final : public Taviq::Bindings::BindList<District> {
protected:
    void BindData() override;
    [[nodiscard]] std::vector<District> List() override;

private:
    RouteSelectionSources sources;
};

/// The entry district's routes that are not hidden, in catalogue order; each entry gets its `Route`.
class BindList_RouteManager_Routes final : public Taviq::Bindings::BindList<Route> {
protected:
    void BindData() override;
    [[nodiscard]] std::vector<Route> List() override;

private:
    RouteSelectionSources sources;
};

class BindText_District_Level final : public Taviq::Bindings::BindTMPText {
public:
    std::string textKey;  ///< with a key, the level in its words: "ui_level_with_label" gives "Level 3"

protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

class BindText_District_Name final : public Taviq::Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedKey() override;

private:
    RouteSelectionSources sources;
};

class BindActive_Route_IsPurchased final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

class BindActive_Route_IsUnlocked final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

class BindActive_Route_IsActiveRoute final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// Visible while the entry route is the selected one.
class BindActive_Route_IsSelected final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// The route's price with group separators; empty without a route.
class BindText_Route_PurchasePrice final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

class BindTMPText_Route_RouteName final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// Owned routes against the company's route slots: "2 / 3".
class BindText_RouteManager_RouteCount final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// Buses on the entry route against its bus slots: "1/2"; "---" for a route the company does not own.
class BindText_RouteManager_AssignedBusses final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// How many buses run the entry route: "2"; "0" without a route.
class BindText_Route_AssignedBusCount final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// How many buses the entry route takes: "3"; "0" without a route.
class BindText_Route_AssignedBusLimit final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override { sources.FetchEntry(*this, false, true); }
    [[nodiscard]] std::string LocalizedText() override {
        return std::to_string(sources.route ? sources.route->MaxNumberOfAssignedBussesValue() : 0);
    }

private:
    RouteSelectionSources sources;
};

/// The "new" mark of a route that has been unlocked and not yet looked at.
class BindActive_Route_IsMarked final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// Visible while at least one bus of the fleet serves the entry route.
class BindActive_Route_HasAssignedBusses final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    [[nodiscard]] bool IsVisible() override;

private:
    RouteSelectionSources sources;
};

/// The management experience that each shift of a bus on the entry route earns: the rating's scale times the
/// route's best rank, 0 for a route never rated.
class BindText_Route_XPPerShift final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
    RatingGameplay* rating = nullptr;  // a service that outlives the screens
};

/// How many buses of the fleet serve a route, over all routes.
class BindText_RouteManager_TotalAssignedBusses final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// As many of its targets as the entry route's best rank: one star for a D, five for an S, none for a route
/// never rated.
class BindActives_Route_Rating final : public Taviq::Bindings::BindActives {
protected:
    void BindData() override;
    [[nodiscard]] int VisibleCount() override;

private:
    RouteSelectionSources sources;
};

/// "Stars at best: 4" for the entry route; empty without a route or the tracker.
class BindText_RouteManager_Rating final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// The name of the route being driven or about to be: the active route, hidden or not (the first drive's route is
/// hidden once driven).
class BindText_RouteManager_CurrentRouteName final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    [[nodiscard]] std::string LocalizedText() override;

private:
    RouteSelectionSources sources;
};

/// The entry district's way to its next level; the player cannot move it.
class BindSlider_District_XP final : public Taviq::Bindings::BindSlider {
protected:
    void BindData() override;
    [[nodiscard]] float Value() override;
    void SetValue(float) override { Evaluate(); }
    [[nodiscard]] float MinValue() override { return 0.0f; }
    [[nodiscard]] float MaxValue() override;

private:
    [[nodiscard]] std::optional<ExperienceInfo> Info() const;

    RouteSelectionSources sources;
    ExperienceManager* experience = nullptr;  // a service that outlives the screens
};

}  // namespace Taviq::Kelvor
