/*
 * Drives the scenes frame by frame: Tick runs the engine systems, component callbacks, routines
 * and pending destruction in a fixed order. A component on an active object gets Awake and
 * OnEnable at once, waits in pendingStarts for RunStarts, and then sits in the update lists that
 * RunUpdates walks until it is disabled. Destruction is queued and carried out by DestroyPending
 * near the end of the frame. Coroutines run to their first wait in Launch and are continued by
 * RunRoutines. Since callbacks can create, disable or destroy things at any point, loops that call
 * them walk copies or stable indices and test their Refs again afterwards.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// Acts as a stack linked through `previous`: the constructor puts its world on top and the
// destructor restores the one below. Worlds that overlap must therefore be destroyed in reverse
// order of creation.
World* current = nullptr;

/// Calls one life-cycle callback; an exception is logged and ends only that call.
template <class F>
void Call(const Component& component, const char* callback, F&& function) {
    // Without this guard one throwing component would break out of the loop in RunStarts or
    // RunUpdates, and the components after it and the rest of the frame would be skipped.
    try {
        function();
    } catch (const std::exception& error) {
        Log::Error("{} of {} on '{}' failed: {}", callback, component.ClassName(), component.Owner().Name(), error.what());
    } catch (...) {
        Log::Error("{} of {} on '{}' failed", callback, component.ClassName(), component.Owner().Name());
    }
}

// Loops that run callbacks walk this list, because attaching or destroying a component would shift
// the object's own vector under them. A component attached meanwhile is not in the list;
// ComponentAttached wakes it by itself.
std::vector<Ref<Component>> ComponentsOf(const Object& object) {
    std::vector<Ref<Component>> list;
    list.reserve(object.ComponentCount());
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        list.emplace_back(object.ComponentAt(i));
    }
    return list;
}

// The same protection for children: one destroyed during the walk leaves an empty Ref, which the
// loops test before use.
std::vector<Ref<Object>> ChildrenOf(const Object& object) {
    std::vector<Ref<Object>> list;
    list.reserve(object.ChildCount());
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        list.emplace_back(object.Child(i));
    }
    return list;
}

}  // namespace

// --- The world ------------------------------------------------------------------------------------------------

World::World() : previous(current) {
    // Set before the first scene is built, so code that runs during its construction already finds
    // this world through Current().
    current = this;
    // The persistent scene has to stay at index 0: PersistentScene() returns the front and
    // UnloadScene recognises it by that place.
    scenes.push_back(std::make_unique<Scene>(*this, "Persistent"));
}

World::~World() {
    // Everything gets its OnDisable and OnDestroy, newest scene first.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        Scene& scene = **it;
        while (!scene.roots.empty()) {
            // DestroyObjectNow takes the root out of scene.roots, which is what ends this loop.
            // Roots that a callback adds to this scene meanwhile are caught by the same test.
            DestroyObjectNow(*scene.roots.back());
        }
    }
    // Carries out what the callbacks above queued, while the scenes still exist.
    FlushDestruction();
    for (auto& routine : routines) {
        if (routine->frame) {
            std::exchange(routine->frame, {}).destroy();
        }
        // The state is shared and can outlive this list; the flag tells a remaining holder that
        // the routine is over.
        routine->finished = true;
    }
    routines.clear();
    MainThread::Clear();
    scenes.clear();
    // Last, so that destructors run by the clearing above still see this world as the current one.
    current = previous;
}

World& World::Current() {
    if (current == nullptr) {
        throw std::logic_error("there is no world");
    }
    return *current;
}

bool World::HasCurrent() { return current != nullptr; }

Scene& World::CreateScene(std::string name, bool activate) {
    scenes.push_back(std::make_unique<Scene>(*this, std::move(name)));
    scenes.back()->activated = activate;
    // The reference stays valid when `scenes` grows, since the vector moves the unique_ptrs and
    // not the scenes.
    return *scenes.back();
}

void World::UnloadScene(Scene& scene) {
    if (&scene == scenes.front().get()) {
        throw std::logic_error("the persistent scene cannot be unloaded");
    }
    // A repeated call does nothing, so a scene is queued in unloadScenes only once.
    if (scene.unloading) {
        return;
    }
    // Its objects leave the hierarchy at once; they are destroyed at the end of the frame.
    std::vector<Ref<Object>> active;
    for (auto& root : scene.roots) {
        if (root->ActiveInHierarchy()) {
            active.emplace_back(*root);
        }
    }
    // Must stand between the two loops. Once the flag is set the roots no longer count as active,
    // so they are collected first; and Deactivated returns at once for an object that still counts
    // as active, so it is called afterwards.
    scene.unloading = true;
    for (auto& root : active) {
        if (root) {
            Deactivated(*root);
        }
    }
    // The scene stays in `scenes` until DestroyPending erases it; SceneCount, Scenes and FindScene
    // pass over it by its flag.
    unloadScenes.emplace_back(scene);
}

size_t World::SceneCount() const {
    return static_cast<size_t>(std::ranges::count_if(scenes, [](const auto& scene) { return !scene->unloading; }));
}

std::vector<Ref<Scene>> World::Scenes() const {
    std::vector<Ref<Scene>> list;
    for (const auto& scene : scenes) {
        if (!scene->unloading) {
            list.emplace_back(*scene);
        }
    }
    return list;
}

Ref<Scene> World::FindScene(std::string_view name) const {
    for (const auto& scene : scenes) {
        if (scene->Name() == name && !scene->unloading) {
            return *scene;
        }
    }
    return {};
}

// A root and its whole subtree are tried before the next root, so a match deep under the first
// root wins over a second root of the same name.
Ref<Object> World::FindObject(std::string_view name) const {
    for (const auto& scene : scenes) {
        for (const auto& root : scene->roots) {
            if (root->Name() == name && root->IsAlive()) {
                return *root;
            }
            if (auto found = root->FindDescendant(name)) {
                return found;
            }
        }
    }
    return {};
}

size_t World::ObjectCount() const {
    size_t count = 0;
    // The lambda gets itself as `self` because it cannot name itself. Inactive objects count too,
    // and so do those queued for destruction, which stay in the tree until they are torn down.
    auto add = [&](auto&& self, const Object& object) -> void {
        ++count;
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            self(self, object.Child(i));
        }
    };
    for (const auto& scene : scenes) {
        for (const auto& root : scene->roots) {
            add(add, *root);
        }
    }
    return count;
}

int World::AddSystem(FramePhase phase, std::string name, std::function<void()> system) {
    // Systems of one phase run in the order they were added. Ids count up from 1 and are not
    // reused, so removing an id a second time does nothing.
    systems.push_back({nextSystem, phase, std::move(name), std::move(system)});
    return nextSystem++;
}

void World::RemoveSystem(int id) {
    std::erase_if(systems, [id](const System& s) { return s.id == id; });
}

void World::RunSystems(FramePhase phase) {
    // Systems may add or remove systems; walk a copy.
    auto snapshot = systems;
    // A system added during the walk first runs at the next RunSystems call for its phase; one
    // removed during it still gets its turn in this walk.
    for (auto& system : snapshot) {
        if (system.phase == phase) {
            auto since = FrameProfile::Clock::now();
            CallLogged("engine system", system.run);
            profile.EndCall(since, "system", system.name);
        }
    }
}

// --- The frame ------------------------------------------------------------------------------------------------

void World::Tick(float realDelta) {
    // The clocks move first, since the steps below compare against them; IsReady, for one, tests
    // Time::Frame() against a routine's readyFrame.
    Time::BeginFrame(realDelta);
    profile.BeginFrame(Time::Frame());
    RunSystems(FramePhase::Devices);
    profile.EndStep(FrameStep::Devices);
    RunSystems(FramePhase::Loads);
    profile.EndStep(FrameStep::Loads);
    // Runs ahead of physics and Update, so a component that starts here is listed in time for this
    // frame's FixedUpdate, Update and LateUpdate.
    RunStarts();
    profile.EndStep(FrameStep::Starts);
    RunPhysicsSteps();
    profile.EndStep(FrameStep::Physics);
    RunUpdates(updates, &Component::Update, "Update");
    profile.EndStep(FrameStep::Update);
    RunRoutines(false);
    profile.EndStep(FrameStep::Routines);
    MainThread::RunPending(Time::RealTime());
    profile.EndStep(FrameStep::Continuations);
    RunSystems(FramePhase::Animation);
    profile.EndStep(FrameStep::Animation);
    RunUpdates(lateUpdates, &Component::LateUpdate, "LateUpdate");
    profile.EndStep(FrameStep::LateUpdate);
    RunSystems(FramePhase::Layout);
    profile.EndStep(FrameStep::Layout);
    // After the callbacks of the frame and before Render, so what they queued is gone when the
    // render systems run, unless DestroyPending uses up its rounds.
    DestroyPending();
    profile.EndStep(FrameStep::Destruction);
    RunSystems(FramePhase::Render);
    profile.EndStep(FrameStep::Render);
    profile.EndFrame();
}

void World::RunStarts() {
    // The queue is taken away first: a component enabled by a Start callback goes into the emptied
    // queue and starts next frame, and the vector being walked does not grow.
    auto batch = std::move(pendingStarts);
    pendingStarts.clear();
    for (auto& component : batch) {
        if (!component) {
            continue;
        }
        // Cleared even if Start is skipped below. A component that is disabled right now can then
        // be queued again by its next ComponentEnabled.
        component->startQueued = false;
        if (component->started || !component->IsActiveAndEnabled()) {
            continue;
        }
        // Set before the call, so a Start that disables and re-enables its own component goes to
        // List and does not queue a second Start. A Start that throws also counts as done.
        component->started = true;
        auto since = FrameProfile::Clock::now();
        Call(*component, "Start", [&] { component->Start(); });
        profile.EndCall(since, "Start", component ? component->ClassName() : std::string_view{"a component"});
        // Start may have disabled or destroyed the component; only one that is still enabled goes
        // on to the update lists.
        if (component && component->enableCalled) {
            List(*component);
        }
    }
}

void World::RunPhysicsSteps() {
    physicsTime += Time::Delta();
    int steps = 0;
    // Whole steps are taken and the rest is carried over: with a step of 0.02 s, 0.05 s gives two
    // steps and leaves 0.01 s for the next frame. The small tolerance lets a sum that rounding
    // left just short of a step count as one.
    while (physicsTime >= Time::kFixedDelta - 1e-6) {
        // At the default limit of 8, an accumulated 0.5 s runs 8 steps (0.16 s) and the other 0.34
        // s is discarded.
        if (steps == maxStepsPerFrame) {
            physicsTime = 0;
            break;
        }
        physicsTime -= Time::kFixedDelta;
        ++steps;
        Time::SetInPhysicsStep(true);
        RunUpdates(fixedUpdates, &Component::FixedUpdate, "FixedUpdate");
        RunSystems(FramePhase::PhysicsStep);
        RunSystems(FramePhase::AfterPhysicsStep);
        RunRoutines(true);
        Time::SetInPhysicsStep(false);
    }
}

void World::RunUpdates(UpdateList& list, void (Component::*callback)(), const char* what) {
    if (list.dirty) {
        // Nulled entries are swept only here, before the walk, because Unlist can be called from a
        // callback in the middle of it.
        std::erase_if(list.entries, [](const Listed& e) { return e.component == nullptr; });
        std::erase_if(list.adding, [](const Listed& e) { return e.component == nullptr; });
        list.dirty = false;
    }
    if (!list.adding.empty()) {
        // Execution order decides, then the order of attaching. Entries (order 0, sequence 7), (0,
        // 3) and (-5, 9) run as (-5, 9), (0, 3), (0, 7).
        auto before = [](const Listed& a, const Listed& b) { return a.order != b.order ? a.order < b.order : a.sequence < b.sequence; };
        std::ranges::sort(list.adding, before);
        std::vector<Listed> merged;
        merged.reserve(list.entries.size() + list.adding.size());
        // `entries` is sorted already, so only the newcomers are sorted and then merged in. Both
        // ranges must be ordered by the same `before`.
        std::ranges::merge(list.entries, list.adding, std::back_inserter(merged), before);
        list.entries = std::move(merged);
        list.adding.clear();
    }
    // Entries of components disabled on the way are nulled, never removed, so indices stay put.
    auto since = FrameProfile::Clock::now();
    // The size is fixed during the walk: List pushes to `adding`, so a component listed by a
    // callback first runs in the next pass.
    for (size_t i = 0; i < list.entries.size(); ++i) {
        // Read afresh on each turn, since an earlier callback may have disabled this component and
        // nulled its entry.
        Component* component = list.entries[i].component;
        if (component != nullptr) {
            Call(*component, what, [&] { (component->*callback)(); });
            // A component destroyed by its own callback has been taken off the list.
            Component* after = list.entries[i].component;
            since = profile.EndCall(since, what, after != nullptr ? std::string_view{after->ClassName()} : std::string_view{"a component"});
        }
    }
}

// --- Life cycle -----------------------------------------------------------------------------------------------

void World::ComponentAttached(Component& component) {
    // Numbered even when the object is inactive, so that equal execution orders run in the order
    // of attaching and not of activation.
    component.sequence = nextSequence++;
    Object& object = component.Owner();
    // On an inactive object Validate and Awake wait until Activated reaches it.
    if (!object.ActiveInHierarchy()) {
        return;
    }
    Ref<Component> alive(component);
    // Set before the callbacks, so that an Activated call coming from inside them does not wake
    // the component twice. It also decides later whether OnDestroy is called.
    component.awoken = true;
    Call(component, "Validate", [&] { component.Validate(); });
    Call(component, "Awake", [&] { component.Awake(); });
    // Awake may have destroyed or disabled the component, or enabled it already; `enableCalled`
    // keeps OnEnable from running twice.
    if (alive && component.enabled && !component.enableCalled && object.ActiveInHierarchy()) {
        ComponentEnabled(component);
    }
}

void World::Activated(Object& object) {
    Ref<Object> self(object);
    for (auto& component : ComponentsOf(object)) {
        // A callback may have switched the object off or destroyed it; the rest of its components
        // and children must then not be woken.
        if (!self || !object.ActiveInHierarchy()) {
            return;
        }
        if (!component || component->destroying) {
            continue;
        }
        if (!component->awoken) {
            component->awoken = true;
            Call(*component, "Validate", [&] { component->Validate(); });
            Call(*component, "Awake", [&] { component->Awake(); });
        }
        if (component && component->enabled && !component->enableCalled && self && object.ActiveInHierarchy()) {
            ComponentEnabled(*component);
        }
    }
    for (auto& child : ChildrenOf(object)) {
        if (!self || !object.ActiveInHierarchy()) {
            return;
        }
        // A child that is switched off itself stays inactive together with its subtree.
        if (child && child->ActiveSelf()) {
            Activated(*child);
        }
    }
}

// Must be called once the object has already left the active hierarchy, as the walk stops as soon
// as it finds it active. Components are handled before children.
void World::Deactivated(Object& object) {
    Ref<Object> self(object);
    for (auto& component : ComponentsOf(object)) {
        if (!self || object.ActiveInHierarchy()) {
            return;  // a callback brought it back
        }
        if (!component) {
            continue;
        }
        // Done for disabled components too: ComponentDisabled leaves routines running, so only the
        // deactivation of the object stops them here.
        KillRoutines(*component);
        if (component->enableCalled) {
            ComponentDisabled(*component);
        }
    }
    for (auto& child : ChildrenOf(object)) {
        if (!self || object.ActiveInHierarchy()) {
            return;
        }
        if (child && child->ActiveSelf()) {
            Deactivated(*child);
        }
    }
}

void World::ComponentEnabled(Component& component) {
    Ref<Component> alive(component);
    // Set before the callback, so that an OnEnable which disables its own component is seen as
    // enabled and gets its OnDisable. The check after the call then keeps it out of the queues.
    component.enableCalled = true;
    Call(component, "OnEnable", [&] { component.OnEnable(); });
    if (!alive || !component.enableCalled) {
        return;
    }
    // Start runs once in a component's life; enabled again later, it goes straight back to its
    // update lists.
    if (component.started) {
        List(component);
    } else {
        QueueStart(component);
    }
}

void World::ComponentDisabled(Component& component) {
    component.enableCalled = false;
    // Taken off the lists before the callback. If OnDisable enables the component again, its new
    // listing is not undone. An entry in pendingStarts may stay; RunStarts checks whether the
    // component is active.
    Unlist(component);
    Call(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::QueueStart(Component& component) {
    if (!component.startQueued) {
        component.startQueued = true;
        pendingStarts.emplace_back(component);
    }
}

void World::List(Component& component) {
    auto add = [&](UpdateList& list, uint8_t bit) {
        // `callbacks` tells which update callbacks the component wants and `listed` which lists
        // already hold it, so listing twice adds nothing.
        if ((component.callbacks & bit) != 0 && (component.listed & bit) == 0) {
            component.listed |= bit;
            // The order is copied here, so a changed executionOrder takes effect only when the
            // component is listed again.
            list.adding.push_back({&component, component.executionOrder, component.sequence});
        }
    };
    add(fixedUpdates, Detail::kFixedUpdate);
    add(updates, Detail::kUpdate);
    add(lateUpdates, Detail::kLateUpdate);
}

void World::Unlist(Component& component) {
    auto remove = [&](UpdateList& list, uint8_t bit) {
        if ((component.listed & bit) == 0) {
            return;
        }
        component.listed &= static_cast<uint8_t>(~bit);
        // A set `listed` bit means one live entry in either vector, so the search ends at the
        // first match.
        for (auto* entries : {&list.entries, &list.adding}) {
            auto it = std::ranges::find_if(*entries, [&](const Listed& e) { return e.component == &component; });
            if (it != entries->end()) {
                // The lists hold raw pointers, so the entry must be nulled before the component is
                // freed. Erasing it instead would shift the indices that RunUpdates is walking.
                it->component = nullptr;
                list.dirty = true;
                return;
            }
        }
    };
    remove(fixedUpdates, Detail::kFixedUpdate);
    remove(updates, Detail::kUpdate);
    remove(lateUpdates, Detail::kLateUpdate);
}

// --- Destruction ----------------------------------------------------------------------------------------------

void World::QueueDestroy(Object& object) {
    // The flag makes a second request harmless. The object stays whole and in its place until
    // DestroyPending gets to it.
    if (!object.destroying) {
        object.destroying = true;
        destroyObjects.emplace_back(object);
    }
}

void World::QueueDestroy(Component& component) {
    if (!component.destroying) {
        component.destroying = true;
        destroyComponents.emplace_back(component);
    }
}

void World::FlushDestruction() { DestroyPending(); }

void World::DestroyPending() {
    // Destruction callbacks may destroy more; go round until nothing is left.
    for (int round = 0; round < 64; ++round) {
        // The normal way out. If a queued object's OnDestroy queues another, two rounds destroy
        // them and the third finds the queues empty.
        if (destroyObjects.empty() && destroyComponents.empty() && unloadScenes.empty()) {
            return;
        }
        // New requests made by callbacks land in the emptied member queue and are handled in the
        // next round, so the batch being walked does not change.
        auto objects = std::move(destroyObjects);
        destroyObjects.clear();
        for (auto& object : objects) {
            // An object can be gone already, for instance as the child of one destroyed earlier in
            // this batch.
            if (object) {
                DestroyObjectNow(*object);
            }
        }

        auto components = std::move(destroyComponents);
        destroyComponents.clear();
        for (auto& component : components) {
            if (!component) {
                continue;
            }
            Object& owner = component->Owner();
            EndRoutines(*component);
            if (component->enableCalled) {
                ComponentDisabled(*component);
            }
            if (component && component->awoken) {
                Call(*component, "OnDestroy", [&] { component->OnDestroy(); });
            }
            if (!component) {
                continue;
            }
            Component* gone = component.Get();
            gone->EndLifetime();
            std::erase_if(owner.components, [&](const auto& c) { return c.get() == gone; });
        }

        auto leaving = std::move(unloadScenes);
        unloadScenes.clear();
        for (auto& scene : leaving) {
            if (!scene) {
                continue;
            }
            while (!scene->roots.empty()) {
                DestroyObjectNow(*scene->roots.back());
            }
            scene->EndLifetime();
            std::erase_if(scenes, [&](const auto& s) { return s.get() == scene.Get(); });
        }
    }
    Log::Error("destruction callbacks kept destroying more objects; the rest waits for the next frame");
}

void World::DestroyObjectNow(Object& object) {
    // Read before the marking below, which takes the object out of the active hierarchy;
    // afterwards nobody could tell whether Deactivated is due.
    bool wasActive = object.ActiveInHierarchy();
    object.destroying = true;
    auto markTearingDown = [](auto&& self, Object& o) -> void {
        o.tearingDown = true;
        for (auto& child : o.children) {
            self(self, *child);
        }
    };
    // The whole subtree is marked before the first callback runs, since Deactivated returns early
    // for an object that still counts as active.
    markTearingDown(markTearingDown, object);
    if (wasActive) {
        Deactivated(object);
    }
    TearDown(object);

    Object* parent = object.parent;
    // Looked up only now because callbacks ran in between. After the erase `object` must not be
    // touched any more.
    auto& siblings = parent ? parent->children : object.scene->roots;
    std::erase_if(siblings, [&](const auto& o) { return o.get() == &object; });
}

// Parents get OnDestroy before their children. Lifetimes end only after the children are done, so
// a child's OnDestroy can still reach its parent's components.
void World::TearDown(Object& object) {
    for (auto& component : ComponentsOf(object)) {
        if (!component) {
            continue;
        }
        EndRoutines(*component);
        if (component->enableCalled) {
            ComponentDisabled(*component);  // a component enabled from a callback on the way out
        }
        if (component && component->awoken) {
            Call(*component, "OnDestroy", [&] { component->OnDestroy(); });
        }
    }
    for (auto& child : ChildrenOf(object)) {
        if (child) {
            TearDown(*child);
        }
    }
    for (auto& component : object.components) {
        component->EndLifetime();
    }
    object.EndLifetime();
}

// --- Routines -------------------------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Routine routine) { return Launch(std::move(routine), nullptr); }

RoutineHandle World::Launch(Routine routine, Component* owner) {
    // The world takes over the coroutine frame here and must destroy it on each way out, including
    // the refusal below.
    auto frame = routine.Release();
    auto state = frame.promise().state;
    state->frame = frame;
    if (owner != nullptr) {
        state->owner = *owner;
        state->hasOwner = true;
        // Kept as a copy for logs and profiling, which may need it when the owner is gone.
        state->name = owner->ClassName();
        if (!owner->Owner().ActiveInHierarchy()) {
            Log::Error("a routine of {} cannot start: '{}' is inactive", owner->ClassName(), owner->Owner().Name());
            std::exchange(state->frame, {}).destroy();
            state->finished = true;
            return RoutineHandle(state);
        }
    }
    // Listed before it first runs, so a KillRoutines or EndRoutines call made during that first
    // stretch finds it.
    routines.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

Routine::promise_type::Suspend World::Nest(RoutineState& parent, Routine routine) {
    // The child takes its parent's owner, so both end with the same component.
    Component* owner = parent.hasOwner ? parent.owner.Get() : nullptr;
    RoutineHandle child = Launch(std::move(routine), owner);
    auto* promise = &std::coroutine_handle<Routine::promise_type>::from_address(parent.frame.address()).promise();
    return {promise->state.get(), Wait::ForRoutine(child.State())};
}

void World::StopRoutine(const RoutineHandle& handle) {
    // Only a request: the frame is destroyed when RunRoutines next meets the routine, or in Resume
    // if it is running now. A routine can therefore stop itself.
    if (handle.IsRunning()) {
        handle.State()->stopRequested = true;
    }
}

void World::KillRoutines(const Component& component) {
    for (auto& routine : routines) {
        if (routine->hasOwner && routine->owner.Get() == &component && !routine->finished) {
            routine->stopRequested = true;
        }
    }
}

size_t World::RoutineCount() const {
    // Routines asked to stop are left out although their frames may still exist.
    return static_cast<size_t>(std::ranges::count_if(routines, [](const auto& r) { return !r->finished && !r->stopRequested; }));
}

namespace {
void Finish(const std::shared_ptr<RoutineState>& routine) {
    // Set before the frame is destroyed, so that code run by its locals' destructors already sees
    // the routine as over, and Resume and EndRoutines pass it by.
    routine->finished = true;
    if (routine->frame) {
        std::exchange(routine->frame, {}).destroy();
    }
}
}  // namespace

void World::EndRoutines(const Component& component) {
    // A frame's destruction runs its locals' destructors, which may start routines: walk a copy.
    auto snapshot = routines;
    for (auto& routine : snapshot) {
        if (!routine->hasOwner || routine->owner.Get() != &component || routine->finished) {
            continue;
        }
        // A coroutine may be destroyed only while it is suspended, so the running one is just
        // flagged, and Resume finishes it once resume() returns.
        if (routine->executing) {
            routine->stopRequested = true;  // it is destroying its own object: it ends when it next suspends
        } else {
            Finish(routine);
        }
    }
}

void World::Resume(const std::shared_ptr<RoutineState>& routine) {
    // Resuming a coroutine that is already running is undefined behaviour; `executing` keeps a
    // nested call out.
    if (routine->finished || routine->executing) {
        return;
    }
    routine->executing = true;
    // Can add to `routines`, so `routine` must not refer to an element of that vector. Launch
    // passes its local pointer and RunRoutines one from its snapshot.
    routine->frame.resume();
    routine->executing = false;

    if (routine->error) {
        std::string owner =
            routine->hasOwner && routine->owner ? fmt::format(" of {} on '{}'", routine->name, routine->owner->Owner().Name()) : "";
        Log::Exception(routine->error, fmt::format("routine{}", owner));
        routine->error = nullptr;
        Finish(routine);
        return;
    }
    if (routine->stopRequested || routine->frame.done()) {
        Finish(routine);
        return;
    }
    auto& wait = routine->waiting;
    // Waiting 3 frames from frame 10 gives 13. The other kinds get 11, so even a wait of 0 seconds
    // lets one frame pass.
    routine->readyFrame = Time::Frame() + (wait.kind == WaitCondition::Kind::Frames ? wait.frames : 1);
    if (wait.kind == WaitCondition::Kind::GameSeconds) {
        routine->readyTime = Time::GameTime() + wait.seconds;
    } else if (wait.kind == WaitCondition::Kind::RealSeconds) {
        routine->readyTime = Time::RealTime() + wait.seconds;
    }
}

bool World::IsReady(RoutineState& routine) const {
    auto& wait = routine.waiting;
    switch (wait.kind) {
        case WaitCondition::Kind::Frames:
            return Time::Frame() >= routine.readyFrame;
        case WaitCondition::Kind::GameSeconds:
            // The tolerance absorbs rounding in the summed time, which could otherwise cost the
            // routine an extra frame.
            return Time::Frame() >= routine.readyFrame && Time::GameTime() >= routine.readyTime - 1e-9;
        case WaitCondition::Kind::RealSeconds:
            return Time::Frame() >= routine.readyFrame && Time::RealTime() >= routine.readyTime - 1e-9;
        case WaitCondition::Kind::PhysicsStep:
            // These waits are met only in RunRoutines(true), which does not ask this method.
            return false;
        case WaitCondition::Kind::Predicate:
            // The frame is tested first, so the predicate is not called in the frame the wait
            // began. If it throws, RunRoutines logs that and ends the routine.
            return Time::Frame() >= routine.readyFrame && wait.predicate();
        case WaitCondition::Kind::Routine:
            // A nested child stands behind its parent in `routines`. When it finishes during a
            // pass, the parent has had its turn and goes on at the next RunRoutines(false).
            return !wait.routine || wait.routine->finished;
    }
    return false;
}

void World::RunRoutines(bool physicsStep) {
    // Routines started during the pass are not in the copy; they have just run their first stretch
    // in Launch.
    auto snapshot = routines;
    for (auto& routine : snapshot) {
        if (routine->finished) {
            continue;
        }
        // Checked in both kinds of pass, so a stop takes effect at the next physics step or frame
        // pass, whichever comes first.
        if (routine->stopRequested || (routine->hasOwner && !routine->owner)) {
            Finish(routine);
            continue;
        }
        bool ready = false;
        if (physicsStep) {
            ready = routine->waiting.kind == WaitCondition::Kind::PhysicsStep;
        } else {
            try {
                ready = IsReady(*routine);
            } catch (...) {
                Log::Exception(std::current_exception(), fmt::format("wait condition of a routine of {}", routine->name));
                Finish(routine);
                continue;
            }
        }
        if (ready) {
            auto since = FrameProfile::Clock::now();
            Resume(routine);
            profile.EndCall(since, "routine", routine->name);
        }
    }
    // Finishing only sets a flag; apart from the world's destructor, this is where states leave
    // the list.
    std::erase_if(routines, [](const auto& r) { return r->finished; });
}

}  // namespace Engine
