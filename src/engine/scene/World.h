#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/FrameProfile.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace Engine {

/// Where engine systems hook into the frame.
enum class FramePhase {
    Devices,           ///< read devices; action callbacks and interface events
    Loads,             ///< finished loads run their completions, before pending Starts
    PhysicsStep,       ///< the solver, once per step, after FixedUpdate
    AfterPhysicsStep,  ///< trigger and collision callbacks of the step
    Animation,         ///< after routines and task continuations
    Layout,            ///< after LateUpdate
    Render,            ///< after pending destruction
};

/// All scenes and the frame that drives them. One world is current at a time; it is made by the host (or a test)
/// and everything in it is destroyed with it.
///
/// A frame: devices; loads, then pending Starts; physics steps of 0.02 s (FixedUpdate in execution order, the
/// solver, the step's callbacks, routines that wait for a step); Update in execution order; routines and task
/// continuations; animation; LateUpdate, layout, pending destruction, rendering.
class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    [[nodiscard]] static World& Current();
    [[nodiscard]] static bool HasCurrent();

    /// Survives every unload.
    [[nodiscard]] Scene& PersistentScene() { return *scenes.front(); }
    /// `activate` false makes a scene whose objects wait for `Scene::Activate`.
    Scene& CreateScene(std::string name, bool activate = true);
    /// Destroys the scene and its objects at the end of the frame. The persistent scene cannot be unloaded.
    void UnloadScene(Scene& scene);
    [[nodiscard]] std::vector<Ref<Scene>> Scenes() const;
    /// The number of `Scenes()`, without making the list.
    [[nodiscard]] size_t SceneCount() const;
    [[nodiscard]] Ref<Scene> FindScene(std::string_view name) const;

    /// Runs one frame of `realDelta` seconds.
    void Tick(float realDelta);
    /// The most physics steps one frame runs; time beyond them is dropped, so a stall cannot snowball.
    int maxStepsPerFrame = 8;
    /// The last frame's cost, step by step; a frame over its `longFrameMs` is logged with its slowest steps.
    [[nodiscard]] FrameProfile& Profile() { return profile; }
    [[nodiscard]] const FrameProfile& Profile() const { return profile; }
    /// s of game time that the physics steps have not yet taken, less than a step: how far the picture of an
    /// interpolating body trails its last step.
    [[nodiscard]] double UnsteppedTime() const { return physicsTime; }

    /// Adds an engine system to a phase; returns an id for `RemoveSystem`. `name` is what a long frame's log line
    /// calls it.
    int AddSystem(FramePhase phase, std::string name, std::function<void()> system);
    void RemoveSystem(int id);

    // Searches over all scenes, in a stable order.
    template <class T>
    [[nodiscard]] Ref<T> FindComponent(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<Ref<T>> FindComponents(bool includeInactive = false) const;
    [[nodiscard]] Ref<Object> FindObject(std::string_view name) const;

    /// A routine with no owner; it runs until it ends or is stopped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);

    [[nodiscard]] size_t RoutineCount() const;
    [[nodiscard]] size_t ObjectCount() const;
    /// Runs pending destruction now; the host uses it at shut-down, tests where they need it.
    void FlushDestruction();

private:
    friend class Object;
    friend class Component;
    friend class Scene;
    friend struct RoutineState;
    friend struct Routine::promise_type;

    struct Listed {
        Component* component;
        int order;
        uint64_t sequence;
    };
    struct UpdateList {
        std::vector<Listed> entries;
        std::vector<Listed> adding;
        bool dirty = false;
    };
    struct System {
        int id;
        FramePhase phase;
        std::string name;
        std::function<void()> run;
    };

    // Life cycle, called by objects and components.
    void Activated(Object& object);
    void Deactivated(Object& object);
    void ComponentAttached(Component& component);
    void ComponentEnabled(Component& component);
    void ComponentDisabled(Component& component);
    void QueueStart(Component& component);
    void List(Component& component);
    void Unlist(Component& component);
    void QueueDestroy(Object& object);
    void QueueDestroy(Component& component);
    void KillRoutines(const Component& component);
    /// Ends the component's routines at once, while it still exists: their frames' locals may refer to it.
    void EndRoutines(const Component& component);

    RoutineHandle Launch(Routine routine, Component* owner);
    Routine::promise_type::Suspend Nest(RoutineState& parent, Routine routine);
    void Resume(const std::shared_ptr<RoutineState>& routine);
    bool IsReady(RoutineState& routine) const;
    void RunRoutines(bool physicsStep);

    void RunSystems(FramePhase phase);
    void RunStarts();
    void RunUpdates(UpdateList& list, void (Component::*callback)(), const char* what);
    void RunPhysicsSteps();
    void DestroyPending();
    void DestroyObjectNow(Object& object);
    void TearDown(Object& object);

    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<System> systems;
    int nextSystem = 1;
    std::vector<Ref<Component>> pendingStarts;
    UpdateList fixedUpdates;
    UpdateList updates;
    UpdateList lateUpdates;
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<Ref<Object>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    std::vector<Ref<Scene>> unloadScenes;
    uint64_t nextSequence = 1;
    double physicsTime = 0;
    FrameProfile profile;
    World* previous = nullptr;
};

template <class T>
Ref<T> World::FindComponent(bool includeInactive) const {
    for (const auto& scene : scenes) {
        for (const auto& root : scene->roots) {
            if (auto found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
    }
    return {};
}

template <class T>
std::vector<Ref<T>> World::FindComponents(bool includeInactive) const {
    std::vector<Ref<T>> found;
    for (const auto& scene : scenes) {
        for (const auto& root : scene->roots) {
            auto more = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    return found;
}

}  // namespace Engine
