// The game in a process of its own that the killed-game test kills at random moments: it starts on the saves in
// its first argument, tells the test over the descriptor in its second whether the company came back, and then
// earns and saves without end, as a player's drives do, until it is killed.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../HeadlessGame.h"
#include "KilledGameReport.h"
#include "career/CompanyManager.h"
#include "persistence/ProfileSlotManager.h"

namespace {

using namespace Taviq::Kelvor;

void Tell(int pipe, KilledGameReport report) {
    if (write(pipe, &report, sizeof report) != sizeof report) {
        _exit(4);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int pipe = std::atoi(argv[2]);
    TestSaveHome home(argv[1]);
    std::string problem;
    auto game = StartHeadlessGame(problem);
    if (!game) {
        return 5;
    }
    RunFramesUntil(*game, [&] {
        return game->Registry().IsStartUpDone() && IsSettled(*game) && !game->Registry().Get<GameStateManager>()->IsInState<StateStartUp>();
    });
    auto* states = game->Registry().Get<GameStateManager>();
    if (states == nullptr || !game->Registry().IsStartUpDone()) {
        return 8;
    }
    auto* company = game->Registry().Get<CompanyManager>();
    if (states->IsInState<StateMainMenu>()) {
        Tell(pipe, {KilledGameReport::Resumed, company->Money()});
    } else {
        Tell(pipe, {KilledGameReport::NoCompany, 0});
        if (!FoundCompanyWithDefaults(*game).empty()) {
            return 6;
        }
        Tell(pipe, {KilledGameReport::Founded, company->Money()});
    }
    auto* slots = game->Registry().Get<ProfileSlotManager>();
    while (true) {
        company->Payout(100);
        auto saved = slots->SaveCurrentProfileSlot();
        RunFramesUntil(*game, [&] { return saved.IsDone(); });
        if (saved.IsSucceeded() && saved.Result() == SaveOperationResult::Sucess) {
            Tell(pipe, {KilledGameReport::Saved, company->Money()});
        }
        // Background saves as the screens make them, and frames between them.
        slots->SaveCurrentProfileSlotInBackground();
        for (int i = 0; i < 3; ++i) {
            game->Host().RunFrame();
        }
    }
}
