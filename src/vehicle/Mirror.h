#pragma once

#include <memory>
#include <vector>

#include <boost/describe/enum.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Quality.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Engine {
class Camera;
class Material;
class MeshRenderer;
}  // namespace Engine

namespace Taviq::Kelvor {

/// The mirror quality, for all mirrors at once.
enum class MirrorSetting : int32_t { CubeMap = 0, SingleMirror = 1, DualMirrorFlipFlop = 2, DualMirror = 3, AllMirrors = 4 };
BOOST_DESCRIBE_ENUM(MirrorSetting, CubeMap, SingleMirror, DualMirrorFlipFlop, DualMirror, AllMirrors)

/// The bus's rear-view mirrors: a camera for each that renders into the mirror surface's texture, a limit on how
/// many render in one frame (they take turns), and no shadows while a mirror camera renders.
class Mirror : public Engine::Component {
public:
    enum class MirrorState { Off = 0, OwnCamera = 1, CombinedCamera = 2 };

    Engine::Ref<Engine::Camera> cameraLeft;
    Engine::Ref<Engine::Camera> cameraRight;
    Engine::Ref<Engine::Camera> cameraCombined;  ///< no setting uses it
    Engine::Ref<Engine::Camera> cameraPassangers;
    Engine::Ref<Engine::MeshRenderer> combinedMeshRender;  ///< for a mirror without its own surface
    Engine::Ref<Engine::MeshRenderer> mirrorLeft;
    int mirrorLeftMaterialIndex = 0;
    std::shared_ptr<Engine::Material> mirrorLeftMaterial;
    Engine::Ref<Engine::MeshRenderer> mirrorRight;
    int mirrorRightMaterialIndex = 0;
    std::shared_ptr<Engine::Material> mirrorRightMaterial;
    Engine::Ref<Engine::MeshRenderer> mirrorPassangers;
    int mirrorPassangersMaterialIndex = 0;
    std::shared_ptr<Engine::Material> mirrorPassangersMaterial;
    std::shared_ptr<Engine::Material> baseMirrorMaterial;
    std::shared_ptr<Engine::Material> fallBackMaterial;
    /// What the passenger mirror shows while it has no camera: a still picture of the saloon, so that from the seat
    /// it reads as a mirror over the aisle; `fallBackMaterial` without one.
    std::shared_ptr<Engine::Material> passangersFallBackMaterial;
    /// Stand-ins for the bus's own flanks, which the mirror cameras leave out with the rest of the bus: each is
    /// drawn only while the camera of its side renders, and is off otherwise.
    std::vector<Engine::Ref<Engine::MeshRenderer>> flankLeft;
    std::vector<Engine::Ref<Engine::MeshRenderer>> flankRight;

    MirrorState left = MirrorState::Off;
    MirrorState right = MirrorState::Off;
    MirrorState passangers = MirrorState::Off;
    int simulataniusCameraLimit = -1;  ///< mirror cameras rendering per frame
    /// Of the main camera's picture height: a mirror seen smaller than this, or not at all, keeps its last picture
    /// and its camera draws nothing, as from the chase camera nobody could tell its picture from a still one.
    float minScreenHeight = 0.06f;
    /// The same for the passenger mirror, whose small glass hangs inside the bus: only the driver sees it large, an
    /// eye outside sees it through the bus's tinted glass.
    float minPassengerScreenHeight = 0.2f;

    [[nodiscard]] bool UseRotation() const;
    [[nodiscard]] const std::vector<Engine::Ref<Engine::Camera>>& CameraRotation() const { return cameraRotation; }
    [[nodiscard]] int NextCameraIndex() const { return nextCameraIndex; }

    /// Applies a quality level (0..4); another value keeps the mirrors as they are.
    void SetupMirror(int setting);
    void SetupMirrors();

    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetupOne(MirrorState state, const Engine::Ref<Engine::Camera>& camera, Engine::Ref<Engine::MeshRenderer> surface, int index,
                  const std::shared_ptr<Engine::Material>& material, const std::shared_ptr<Engine::Material>& resting);
    void AddToRotation(const Engine::Ref<Engine::Camera>& camera);
    /// Whether the driver (the main camera) sees a surface that shows this camera's picture.
    [[nodiscard]] bool Watched(const Engine::Camera& camera) const;
    /// Whether the bus's own body, its collider's box, stands between an eye outside it and a mirror's glass: from
    /// beside the door side the driver's mirror is in the picture's frame, yet hidden.
    [[nodiscard]] bool BehindTheBus(const glm::vec3& eye, const glm::vec3& glass) const;
    Engine::Routine UpdateLoop();
    void CameraOnPreRender(Engine::Camera& camera);
    void CameraOnPostRender(Engine::Camera& camera);
    [[nodiscard]] bool IsOwnCamera(const Engine::Camera& camera) const;
    /// The flank that the camera shows: the left one's for the left mirror, the right one's for the right.
    [[nodiscard]] const std::vector<Engine::Ref<Engine::MeshRenderer>>* FlankOf(const Engine::Camera& camera) const;
    static void ShowFlank(const std::vector<Engine::Ref<Engine::MeshRenderer>>* flank, bool shown);

    std::vector<Engine::Ref<Engine::Camera>> cameraRotation;
    /// Each surface in use with the camera whose picture it shows.
    std::vector<std::pair<Engine::Ref<Engine::Camera>, Engine::Ref<Engine::MeshRenderer>>> shownOn;
    /// A surface whose camera has drawn no picture yet, and the live material it takes once one has: until then it
    /// wears its resting look, as a new picture is black and the glass would stand as a black plate in its housing.
    struct AwaitingPicture {
        Engine::Ref<Engine::Camera> camera;
        Engine::Ref<Engine::MeshRenderer> surface;
        int index = 0;
        std::shared_ptr<Engine::Material> material;
    };
    std::vector<AwaitingPicture> awaiting;
    /// The cameras that have drawn a picture into their target.
    std::vector<Engine::Ref<Engine::Camera>> drawn;
    int nextCameraIndex = 0;
    Engine::RoutineHandle updateLoop;
    Engine::ShadowQuality shadowQuality = Engine::ShadowQuality::All;
    bool subscribed = false;
};

/// The mirror quality setting, kept for the whole process, and the live mirrors it applies to.
namespace MirrorSettingsOption {
[[nodiscard]] MirrorSetting Setting();
void ApplySetting(int index, int limit = -1);
/// A mirror being enabled takes the current setting.
void OnMirrorStart(Mirror& mirror);
/// The member of that name, -1 for none: presets may name levels.
[[nodiscard]] bool TryGetParseMirrorSetting(std::string_view name, int& index);
}  // namespace MirrorSettingsOption

}  // namespace Taviq::Kelvor
