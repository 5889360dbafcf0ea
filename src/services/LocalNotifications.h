#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Taviq::Kelvor {

/// A channel of the device's notifications.
struct LocalNotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

/// One reminder to deliver later. Times are local wall-clock times, as the engine's local clock gives them.
struct LocalNotification {
    std::string title;
    std::string body;
    std::string group;
    std::chrono::system_clock::time_point fireTime;
    std::string largeIcon;  ///< empty: the service's default
    std::string smallIcon;
};

/// A scheduled notification as the service holds it.
struct PendingNotification {
    int32_t id = 0;
    LocalNotification notification;
    bool reschedule = true;  ///< delivered again after a restart of the device
};

/// The device's local-notification service: it stores reminders and delivers them when the game is not running.
class ILocalNotificationService {
public:
    virtual ~ILocalNotificationService() = default;
    virtual void Initialize(std::vector<LocalNotificationChannel> channels) = 0;
    /// A fresh notification to fill; none when the service cannot make one.
    [[nodiscard]] virtual std::optional<LocalNotification> CreateNotification() = 0;
    /// `reschedule`: deliver it again after the device restarts. Returns the pending entry.
    virtual PendingNotification Schedule(LocalNotification notification, bool reschedule) = 0;
};

/// Keeps the pending reminders in a JSON file: the stand-in for the phone's notification service. Each start
/// replaces the reminders of the run before, as the game queues them afresh.
class PendingNotificationFile final : public ILocalNotificationService {
public:
    explicit PendingNotificationFile(std::filesystem::path file) : file(std::move(file)) {}

    void Initialize(std::vector<LocalNotificationChannel> channels) override;
    [[nodiscard]] std::optional<LocalNotification> CreateNotification() override;
    /// Writes the file; a failure is logged naming it and the entry stays pending in memory.
    PendingNotification Schedule(LocalNotification notification, bool reschedule) override;

    [[nodiscard]] const std::vector<PendingNotification>& Pending() const { return pending; }
    [[nodiscard]] const std::filesystem::path& File() const { return file; }
    /// "2026-12-30 12:00".
    [[nodiscard]] static std::string TimeText(std::chrono::system_clock::time_point time);

private:
    void Write() const;

    std::filesystem::path file;
    std::vector<LocalNotificationChannel> channels;
    std::vector<PendingNotification> pending;
    bool initialized = false;
};

}  // namespace Taviq::Kelvor
