#pragma once

#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/RatingGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

/// The drive's scoring modules on one object, wired to each other as the game wires them: notifications feed the
/// satisfaction, tickets are always asked for, and the rating reads all three.
struct ScoringModules {
    DrivingNotificationGameplay* notifications = nullptr;
    DrivingSatisfactionGameplay* satisfaction = nullptr;
    TicketGameplay* tickets = nullptr;
    RatingGameplay* rating = nullptr;

    static ScoringModules On(Engine::Object& services) {
        ScoringModules m;
        m.notifications = &services.AddComponent<DrivingNotificationGameplay>();
        m.satisfaction = &services.AddComponent<DrivingSatisfactionGameplay>();
        m.tickets = &services.AddComponent<TicketGameplay>();
        m.rating = &services.AddComponent<RatingGameplay>();
        m.notifications->ApplySettings();
        m.satisfaction->settings.ratingImpactSatisfactions = SatisfactionSettings::DefaultImpacts();
        m.satisfaction->ApplySettings();
        m.satisfaction->SetNotificationSource(*m.notifications);
        m.tickets->SetNotifications(Engine::Ref<DrivingNotificationGameplay>(*m.notifications));
        m.tickets->settings.propability = 1.0f;
        m.rating->SetSources(Engine::Ref<DrivingSatisfactionGameplay>(*m.satisfaction),
                             Engine::Ref<DrivingNotificationGameplay>(*m.notifications), Engine::Ref<TicketGameplay>(*m.tickets));
        m.rating->SortRanks();
        return m;
    }
};

}  // namespace Taviq::Kelvor
