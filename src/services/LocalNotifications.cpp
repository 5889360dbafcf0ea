/*
 * Keeps reminders in memory and mirrors them to one JSON document. Starting up and scheduling both
 * rewrite the whole file from the channel and pending lists, so it matches memory unless a write
 * fails. Initialization comes first, since no blank notification is handed out before a channel
 * exists.
 */
#include "services/LocalNotifications.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Taviq::Kelvor {

void PendingNotificationFile::Initialize(std::vector<LocalNotificationChannel> given) {
    channels = std::move(given);
    pending.clear();
    initialized = true;
    Write();
}

std::optional<LocalNotification> PendingNotificationFile::CreateNotification() {
    if (!initialized || channels.empty()) {
        return std::nullopt;
    }
    return LocalNotification{};
}

PendingNotification PendingNotificationFile::Schedule(LocalNotification notification, bool reschedule) {
    // Entries are only appended or cleared together, so one past the last id is unique: 1, 2, then
    // 3. Initialize starts again at 1.
    const int32_t id = pending.empty() ? 1 : pending.back().id + 1;
    pending.push_back({id, std::move(notification), reschedule});
    Write();
    return pending.back();
}

std::string PendingNotificationFile::TimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Splits the time into midnight and the rest without a zone conversion, as the point already
    // holds local time. Seconds are dropped, so 17:00:59 gives "17:00".
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<minutes>(time - day)};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count());
}

void PendingNotificationFile::Write() const {
    nlohmann::ordered_json document;
    auto& channelList = document["channels"] = nlohmann::ordered_json::array();
    for (const auto& channel : channels) {
        channelList.push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
    }
    auto& list = document["pending"] = nlohmann::ordered_json::array();
    for (const auto& entry : pending) {
        const auto& n = entry.notification;
        list.push_back({{"id", entry.id},
                        {"title", n.title},
                        {"body", n.body},
                        {"group", n.group},
                        {"fireTime", TimeText(n.fireTime)},
                        {"largeIcon", n.largeIcon},
                        {"smallIcon", n.smallIcon},
                        {"reschedule", entry.reschedule}});
    }
    // With an error code this does not throw; a folder that could not be made shows up below as a
    // stream that failed.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc | std::ios::binary);
    // Invalid UTF-8 in a text is replaced here instead of making the dump throw.
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    if (!out) {
        Engine::Log::Error("The pending notifications cannot be written to {}", file.string());
    }
}

}  // namespace Taviq::Kelvor
