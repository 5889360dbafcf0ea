/*
 * Turns the authored reminders into scheduled notifications. Wiring finds the mission manager and
 * the platform's notification service, either of which may be null, and initialization then
 * registers the single channel. Queueing comes last: it tests each reminder's condition, fills a
 * notification with localized text and a delivery time, and hands it to the service.
 */
#include "services/MobileNotificationManager.h"

#include "app/ApplicationManager.h"
#include "app/platform/IPlatform.h"
#include "app/platform/PlatformSystem.h"
#include "career/MissionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/text/Localization.h"

namespace Taviq::Kelvor {

void MobileNotificationManager::InitDependencies(ApplicationManager& registry) {
    auto* platforms = registry.Get<PlatformSystem>();
    IPlatform* platform = platforms != nullptr ? platforms->Platform() : nullptr;
    InitDependencies(registry.Get<MissionManager>(), platform != nullptr ? platform->LocalNotifications() : nullptr);
}

void MobileNotificationManager::InitDependencies(MissionManager* missions, std::shared_ptr<ILocalNotificationService> service) {
    missionManager = missions;
    notificationsManager = std::move(service);
}

void MobileNotificationManager::Init(ApplicationManager&) { Init(); }

void MobileNotificationManager::Init() {
    // Filled even without a service, so NotificationChannel() still answers. The name doubles as
    // the channel's id, and QueueDailyNotifications puts the same name in each notification's
    // group.
    channel = {NotificationChannelName, NotificationChannelName, NotificationChannelDescription};
    if (notificationsManager) {
        notificationsManager->Initialize({channel});
    }
}

bool MobileNotificationManager::IsConditionFulfilled(MobileDailyNotificationCondition condition) const {
    switch (condition) {
        case MobileDailyNotificationCondition::None:
            return true;
        case MobileDailyNotificationCondition::DailyQuestUnlocked:
            // Without a mission manager the condition counts as false, so only inverted reminders
            // that use it are queued.
            return missionManager != nullptr && missionManager->HasDailiesEnabled();
    }
    return false;
}

std::chrono::system_clock::time_point MobileNotificationManager::DeliveryTime(const MobileDailyNotification& notification,
                                                                              std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // Made at 2026-12-29 17:30 with one day to wait, a reminder is due on 2026-12-30 at 17:30.
    // With a fixed hour of 12, the time is cut back to midnight and set to 12:00 that day.
    auto time = now + days(notification.DaysAfterLastPlay);
    if (notification.ShowAtFixedTime) {
        time = floor<days>(time) + hours(notification.FixedDayTimeHour);
    }
    return time;
}

void MobileNotificationManager::QueueDailyNotifications() {
    Engine::Log::Info("Queueing daily notifications!");
    for (const auto& daily : mobileDailyNotifications) {
        const bool fulfilled = IsConditionFulfilled(daily.Condition);
        const std::string content = Engine::Localization::Get(daily.Content);
        Engine::Log::Info("Condition for \"{}\": {}", content, fulfilled);
        // Equal flags mean skip: a met condition with no inversion goes on, and so does an unmet
        // one with inversion. The service is tested only here, so the conditions are logged even
        // where there is none.
        if (fulfilled == daily.InvertCondition || !notificationsManager) {
            continue;
        }
        auto notification = notificationsManager->CreateNotification();
        if (!notification) {
            continue;
        }
        notification->title = Engine::Localization::Get(daily.Title);
        notification->body = content;
        notification->group = NotificationChannelName;
        notification->fireTime = DeliveryTime(daily, Engine::Time::LocalNow());
        // An empty icon name leaves the field as the service created it.
        if (!daily.IconLarge.empty()) {
            notification->largeIcon = daily.IconLarge;
        }
        if (!daily.IconSmall.empty()) {
            notification->smallIcon = daily.IconSmall;
        }
        const PendingNotification pending = notificationsManager->Schedule(std::move(*notification), false);
        // "2026-12-30 17:00" ends in the hours and minutes.
        Engine::Log::Info("Queued notification with ID \"{}\" at time {}", pending.id,
                          PendingNotificationFile::TimeText(pending.notification.fireTime).substr(11));
    }
}

}  // namespace Taviq::Kelvor
