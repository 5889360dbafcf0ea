#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/scene/Component.h"
#include "services/LocalNotifications.h"

namespace Taviq::Kelvor {

class MissionManager;

enum class MobileDailyNotificationCondition : int32_t {
    None = 0,                ///< always true
    DailyQuestUnlocked = 1,  ///< the daily quests are enabled
};
BOOST_DESCRIBE_ENUM(MobileDailyNotificationCondition, None, DailyQuestUnlocked)

/// One reminder, authored with the service.
struct MobileDailyNotification {
    std::string Title, Content;        ///< text keys
    std::string IconSmall, IconLarge;  ///< empty: the service's default
    int32_t DaysAfterLastPlay = 1;
    bool ShowAtFixedTime = false;
    int32_t FixedDayTimeHour = 12;  ///< 0 to 23, local time
    MobileDailyNotificationCondition Condition = MobileDailyNotificationCondition::None;
    /// Queued while the condition is false instead.
    bool InvertCondition = false;
};

/// Queues the reminders that bring the player back, once a run at start-up, counted from that moment; some only
/// while the daily quests are on. The device's notification service stores and delivers them; a platform without
/// one queues nothing.
class MobileNotificationManager : public Engine::Component, public IInitWithApplicationManager {
public:
    std::string NotificationChannelName = "MainChannel";
    std::string NotificationChannelDescription = "Generic Notifications";
    std::vector<MobileDailyNotification> mobileDailyNotifications;

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    /// The same wiring without a registry.
    void InitDependencies(MissionManager* missions, std::shared_ptr<ILocalNotificationService> service);
    void Init();

    [[nodiscard]] bool IsConditionFulfilled(MobileDailyNotificationCondition condition) const;
    /// Queues every reminder whose condition holds, from the local time now.
    void QueueDailyNotifications();

    /// When a reminder made at local time `now` is delivered.
    [[nodiscard]] static std::chrono::system_clock::time_point DeliveryTime(const MobileDailyNotification& notification,
                                                                            std::chrono::system_clock::time_point now);
    [[nodiscard]] const LocalNotificationChannel& NotificationChannel() const { return channel; }

private:
    MissionManager* missionManager = nullptr;  // a service that outlives this one
    std::shared_ptr<ILocalNotificationService> notificationsManager;
    LocalNotificationChannel channel;
};

}  // namespace Taviq::Kelvor
