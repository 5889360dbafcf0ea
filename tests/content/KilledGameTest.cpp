// The whole game killed at random moments, over and over on the same saves: the company is never lost.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "killed/KilledGameReport.h"
#include "persistence/TestSupport.h"

namespace {

using namespace Taviq::Kelvor;

TEST(KilledGame, NeverLosesTheCompanyNorASavedPayment) {
    Testing::TempFolder saves;
    std::mt19937 random(20261229);
    bool founded = false;
    int64_t savedMoney = 0;
    int resumed = 0;
    // Eight rounds, and more while too few got past start-up: a busy machine starts the game slowly.
    for (int round = 0; round < 16 && (round < 8 || resumed < 3); ++round) {
        int pipes[2];
        ASSERT_EQ(pipe(pipes), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A fresh process, so that nothing of this one's threads is half copied.
            close(pipes[0]);
            const std::string pipe = std::to_string(pipes[1]);
            execl(KELVOR_KILLED_GAME, KELVOR_KILLED_GAME, saves.Path().c_str(), pipe.c_str(), static_cast<char*>(nullptr));
            _exit(7);
        }
        close(pipes[1]);
        // From the middle of start-up to well into the saves.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 5000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended by itself in round " << round << ": "
            << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)));

        std::vector<KilledGameReport> reports;
        KilledGameReport report{};
        while (read(pipes[0], &report, sizeof report) == sizeof report) {
            reports.push_back(report);
        }
        close(pipes[0]);
        if (reports.empty()) {
            continue;  // killed during start-up: the next round looks again
        }
        if (founded) {
            ASSERT_EQ(reports.front().kind, KilledGameReport::Resumed) << "round " << round << " lost the company";
            EXPECT_GE(reports.front().money, savedMoney) << "round " << round << " lost a saved payment";
            ++resumed;
        }
        for (const KilledGameReport& each : reports) {
            founded = founded || each.kind == KilledGameReport::Founded || each.kind == KilledGameReport::Resumed;
            if (each.kind == KilledGameReport::Saved || each.kind == KilledGameReport::Resumed) {
                savedMoney = std::max(savedMoney, each.money);
            }
        }
    }
    EXPECT_TRUE(founded);
    EXPECT_GE(resumed, 3) << "too few rounds got as far as the company to show anything";
}

}  // namespace
