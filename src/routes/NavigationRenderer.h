#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "roadnet/ERIPath.h"
#include "routes/ReuseList.h"

namespace Engine {
class MaterialValues;
class MeshRenderer;
class Object;
class Template;
}  // namespace Engine

namespace Taviq::Kelvor {

class ERINetwork;
class IterableSpline;
class Navigation;
class NavigationStripRenderer;
struct NavigationPath;
class TaviqVehicleCameraController;

/// Shows the navigation's way to the next stop as arrows on the road, one every `MarkerGap` metres from the stop
/// back to the bus. Each drawable piece of the way has a strip of its own; strips and arrows are pooled, so a drive
/// makes objects only while the pools run dry. The arrows fade out near the camera, nearer in the driver's seat
/// than in the chase view. Sits on the navigation's own object, which never moves.
class NavigationRenderer : public Engine::Component {
public:
    /// One arrow and every mesh renderer in it.
    struct MarkerEntry {
        Engine::Ref<Engine::Object> Marker;
        std::vector<Engine::Ref<Engine::MeshRenderer>> Renderers;
    };
    using Marker = std::shared_ptr<MarkerEntry>;

    /// The arrow pool, which every strip shares.
    class MarkerReuseList : public ReuseList<Marker> {
    public:
        MarkerReuseList(std::shared_ptr<const Engine::Template> marker, Engine::Object& parent,
                        std::shared_ptr<Engine::MaterialValues> propertyBlock);
        [[nodiscard]] const std::shared_ptr<const Engine::Template>& MarkerTemplate() const { return marker; }
        void SetPropertyBlock(std::shared_ptr<Engine::MaterialValues> block) { propertyBlock = std::move(block); }
        /// Throws `std::logic_error` while the pool holds any arrow, in use or free.
        void SetMarker(std::shared_ptr<const Engine::Template> value);

    protected:
        Marker CreateElement() override;
        void OnElementEnabled(const Marker&) override {}
        void OnElementDisabled(const Marker& element) override;
        void OnElementDestroyed(const Marker& element) override;

    private:
        std::shared_ptr<const Engine::Template> marker;
        Engine::Ref<Engine::Object> parentTransform;
        std::shared_ptr<Engine::MaterialValues> propertyBlock;
    };

    /// The strip pool.
    class NavigationStripRendererReuseList : public ReuseList<Engine::Ref<NavigationStripRenderer>> {
    public:
        NavigationStripRendererReuseList(NavigationRenderer& renderer, MarkerReuseList& markers, const ERINetwork* network);

    protected:
        Engine::Ref<NavigationStripRenderer> CreateElement() override;
        void OnElementEnabled(const Engine::Ref<NavigationStripRenderer>& element) override;
        void OnElementDisabled(const Engine::Ref<NavigationStripRenderer>& element) override;
        void OnElementDestroyed(const Engine::Ref<NavigationStripRenderer>& element) override;

    private:
        NavigationRenderer* navigationRenderer;
        MarkerReuseList* markers;
        const ERINetwork* network;
    };

    std::shared_ptr<const Engine::Template> marker;  ///< the arrow; its mesh points along -z
    float MarkerGap = 10.0f;                         ///< m between neighbouring arrows
    float MarkerHeightOffset = 0.1f;                 ///< m above the lane line
    float firstPersonMinimumDistance = 4.0f;         ///< m within which arrows fade, in every view but the chase view
    float thirdPersonMinimumDistance = 10.0f;        ///< m within which arrows fade, in the chase view

    /// Follows the rig's camera mode from now on.
    void SetCamera(Engine::Ref<TaviqVehicleCameraController> rig);
    void UpdateDistance(bool thirdPerson);
    /// Hides every arrow until enabled again, which rebuilds them from the current way.
    void EnableMarkers(bool enabled);
    void SetMarkerTemplate(std::shared_ptr<const Engine::Template> value);

    void Update() override;

    [[nodiscard]] const MarkerReuseList* Markers() const { return markers.get(); }
    [[nodiscard]] const NavigationStripRendererReuseList* Strips() const { return stripRenderers.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void BuildRenderer(const std::shared_ptr<NavigationPath>& path);
    void ResetRenderer();
    void UpdateRenderer(const NavigationPath& path);
    void UnsubscribeCamera();

    Engine::Ref<Navigation> navigation;
    std::shared_ptr<NavigationPath> lastPath;
    std::optional<ERIPathPosition> lastBuiltPosition;
    std::unique_ptr<MarkerReuseList> markers;
    std::unique_ptr<NavigationStripRendererReuseList> stripRenderers;
    std::shared_ptr<Engine::MaterialValues> propertyBlockThirdPerson;
    std::shared_ptr<Engine::MaterialValues> propertyBlockFirstPerson;
    bool markersEnabled = true;
    Engine::Ref<TaviqVehicleCameraController> vehicleCameraController;
};

/// The arrows of one piece of the way, anchored at the piece's end: the first one `DistanceCarryover` before it,
/// then one every gap towards the piece's start, or towards the bus on the piece it drives.
class NavigationStripRenderer : public Engine::Component {
public:
    int32_t segmentIndex = 0;

    void Setup(const ERINetwork* roadNetwork, float gap, float heightOffset, NavigationRenderer::MarkerReuseList& pool);
    /// Returns `DistanceAfter`.
    float SetTarget(int32_t index, const ERIPathSegment& pathSegment, float startLerp, float distanceFromPrevious);
    void BuildRenderer();
    /// Moves the arrows it has for a walk that begins `startLerp` along the piece, taking or giving back the rest.
    void UpdateRenderer(float startLerp);
    /// Every arrow back to the pool.
    void ResetRenderer();

    /// m between this strip's last arrow and its piece's start.
    [[nodiscard]] float DistanceAfter() const;
    [[nodiscard]] float DistanceCarryover() const { return std::max(markerGap - distanceFromPrev, 0.0f); }
    [[nodiscard]] const std::vector<NavigationRenderer::Marker>& MyMarkers() const { return myMarkers; }
    /// The piece is drawn only ahead of where the bus was on it.
    [[nodiscard]] bool IsTrimmed() const { return startEndTLerp > 0.0f; }

private:
    /// Places arrows along the walk; `reuse` moves the strip's own arrows first and gives back those left over.
    void BuildMarkers(bool reuse);
    void PutMarker(const NavigationRenderer::Marker& entry, const glm::vec3& position, const glm::vec3& direction);
    [[nodiscard]] const IterableSpline* Spline() const;

    const ERINetwork* network = nullptr;
    float markerGap = 10.0f;          ///< m
    float markerHeightOffset = 0.1f;  ///< m
    std::optional<ERIPathSegment> segment;
    float distanceFromPrev = 0.0f;           ///< m from the piece's end back to the nearest arrow beyond it
    float startEndTLerp = 0.0f;              ///< 0 draws the whole piece; the bus's share draws the part ahead of it
    float cachedSplineSegmentLength = 0.0f;  ///< m
    NavigationRenderer::MarkerReuseList* markers = nullptr;
    std::vector<NavigationRenderer::Marker> myMarkers;
};

}  // namespace Taviq::Kelvor
