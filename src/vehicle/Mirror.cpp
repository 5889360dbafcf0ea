/*
 * Drives a bus's mirrors: which cameras render, onto which surfaces, and in which frames. The
 * shared setting picks a table row, from which `SetupMirror` rebuilds the camera list, the surface
 * list and the pictures still awaited. Two switches then decide each frame: `UpdateLoop` activates
 * camera objects in turn, and `LateUpdate` enables only cameras whose surface the main camera
 * sees. Callbacks round each render turn shadows off and back on, show the bus's flank, and
 * replace a resting picture once the camera has drawn.
 */
#include "vehicle/Mirror.h"

#include <algorithm>
#include <cmath>

#include <glm/vector_relational.hpp>

#include "engine/core/Global.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

namespace {

// One row per setting, with the setting's number as index. `limit` is how many cameras may render
// in one frame.
struct MirrorTableRow {
    Mirror::MirrorState left, right, passengers;
    int limit;
};

// The third and fourth rows use the same two cameras and differ in the limit alone: with 1 they
// take turns, with 2 both render every frame.
constexpr MirrorTableRow kTable[] = {
    {Mirror::MirrorState::Off, Mirror::MirrorState::Off, Mirror::MirrorState::Off, -1},
    {Mirror::MirrorState::OwnCamera, Mirror::MirrorState::Off, Mirror::MirrorState::Off, 1},
    {Mirror::MirrorState::OwnCamera, Mirror::MirrorState::OwnCamera, Mirror::MirrorState::Off, 1},
    {Mirror::MirrorState::OwnCamera, Mirror::MirrorState::OwnCamera, Mirror::MirrorState::Off, 2},
    {Mirror::MirrorState::OwnCamera, Mirror::MirrorState::OwnCamera, Mirror::MirrorState::OwnCamera, 3},
};

struct MirrorRegistry {
    MirrorSetting setting = MirrorSetting::CubeMap;
    std::vector<Engine::Ref<Mirror>> mirrors;
};

Engine::Global<MirrorRegistry> registry;

void SetMaterial(Engine::MeshRenderer& renderer, int index, const std::shared_ptr<Engine::Material>& material) {
    if (index < 0) {
        return;
    }
    auto slot = static_cast<size_t>(index);
    // The slot list grows as needed; slots in between stay null.
    if (renderer.materials.size() <= slot) {
        renderer.materials.resize(slot + 1);
    }
    renderer.materials[slot] = material;
}

}  // namespace

// Turns are needed only when more cameras are in use than may render at once: two with limit 1
// rotate, one with limit 1 does not. A negative limit means no rotation.
bool Mirror::UseRotation() const {
    return simulataniusCameraLimit > 0 && simulataniusCameraLimit < static_cast<int>(cameraRotation.size());
}

void Mirror::OnEnable() {
    // Enabling can happen many times, but the render callbacks are added once and stay until
    // `OnDestroy`. The set-up below runs at every enabling.
    if (!subscribed) {
        shadowQuality = Engine::Quality::Shadows();
        Engine::Camera::BeforeAnyRender().Add(*this, &Mirror::CameraOnPreRender);
        Engine::Camera::AfterAnyRender().Add(*this, &Mirror::CameraOnPostRender);
        subscribed = true;
    }
    MirrorSettingsOption::OnMirrorStart(*this);
}

void Mirror::OnDestroy() {
    Engine::Camera::BeforeAnyRender().RemoveAll(*this);
    Engine::Camera::AfterAnyRender().RemoveAll(*this);
}

void Mirror::SetupMirror(int setting) {
    // A number outside the table leaves the states and the limit as they are and merely sets the
    // mirrors up again.
    if (setting >= 0 && setting < static_cast<int>(std::size(kTable))) {
        const MirrorTableRow& row = kTable[setting];
        left = row.left;
        right = row.right;
        passangers = row.passengers;
        simulataniusCameraLimit = row.limit;
    }
    SetupMirrors();
    // Every set-up restarts the turns when they are needed and none run, or a later flip-flop setting would render
    // both cameras every frame.
    if (!cameraRotation.empty()) {
        // The list may have become shorter than the saved position; the check for an empty list
        // avoids a division by zero.
        nextCameraIndex %= static_cast<int>(cameraRotation.size());
    }
    if (UseRotation() && !updateLoop.IsRunning() && Owner().ActiveInHierarchy()) {
        updateLoop = StartRoutine(UpdateLoop());
    }
}

void Mirror::SetupMirrors() {
    // These lists are rebuilt from nothing, while `drawn` is kept: a camera that has rendered
    // before still has a picture, so its mirror need not go back to the resting one.
    cameraRotation.clear();
    shownOn.clear();
    awaiting.clear();
    SetupOne(left, cameraLeft, mirrorLeft, mirrorLeftMaterialIndex, mirrorLeftMaterial ? mirrorLeftMaterial : baseMirrorMaterial,
             fallBackMaterial);
    SetupOne(right, cameraRight, mirrorRight, mirrorRightMaterialIndex, mirrorRightMaterial ? mirrorRightMaterial : baseMirrorMaterial,
             fallBackMaterial);
    SetupOne(passangers, cameraPassangers, mirrorPassangers, mirrorPassangersMaterialIndex,
             mirrorPassangersMaterial ? mirrorPassangersMaterial : baseMirrorMaterial,
             passangersFallBackMaterial ? passangersFallBackMaterial : fallBackMaterial);
    for (const auto& camera : {cameraLeft, cameraRight, cameraCombined, cameraPassangers}) {
        if (camera) {
            // Cameras that no mirror uses under this setting are switched off with their whole
            // object.
            bool used = std::find(cameraRotation.begin(), cameraRotation.end(), camera) != cameraRotation.end();
            camera->Owner().SetActive(used);
        }
    }
}

void Mirror::AddToRotation(const Engine::Ref<Engine::Camera>& camera) {
    // Two mirrors may share the combined camera; a second entry would give it two turns.
    if (camera && std::find(cameraRotation.begin(), cameraRotation.end(), camera) == cameraRotation.end()) {
        cameraRotation.push_back(camera);
    }
}

void Mirror::SetupOne(MirrorState state, const Engine::Ref<Engine::Camera>& camera, Engine::Ref<Engine::MeshRenderer> surface, int index,
                      const std::shared_ptr<Engine::Material>& material, const std::shared_ptr<Engine::Material>& resting) {
    if (!camera) {
        return;
    }
    // A mirror without its own surface draws on the combined one. Only an own surface is changed
    // when the mirror is off, because the combined one may be showing another mirror.
    bool ownSurface = static_cast<bool>(surface);
    if (!ownSurface) {
        surface = combinedMeshRender;
    }
    if (state == MirrorState::Off) {
        // A mirror without a camera still shows its resting picture: with its surface off, the driver would look at
        // the back of an empty housing. Without a picture to show, the surface goes.
        if (ownSurface) {
            surface->SetEnabled(static_cast<bool>(resting));
            SetMaterial(*surface, index, resting);
        }
        return;
    }
    const Engine::Ref<Engine::Camera>& source = state == MirrorState::OwnCamera ? camera : cameraCombined;
    if (!source) {
        return;
    }
    if (surface) {
        surface->SetEnabled(true);
        if (material) {
            material->values.SetTexture("_MainTex", source->target);
        }
        // Until its camera has rendered once, the surface shows the resting material and is queued
        // in `awaiting`. It stays enabled meanwhile, for `Watched` ignores disabled surfaces and
        // the first picture would never be drawn.
        const bool hasPicture = !resting || std::find(drawn.begin(), drawn.end(), source) != drawn.end();
        SetMaterial(*surface, index, hasPicture ? material : resting);
        if (!hasPicture) {
            awaiting.push_back({source, surface, index, material});
        }
        shownOn.emplace_back(source, surface);
    }
    AddToRotation(source);
}

Engine::Routine Mirror::UpdateLoop() {
    if (!UseRotation()) {
        co_return;
    }
    while (Enabled() && UseRotation()) {
        // All cameras go off first, then the next `simulataniusCameraLimit` go on. With two
        // cameras and limit 1 the frames show 0, 1, 0, 1; an empty reference still uses up its
        // turn.
        for (const auto& camera : cameraRotation) {
            if (camera) {
                camera->Owner().SetActive(false);
            }
        }
        // Counted afresh in each pass, since a change of setting may rebuild the list while the
        // routine waits.
        int count = static_cast<int>(cameraRotation.size());
        for (int i = 0; i < simulataniusCameraLimit && count > 0; ++i) {
            nextCameraIndex %= count;
            if (const auto& camera = cameraRotation[static_cast<size_t>(nextCameraIndex)]) {
                camera->Owner().SetActive(true);
            }
            nextCameraIndex = (nextCameraIndex + 1) % count;
        }
        co_await Engine::Wait::Frames(1);
    }
    // Out of turns: every camera in use renders.
    for (const auto& camera : cameraRotation) {
        if (camera) {
            camera->Owner().SetActive(true);
        }
    }
}

void Mirror::LateUpdate() {
    // The turns decide which cameras may render this frame; of those, only the ones whose picture is seen do.
    for (const auto& camera : cameraRotation) {
        if (camera) {
            // This sets the camera component, whereas the turns set its object; a camera renders
            // only when both are on, so neither switch undoes the other.
            camera->SetEnabled(Watched(*camera));
        }
    }
}

bool Mirror::Watched(const Engine::Camera& camera) const {
    Engine::Ref<Engine::Camera> eye = Engine::Camera::Main();
    // Without a main camera nobody looks at the mirrors, and none of them renders.
    if (!eye) {
        return false;
    }
    for (const auto& [source, surface] : shownOn) {
        // One camera may feed several surfaces, and a single visible one is enough. The passenger
        // mirror has its own least height on the screen.
        if (source == camera && surface && surface->IsActiveAndEnabled()) {
            const Engine::Bounds bounds = surface->WorldBounds();
            const float least = surface == mirrorPassangers ? minPassengerScreenHeight : minScreenHeight;
            if (eye->Sees(bounds) && eye->ScreenHeightOf(bounds) >= least &&
                !BehindTheBus(eye->GetTransform().Position(), bounds.Centre())) {
                return true;
            }
        }
    }
    return false;
}

// Tells whether the bus's body box blocks the straight line from eye to glass. Working in the
// box's frame keeps the test right however the bus is turned. Glass within the box counts as
// hidden from an eye outside.
bool Mirror::BehindTheBus(const glm::vec3& eye, const glm::vec3& glass) const {
    auto body = Owner().GetComponentInChildren<Engine::BoxCollider>(true);
    if (!body) {
        return false;
    }
    // In the box's own frame: the eye's way to the glass, and the box round its centre.
    const Engine::Transform& frame = body->Owner().GetTransform();
    const glm::vec3 from = frame.InverseTransformPoint(eye) - body->Centre();
    const glm::vec3 to = frame.InverseTransformPoint(glass) - body->Centre();
    const glm::vec3 half = body->Size() * 0.5f;
    if (glm::all(glm::lessThanEqual(glm::abs(from), half))) {
        return false;  // from the seat, or anywhere inside
    }
    // Where the way enters and leaves each pair of the box's faces; it passes through the box where they overlap.
    float enter = 0.0f, leave = 1.0f;
    const glm::vec3 way = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        // The line runs parallel to these two faces, so dividing by its length here would be
        // meaningless: outside them it misses the box, between them this axis sets no bound.
        if (std::abs(way[axis]) < 1e-6f) {
            if (std::abs(from[axis]) > half[axis]) {
                return false;
            }
            continue;
        }
        // With half = 1, an eye at -3 and glass at 2, the line is inside this axis from 0.4 to 0.8
        // of its way. Glass at -2 gives 2 to 4, beyond the end at 1, so the box does not hide it.
        float a = (-half[axis] - from[axis]) / way[axis], b = (half[axis] - from[axis]) / way[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    // Starting from 0 and 1 limits the test to the stretch between eye and glass; merely touching
    // an edge does not count.
    return enter < leave;
}

// The render callbacks are raised for every camera, so both handlers use this to ignore those of
// other owners.
bool Mirror::IsOwnCamera(const Engine::Camera& camera) const {
    for (const auto& own : {cameraLeft, cameraRight, cameraCombined, cameraPassangers}) {
        if (own == camera) {
            return true;
        }
    }
    return false;
}

// Only the left and right cameras have a flank; `ShowFlank` takes the null of the others and does
// nothing.
const std::vector<Engine::Ref<Engine::MeshRenderer>>* Mirror::FlankOf(const Engine::Camera& camera) const {
    if (cameraLeft == camera) {
        return &flankLeft;
    }
    if (cameraRight == camera) {
        return &flankRight;
    }
    return nullptr;
}

void Mirror::ShowFlank(const std::vector<Engine::Ref<Engine::MeshRenderer>>* flank, bool shown) {
    if (flank == nullptr) {
        return;
    }
    for (const auto& renderer : *flank) {
        if (renderer) {
            renderer->SetEnabled(shown);
        }
    }
}

void Mirror::CameraOnPreRender(Engine::Camera& camera) {
    if (IsOwnCamera(camera)) {
        // The quality is read anew before each render, so a change the player makes between frames
        // is what gets restored afterwards. It must be saved before shadows are disabled.
        shadowQuality = Engine::Quality::Shadows();
        Engine::Quality::SetShadows(Engine::ShadowQuality::Disable);
        ShowFlank(FlankOf(camera), true);
    }
}

void Mirror::CameraOnPostRender(Engine::Camera& camera) {
    if (!IsOwnCamera(camera)) {
        return;
    }
    Engine::Quality::SetShadows(shadowQuality);
    ShowFlank(FlankOf(camera), false);
    Engine::Ref<Engine::Camera> own(camera);
    if (std::find(drawn.begin(), drawn.end(), own) == drawn.end()) {
        drawn.push_back(own);
    }
    // The camera's target now holds a picture, so each surface waiting for it gets its mirror
    // material and leaves the queue.
    std::erase_if(awaiting, [&](const AwaitingPicture& entry) {
        if (entry.camera != own) {
            return false;
        }
        if (entry.surface) {
            SetMaterial(*entry.surface, entry.index, entry.material);
        }
        return true;
    });
}

namespace MirrorSettingsOption {

MirrorSetting Setting() { return registry->setting; }

void ApplySetting(int index, int /*limit*/) {
    registry->setting = static_cast<MirrorSetting>(index);
    auto& mirrors = registry->mirrors;
    // Destroyed mirrors leave their references behind; they are removed first because the loop
    // uses each one unchecked.
    std::erase_if(mirrors, [](const Engine::Ref<Mirror>& mirror) { return !mirror; });
    for (const auto& mirror : mirrors) {
        mirror->SetupMirror(index);
    }
}

void OnMirrorStart(Mirror& mirror) {
    mirror.SetupMirror(static_cast<int>(registry->setting));
    auto& mirrors = registry->mirrors;
    std::erase_if(mirrors, [](const Engine::Ref<Mirror>& m) { return !m; });
    // A mirror comes here at every enabling; registering it twice would set it up twice per change
    // of setting.
    if (std::find(mirrors.begin(), mirrors.end(), Engine::Ref<Mirror>(mirror)) == mirrors.end()) {
        mirrors.push_back(mirror);
    }
}

bool TryGetParseMirrorSetting(std::string_view name, int& index) {
    auto value = EnumFromName<MirrorSetting>(name);
    // An unknown name yields -1, which lies outside the table in `SetupMirror`.
    index = value ? static_cast<int>(*value) : -1;
    return value.has_value();
}

}  // namespace MirrorSettingsOption

}  // namespace Taviq::Kelvor
