/*
 * Runs tutorial blocks as a small state machine driven by game events. A state change or the end
 * of a block picks the next block, whose steps put the conditions they wait for into stepTargets.
 * The signal handlers and Update turn what happens into a Condition for OnEvent, which resolves
 * the shown step, remembers steps done ahead of time or triggers a waiting one. Steps are tracked
 * by their addresses inside the stored blocks, so those vectors must not be changed after
 * construction. The solved list is what the profile saves, and it also decides whether the first
 * drive's reward has been paid.
 */
#include "career/tutorial/TutorialManager.h"

#include <algorithm>

#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"
#include "drive/DriveEventGameplay.h"
#include "drive/DriveFlagManager.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/TicketGameplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "persistence/EnumNames.h"
#include "routes/RouteManager.h"
#include "settings/SettingsOption.h"
#include "ui/UserActionManager.h"
#include "vehicle/BusResetHandler.h"

namespace Taviq::Kelvor {

using namespace Tutorial;

// The parse result is dereferenced unchecked, so the constant must be a text that Guid::Parse
// accepts. The same holds for the next function.
Guid TutorialManager::FirstDriveRoute() { return *Guid::Parse(kFirstDriveRoute); }
// This identifier doubles as the paid mark: RewardFirstDrive pays nothing once it is in the solved
// list.
Guid TutorialManager::FirstDriveTutorialBlock() { return *Guid::Parse(kFirstDriveTutorialBlock); }

TutorialManager::TutorialManager(TutorialDatabase database)
    : blocks(std::move(database.Blocks)), debugBlock(std::move(database.DebugBlock)) {}

// The services are stored before subscribing, because a handler may need them as soon as an event
// arrives. A null service is skipped, and the tutorial then simply hears nothing from that source.
void TutorialManager::InitDependencies(Services wired) {
    services = std::move(wired);
    if (services.userActions != nullptr) {
        services.userActions->UserActionPerformed.Add(*this, &TutorialManager::OnUserAction);
    }
    if (services.driveEvents != nullptr) {
        services.driveEvents->OnEventStarted.Add(*this, &TutorialManager::OnDriveEventStarted);
        services.driveEvents->OnEventEnded.Add(*this, &TutorialManager::OnDriveEventEnded);
    }
    if (services.notifications != nullptr) {
        // The lambda drops the sender, which OnDriveNotification does not take.
        services.notifications->OnDrivingNotification.Add(
            *this, [this](DrivingNotificationGameplay&, const DrivingNotification& notification) { OnDriveNotification(notification); });
    }
    if (services.driveFlags != nullptr) {
        services.driveFlags->OnDriveFlagChanged.Add(*this, &TutorialManager::OnDriveFlagChanged);
    }
}

void TutorialManager::Init(SaveManager& saveManager) { saveManager.Register(SaveContext::Profile, *this); }

double TutorialManager::Now() const { return services.realTime ? services.realTime() : Engine::Time::RealTime(); }

EGameStateType TutorialManager::StateNow() const { return services.currentState ? services.currentState() : EGameStateType::None; }

bool TutorialManager::IsSolved(const Guid& id) const { return std::ranges::find(solved, id) != solved.end(); }

bool TutorialManager::SkipOn() const {
    const IBinarySettingsOption* option = services.skipOption ? services.skipOption() : nullptr;
    return option != nullptr && option->Enabled();
}

bool TutorialManager::Enabled() const { return !SkipOn(); }

bool TutorialManager::IsFirstDriveCompleted() const { return IsSolved(FirstDriveTutorialBlock()); }

// The elapsed time counts from stepTime, which restarts both when a step completes and when one is
// triggered. A time trigger therefore measures from the end of the previous step, and a time
// resolve from the moment the step is shown: shown at 100.0 and updated at 103.5, the event
// carries 3.5.
void TutorialManager::Update() { OnEvent(Condition{.Type = ConditionType::Time, .Time = static_cast<float>(Now() - stepTime)}); }

// Starting blocks.

void TutorialManager::TryStartBlock() {
    // With the lessons switched off no block will run to pay the first drive, so it is paid here.
    // Repeated calls are harmless, because RewardFirstDrive returns once the first-drive block is
    // solved.
    if (SkipOn()) {
        RewardFirstDrive();
    }
    if (!Enabled() || currentBlock != nullptr || SkipOn()) {
        return;
    }
    EGameStateType state = StateNow();
    // While loading, blocks are matched against the state being loaded, so a block can already
    // start during the loading itself.
    if (state == EGameStateType::Loading && services.loadingTarget) {
        state = services.loadingTarget();
    }
    const Block* chosen = nullptr;
    for (const Block& block : blocks) {
        // The comparison is strict, so among equal priorities the block listed first wins: with
        // priorities 5, 7 and 7 the second block is chosen.
        if (block.StartPoint == state && !IsSolved(block.Id()) && CheckBlockTrigger(block) &&
            (chosen == nullptr || block.Priority > chosen->Priority)) {
            chosen = &block;
        }
    }
    if (chosen != nullptr) {
        Engine::Log::Info("Tutorial Block Started {} {}", EnumText(chosen->Trigger), chosen->Id().ToString());
        analytics->ReportTutorialStarted(*chosen);
    } else if (!resetDissabledFeaturesOnStateChange) {
        // With no block to start, leftover restrictions are lifted, unless the last block asked to
        // keep them until the state changes. Lifting them here would defeat that request, as this
        // also runs directly after a block completes.
        ApplyDissabledFeatures(GamePlayFeatures::None);
    }
    // The block must be set before the call below, which reads it to set up the first step. If the
    // block is a sequence whose steps can all be passed over, that call completes it and comes
    // back into this method; the recursion ends because a completed block is solved and is not
    // chosen again.
    currentBlock = chosen;
    OnStepCompleted(nullptr, true);
    NotifyPropertyChanged("TryStartBlock");
}

// Decides only whether the trigger holds; the start state, the solved list and the priority are
// weighed by TryStartBlock.
bool TutorialManager::CheckBlockTrigger(const Block& block) const {
    switch (block.Trigger) {
        case BlockTrigger::None:
            return true;
        case BlockTrigger::NotComplitedYet:
            return !IsSolved(block.Id());
        case BlockTrigger::NoUserProfile:
            // Without the hasValidSlots service the profile counts as missing, so the block may
            // start.
            return !(services.hasValidSlots && services.hasValidSlots());
        case BlockTrigger::DriveRoute:
            // A readable route identifier ties the block to that one active route. If the
            // parameter does not parse, being on any drive is enough.
            if (auto route = Guid::Parse(block.TriggerParam)) {
                return services.routes != nullptr && services.routes->ActiveRoute() && services.routes->ActiveRoute()->RouteID == *route;
            }
            // This asks for the actual state, not the loading target, so such a block does not
            // start while the drive is still loading.
            return StateNow() == EGameStateType::DriveRoute;
    }
    return false;
}

// The order matters: the pending first drive is counted, kept restrictions are lifted, a block
// that does not belong in the new state is cancelled, and only then can a new block start, since
// TryStartBlock does nothing while one is running.
void TutorialManager::OnChangedGameState() {
    if (firstDriveCountAtDriveEnd) {
        // The first drive paid during it counts at its end; left before, through the pause menu, it counts as it
        // is left, so that the menu finds the mission done when it brings the progress up to date.
        const EGameStateType state = StateNow();
        // Reaching the regular end only clears the mark, because the drive is counted there
        // anyway; counting it here as well would make it two.
        if (state == EGameStateType::RouteEnd) {
            firstDriveCountAtDriveEnd = false;
        } else if (state != EGameStateType::DriveRoute) {
            firstDriveCountAtDriveEnd = false;
            CountFirstDrive();
        }
    }
    // This has to come before TryStartBlock, or it would wipe out the restrictions of a step that
    // starts in the new state.
    if (resetDissabledFeaturesOnStateChange) {
        ApplyDissabledFeatures(GamePlayFeatures::None);
    }
    // An empty ValidStates list means the block may run in any state. A shown step with
    // IgnoreStateValid also shields its block, but only while that step is the current one.
    if (currentBlock != nullptr && !currentBlock->ValidStates.empty() &&
        (currentStep == nullptr || !Has(currentStep->Flags, StepFlag::IgnoreStateValid))) {
        const EGameStateType state = StateNow();
        // Loading is a passage between states and is not judged; the block is checked again at the
        // next state change.
        if (state != EGameStateType::Loading && std::ranges::find(currentBlock->ValidStates, state) == currentBlock->ValidStates.end()) {
            OnBlockCanceled();
        }
    }
    TryStartBlock();
}

// Walking the steps.

std::optional<size_t> TutorialManager::IndexOf(const Step& step) const {
    if (currentBlock == nullptr) {
        return std::nullopt;
    }
    for (size_t i = 0; i < currentBlock->Steps.size(); ++i) {
        // Steps are compared by address, not by identifier, so only a step of the running block
        // itself is found.
        if (&currentBlock->Steps[i] == &step) {
            return i;
        }
    }
    return std::nullopt;
}

// Moves on after a step, or sets up the first one when called with null and reset. The old targets
// are dropped and rebuilt for the new position. The skip-over memory survives unless reset is set,
// so that something done early still counts several steps later.
void TutorialManager::OnStepCompleted(const Step* step, bool reset) {
    currentStep = nullptr;
    stepTargets.clear();
    if (reset) {
        canSkipOver.clear();
    }
    if (currentBlock == nullptr || currentBlock->Steps.empty()) {
        return;
    }
    if (step != nullptr) {
        Engine::Log::Info("Tutorial Step complited {} {}", step->ToString(), step->Id().ToString());
        analytics->ReportTutorialStepComplited(*currentBlock, *step);
        // In a block that is not a sequence the steps are independent hints, remembered one by
        // one. In a sequence only the block as a whole is recorded, so an interrupted sequence
        // starts again from its first step.
        if (!currentBlock->IsSequence && !IsSolved(step->Id())) {
            solved.push_back(step->Id());
        }
    }
    if (currentBlock->IsSequence) {
        const auto& steps = currentBlock->Steps;
        size_t next = 0;
        if (step != nullptr && !reset) {
            // After the step at index 1 the walk goes on at 2. A step that is not in this block
            // gives a position past the end, which completes the block below.
            next = IndexOf(*step).value_or(steps.size()) + 1;
        }
        // A step is passed over if its resolve condition was already met during this block, or if
        // the profile shows it as done. The loop below applies this repeatedly, so several such
        // steps in a row are skipped at once.
        auto passedOver = [&](const Step& candidate) {
            if (Has(candidate.Flags, StepFlag::CanSkipOver)) {
                auto found = canSkipOver.find(&candidate);
                if (found != canSkipOver.end() && found->second) {
                    return true;
                }
            }
            return Has(candidate.Flags, StepFlag::CanSkipIfComplitedInUserProfile) &&
                   CheckConditionInUserProfile(candidate.ResolveCondition);
        };
        while (next < steps.size() && passedOver(steps[next])) {
            ++next;
        }
        if (next >= steps.size()) {
            stepTime = Now();
            OnBlockCompleted();
            return;
        }
        const Step& awaited = steps[next];
        // An InSequence step waits for no event and is shown at once. The scan must run first: a
        // step without a resolve condition completes inside OnStepTriggerd, which rebuilds the
        // targets for a later position, and scanning afterwards would mix in targets of the old
        // one.
        if (awaited.TriggerCondition.Type == ConditionType::InSequence) {
            ScanAfterNextStepInSequence(next);
            OnStepTriggerd(awaited);
            return;
        }
        // The awaited step goes in ahead of the later ones, because OnEvent takes the first target
        // that matches.
        stepTargets.emplace_back(awaited.TriggerCondition, &awaited);
        ScanAfterNextStepInSequence(next);
    } else {
        // All unsolved hints wait side by side, in no fixed order. This branch never completes the
        // block, even when no hint is left; such a block ends by being cancelled.
        for (const Step& hint : currentBlock->Steps) {
            if (!IsSolved(hint.Id())) {
                stepTargets.emplace_back(hint.TriggerCondition, &hint);
            }
        }
    }
    stepTime = Now();
}

// Adds the later steps that may be reached early. CanSkipTrigger lets a step be started out of
// turn, CanSkipResolve lets its resolve condition carry the walk past it, and CanSkipOver has it
// watched in the background.
void TutorialManager::ScanAfterNextStepInSequence(size_t index) {
    if (currentBlock == nullptr || index + 1 >= currentBlock->Steps.size()) {
        return;
    }
    const auto& steps = currentBlock->Steps;
    // Jumping by a resolve condition needs an unbroken run of CanBeSkipedFrom steps before the
    // target. If steps 0 and 1 carry the flag and step 2 does not, then from step 0 the resolve
    // conditions of steps 1 and 2 can be listened for, but not that of step 3.
    bool chain = Has(steps[index].Flags, StepFlag::CanBeSkipedFrom);
    for (size_t i = index + 1; i < steps.size(); ++i) {
        const Step& later = steps[i];
        if (Has(later.Flags, StepFlag::CanSkipTrigger)) {
            stepTargets.emplace_back(later.TriggerCondition, &later);
        }
        if (Has(later.Flags, StepFlag::CanSkipResolve) && chain) {
            stepTargets.emplace_back(later.ResolveCondition, &later);
        }
        // A step already in the map keeps its entry, so a rescan does not forget that its
        // condition was met.
        if (Has(later.Flags, StepFlag::CanSkipOver) && !canSkipOver.contains(&later)) {
            canSkipOver.emplace(&later, false);
        }
        chain = chain && Has(later.Flags, StepFlag::CanBeSkipedFrom);
    }
}

void TutorialManager::OnStepTriggerd(const Step& step) {
    Engine::Log::Info("Tutorial Step Triggerd {} {}", step.ToString(), step.Id().ToString());
    currentStep = &step;
    stepTime = Now();
    const GamePlayFeatures blockOff = currentBlock != nullptr ? currentBlock->DissabledFeatures : GamePlayFeatures::None;
    // The step's enabled features are taken out last, so a step can give back what its block
    // switches off. The result stays in force after the step completes, until another step is
    // triggered or the block ends.
    ApplyDissabledFeatures(Without(Either(blockOff, step.DissabledFeatures), step.EnabledFeatures));
    // The first target of this step is removed, as the step is now shown. A step shown through
    // InSequence has none in the list, and nothing is erased.
    auto own = std::ranges::find(stepTargets, &step, &std::pair<Condition, const Step*>::second);
    if (own != stepTargets.end()) {
        stepTargets.erase(own);
    }
    // A step with nothing to resolve completes at once, which may run on through further steps or
    // even the end of the block. Nothing after this call may rely on currentStep or stepTargets.
    if (step.ResolveCondition.Type == ConditionType::None) {
        OnStepCompleted(&step, false);
    }
}

// Handles an event in a fixed order: the shown step first, then the steps watched for skipping,
// then the waiting targets. An event that resolves the shown step does only that and does not also
// trigger the next one.
void TutorialManager::OnEvent(const Condition& event) {
    if (currentBlock == nullptr && currentStep == nullptr) {
        return;  // nothing awaits anything
    }
    if (currentStep != nullptr && CheckCondition(currentStep->ResolveCondition, event)) {
        OnStepCompleted(currentStep, false);
        NotifyPropertyChanged("OnEvent");
        return;
    }
    std::vector<const Step*> waiting;
    for (const auto& [step, happened] : canSkipOver) {
        if (!happened) {
            waiting.push_back(step);
        }
    }
    // Meeting the condition early only sets a mark here. OnStepCompleted reads it when the walk
    // reaches that step: if step 3 is done while step 1 is shown, completing step 2 leads straight
    // to step 4.
    for (const Step* step : waiting) {
        if (CheckCondition(step->ResolveCondition, event)) {
            canSkipOver[step] = true;
        }
    }
    auto match = std::ranges::find_if(stepTargets, [&](const auto& target) { return CheckCondition(target.first, event); });
    if (match == stepTargets.end() || currentBlock == nullptr) {
        return;
    }
    // The reference points into the block, not into stepTargets, so it stays valid when the calls
    // below clear or erase entries of that list.
    const Step& step = *match->second;
    if (currentBlock->IsSequence) {
        if (Has(step.Flags, StepFlag::CanSkipResolve)) {
            // The walk continues behind this step and leaves those before it unshown: resolving
            // step 3 while step 1 is shown makes step 4 the next candidate.
            OnStepCompleted(&step, false);
        } else {
            if (auto index = IndexOf(step)) {
                // The scan restarts from the step about to be shown, so that steps reachable from
                // it are awaited too. As above, it has to come before the trigger, which may
                // complete the step immediately.
                ScanAfterNextStepInSequence(*index);
            }
            OnStepTriggerd(step);
        }
    } else {
        OnStepTriggerd(step);
    }
    NotifyPropertyChanged("OnEvent");
}

// Ending blocks.

void TutorialManager::OnBlockCompleted() {
    if (currentBlock != nullptr) {
        // The end flags are read from currentBlock, so it can be cleared only afterwards. It must
        // in turn be null before TryStartBlock, which otherwise returns without choosing a
        // follow-up.
        HandleBlockEndFlags(true);
        Engine::Log::Info("Tutorial Block Complited {} {}", EnumText(currentBlock->Trigger), currentBlock->Id().ToString());
        analytics->ReportTutorialDone(*currentBlock);
        currentBlock = nullptr;
    }
    TryStartBlock();
}

// Ends the running block without looking for another one; OnChangedGameState does that itself
// afterwards. With no block running it does nothing, so callers need not check.
void TutorialManager::OnBlockCanceled() {
    if (currentBlock == nullptr) {
        return;
    }
    HandleBlockEndFlags(false);
    Engine::Log::Info("Tutorial Block Canceled {} {}", EnumText(currentBlock->Trigger), currentBlock->Id().ToString());
    currentBlock = nullptr;
    currentStep = nullptr;
    // What the cancelled block awaited must not steer the next event into a block that is gone.
    stepTargets.clear();
    canSkipOver.clear();
}

// Requires a running block. Applies what its flags ask for at the end, whether it was completed or
// cancelled.
void TutorialManager::HandleBlockEndFlags(bool success) {
    const Block& block = *currentBlock;
    // The reward must come before the block is marked solved. If this is the first-drive block
    // itself, marking it first would make RewardFirstDrive believe it had already paid.
    if (Has(block.Flags, TutorialBlockFlags::RewardFirstDrive)) {
        RewardFirstDrive();
    }
    if (success || Has(block.Flags, TutorialBlockFlags::CompliteOnCancel)) {
        SetBlockCompleted(block);
    }
    if (Has(block.Flags, TutorialBlockFlags::KeepDissabledFeaturesUntilStateChange)) {
        // The restrictions stay as the last step left them. OnChangedGameState lifts them, or a
        // later step replaces them, and either way ApplyDissabledFeatures clears this mark.
        resetDissabledFeaturesOnStateChange = true;
    } else {
        ApplyDissabledFeatures(GamePlayFeatures::None);
    }
}

void TutorialManager::SetBlockCompleted(const Block& block) {
    if (!IsSolved(block.Id())) {
        solved.push_back(block.Id());
    }
    // The save is requested even if the block was already in the list.
    if (services.saveInBackground) {
        services.saveInBackground();
    }
}

void TutorialManager::CancelBlock() {
    OnBlockCanceled();
    NotifyPropertyChanged("CancelBlock");
}

// The debug block lives outside the regular list, so TryStartBlock never picks it and this is its
// only way in. The skip setting is not consulted here.
void TutorialManager::ShowDebugStep() {
    OnBlockCanceled();
    currentBlock = &debugBlock;
    OnStepCompleted(nullptr, true);
    NotifyPropertyChanged("ShowDebugStep");
}

void TutorialManager::SkipTutorial(bool payFirstDrive) {
    OnBlockCanceled();
    // Paying comes before the loop for the same reason as at a block's end: the loop marks the
    // first-drive block solved, after which nothing would be paid. Called with false, that mark
    // also rules out a later payment.
    if (payFirstDrive) {
        RewardFirstDrive();
    }
    for (const Block& block : blocks) {
        if (!IsSolved(block.Id())) {
            solved.push_back(block.Id());
        }
    }
    // A company being set up is saved by whoever sets it up.
    if (payFirstDrive && services.saveInBackground) {
        services.saveInBackground();
    }
    NotifyPropertyChanged("CancelBlock");
}

void TutorialManager::UserNextStep() {
    if (services.userActions == nullptr) {
        // Nobody brackets the action: the step hears it directly.
        OnUserAction(UserAction::TutorialNextStep, "");
        return;
    }
    // The action is ended only if it could be begun. OnUserAction is not called directly on this
    // path, because InitDependencies has subscribed it to the service's UserActionPerformed event.
    if (services.userActions->TryBeginAction(UserAction::TutorialNextStep, "")) {
        services.userActions->EndAction(UserAction::TutorialNextStep, true);
    }
}

// Sets the complete state of the switches, not a change to it: a feature absent from the argument
// is switched back on. Passing None therefore lifts all restrictions.
void TutorialManager::ApplyDissabledFeatures(GamePlayFeatures features) {
    resetDissabledFeaturesOnStateChange = false;
    if (services.tickets != nullptr) {
        services.tickets->SupressTickedGamePlay = Has(features, GamePlayFeatures::TickedSale);
    }
    if (services.driveEvents != nullptr) {
        services.driveEvents->SupressDriveEvents = Has(features, GamePlayFeatures::DriveEvents);
    }
    if (services.reveals != nullptr) {
        const bool hold = Has(features, GamePlayFeatures::RewardPopups);
        // The old suppression has to be read before it is overwritten below. Only a real change
        // from held to released may trigger a reveal, not a repeated call with None.
        const bool released = services.reveals->SupressReveals() && !hold;
        services.reveals->SetSupressReveals(hold);
        // The office shows what was unlocked as it opens. A lesson that ends only as the office opens (the first
        // drive left through the pause menu) held that moment back, and the cards would wait for the next visit.
        if (released && StateNow() == EGameStateType::MainMenu && !services.reveals->CurrentReveal()) {
            services.reveals->TriggerNextReveal();
        }
    }
    if (BusResetHandler* reset = services.resetHandler ? services.resetHandler() : nullptr) {
        reset->SupressAutoReset = Has(features, GamePlayFeatures::AutoReset);
    }
}

void TutorialManager::RewardFirstDrive() {
    if (IsFirstDriveCompleted()) {
        return;
    }
    if (services.experience != nullptr) {
        services.experience->ApplyXP(ExperienceTarget::Driver, 200);
    }
    // The first drive counts once. Paid during that drive or at its end, the drive's end counts it as it counts
    // every drive, unless the driver leaves it before the end; paid for a skipped or abandoned first drive, it is
    // counted here.
    const EGameStateType state = StateNow();
    // Three cases follow: during the first route the count is put off, at its end nothing is done
    // here, and anywhere else, such as a skip from the menu, the drive is counted immediately.
    const bool onFirstRoute = services.routes != nullptr && services.routes->ActiveRouteGuid() == FirstDriveRoute();
    if (onFirstRoute && state == EGameStateType::DriveRoute) {
        firstDriveCountAtDriveEnd = true;
    } else if (!onFirstRoute || state != EGameStateType::RouteEnd) {
        CountFirstDrive();
    }
    auto firstDrive = std::ranges::find(blocks, FirstDriveTutorialBlock(), &Block::Id);
    if (firstDrive != blocks.end()) {
        // Marking the block solved is what prevents a second payment, and it also requests a save.
        SetBlockCompleted(*firstDrive);
    } else {
        // Without the block the reward still pays once: the identifier alone marks it paid.
        solved.push_back(FirstDriveTutorialBlock());
    }
}

void TutorialManager::CountFirstDrive() {
    if (services.routes != nullptr) {
        services.routes->RecordRouteDriven(FirstDriveRoute());
    } else if (services.tracker != nullptr) {
        // The tracker is only a fallback for when there is no route manager.
        services.tracker->TrackValue(TrackType::RouteDrivenSpecific, FirstDriveRoute().ToString(), TrackMode::Increment, 1);
    }
    if (StateNow() == EGameStateType::MainMenu) {
        BringOfficeUpToDate();
    }
}

void TutorialManager::BringOfficeUpToDate() {
    // As the office does when it opens: it may have opened before the drive was counted.
    if (services.missions != nullptr) {
        // Missions are updated before unlocks, and the reveal comes last, so it is asked for only
        // after both have taken in the counted drive.
        services.missions->UpdateMissionState();
    }
    if (services.unlocks != nullptr) {
        (void)services.unlocks->RefreshUnlocks();
    }
    if (services.reveals != nullptr && !services.reveals->CurrentReveal()) {
        services.reveals->TriggerNextReveal();
    }
}

// Only the purchase of a route with a readable identifier can be looked up. For any other
// condition an error is logged and the answer is false, so the step is shown instead of being
// passed over.
bool TutorialManager::CheckConditionInUserProfile(const Condition& condition) const {
    if (condition.Type == ConditionType::UserAction && condition.UserAction == UserAction::BuyRoute) {
        if (auto route = Guid::Parse(condition.Param)) {
            return services.routes != nullptr && services.routes->IsRoutePurchased(*route);
        }
    }
    Engine::Log::Error("The tutorial cannot check {} in the profile", condition.ToString());
    return false;
}

// The signals.

void TutorialManager::OnUserAction(UserAction action, const std::string& param) {
    OnEvent(Condition{.Type = ConditionType::UserAction, .UserAction = action, .Param = param});
}

void TutorialManager::OnDriveEventStarted(DriveEvent event) {
    // The start of a drive event is reported with the result Prepare, so a condition can tell it
    // from the end, which carries success or failure.
    OnEvent(Condition{.Type = ConditionType::DriveEvent, .DriveEvent = event, .DriveEventResult = DriveEventResult::Prepare});
}

void TutorialManager::OnDriveEventEnded(DriveEvent event, bool success) {
    OnEvent(Condition{.Type = ConditionType::DriveEvent,
                      .DriveEvent = event,
                      .DriveEventResult = success ? DriveEventResult::Sucess : DriveEventResult::Failure});
}

void TutorialManager::OnDriveNotification(const DrivingNotification& notification) {
    // Only the sign of the severity counts: 0.5 gives Postive, -0.5 gives Negative and exactly 0
    // gives Neutral.
    const Outcome outcome = notification.severity > 0.0f   ? Outcome::Postive
                            : notification.severity < 0.0f ? Outcome::Negative
                                                           : Outcome::Neutral;
    OnEvent(Condition{.Type = ConditionType::DriveNotification, .DriveNotification = notification.type, .Outcome = outcome});
}

// The previous flags are ignored; conditions are checked against the flags as they are now.
void TutorialManager::OnDriveFlagChanged(DriveFlag, DriveFlag flags) { OnDriveFlag(flags); }

void TutorialManager::OnDriveFlag(DriveFlag flags) { OnEvent(Condition{.Type = ConditionType::DriveFlag, .DriveFlag = flags}); }

// The profile.

Engine::Task<> TutorialManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    std::vector<std::string> stored;
    // The list is cleared before reading, so a profile without a stored entry starts empty and
    // does not inherit what the previously loaded one had solved.
    solved.clear();
    if (container && container->TryReadEntry(TUTORIAL_SOLVED_KEY, stored)) {
        for (const auto& text : stored) {
            if (auto id = Guid::Parse(text)) {
                solved.push_back(*id);
            } else {
                // An unreadable entry is logged and left out, while the rest of the list still
                // loads.
                Engine::Log::Error("{} holds an entry that is no GUID: {}", TUTORIAL_SOLVED_KEY, text);
            }
        }
    }
}

Engine::Task<> TutorialManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    // An empty list writes no entry, which HandleLoad reads back as nothing solved.
    if (context != SaveContext::Profile || solved.empty() || !container) {
        co_return;
    }
    std::vector<std::string> stored;
    stored.reserve(solved.size());
    for (const auto& id : solved) {
        stored.push_back(id.ToString());
    }
    container->WriteEntry(TUTORIAL_SOLVED_KEY, stored);
}

}  // namespace Taviq::Kelvor
