/*
 * Fills two debug texts, one with averaged frame timing and memory, one with the latest logged
 * errors. The overlay gathers frames and real time and rewrites its label once per interval. The
 * console rebuilds its text on enabling and when the manager's log version differs from the one
 * last shown.
 */
#include "debug/PerformanceOverlay.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "debug/DebugManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace Taviq::Kelvor {

std::string PerformanceOverlay::Reading(double framesPerSecond, double frameMs, uint64_t residentBytes) {
    return fmt::format("{:.0f} fps \u00B7 {:.1f} ms \u00B7 {} MB", framesPerSecond, frameMs, residentBytes / (1024ULL * 1024ULL));
}

uint64_t PerformanceOverlay::ResidentBytes() {
    // The first two fields are the total and the resident size, both counted in pages.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    uint64_t resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pageSize > 0 ? resident * static_cast<uint64_t>(pageSize) : 0;
}

void PerformanceOverlay::OnEnable() {
    elapsed = 0.0;
    frames = 0;
    if (label) {
        label->text = "\u2026 fps";
    }
}

void PerformanceOverlay::Update() {
    elapsed += Engine::Time::UnscaledDelta();
    ++frames;
    if (elapsed < refreshInterval || frames == 0) {
        return;
    }
    if (label) {
        // 30 frames in 0.5 s read as 60 fps and 16.7 ms.
        label->text = Reading(frames / elapsed, elapsed * 1000.0 / frames, ResidentBytes());
    }
    elapsed = 0.0;
    frames = 0;
}

void DeveloperConsole::OnEnable() { Refresh(); }

void DeveloperConsole::Update() {
    if (manager && manager->LogVersion() != shownVersion) {
        Refresh();
    }
}

void DeveloperConsole::Refresh() {
    if (!label) {
        return;
    }
    std::string text;
    if (manager) {
        shownVersion = manager->LogVersion();
        const auto entries = manager->Logs();
        // With 6 entries and 4 shown lines the loop starts at index 2; a negative shownLines shows
        // nothing.
        const size_t first = entries.size() > static_cast<size_t>(std::max(0, shownLines)) ? entries.size() - shownLines : 0;
        for (size_t i = first; i < entries.size(); ++i) {
            text += (text.empty() ? "" : "\n") + entries[i].time + " " + entries[i].message;
        }
    }
    label->text = text;
    // Without errors the console takes no room on the screen.
    if (panel && panel.Get() != &Owner()) {
        panel->SetActive(!text.empty());
    }
}

}  // namespace Taviq::Kelvor
