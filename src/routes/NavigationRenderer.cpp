/*
 * Draws the planned way from its end back towards the bus, so that arrows keep their place on the
 * road while the bus drives. Update compares the navigation's path object with the last one drawn:
 * a new or replanned way empties the strips and builds them again, an unchanged one is only
 * trimmed to the bus's position. Each strip learns how far beyond its end the nearest arrow stands
 * and hands the same measure on to the piece before it, so strips are filled from the end
 * backwards. Returning a strip also returns its arrows to the shared pool.
 */
#include "routes/NavigationRenderer.h"

#include <stdexcept>

#include <glm/geometric.hpp>

#include "app/common/MathUtils.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/SplineIterator.h"
#include "routes/Navigation.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {

namespace {
constexpr const char* kFadeDistance = "_FadeDistanceClose";
/// So that the way's very last arrow sits exactly at its end.
constexpr float kFirstCarry = 100000.0f;

// Renderers share the block through the pointer, so a change of view swaps pointers and leaves the
// blocks as they are.
std::shared_ptr<Engine::MaterialValues> FadeBlock(float distance) {
    auto block = std::make_shared<Engine::MaterialValues>();
    block->SetFloat(kFadeDistance, distance);
    return block;
}

// A piece that fails here gets no strip and leaves the carried distance unchanged, so the spacing
// runs on as if the piece had no length.
bool IsDrawable(const ERIPathSegment& segment) {
    const auto& spline = segment.Spline();
    return spline && spline->ControlPoints().size() >= 2 && std::abs(segment.Length()) > 0.0f;
}
}  // namespace

// ---- The arrow pool ------------------------------------------------------------------------------------------

NavigationRenderer::MarkerReuseList::MarkerReuseList(std::shared_ptr<const Engine::Template> markerTemplate, Engine::Object& parent,
                                                     std::shared_ptr<Engine::MaterialValues> block)
    : marker(std::move(markerTemplate)), parentTransform(parent), propertyBlock(std::move(block)) {}

void NavigationRenderer::MarkerReuseList::SetMarker(std::shared_ptr<const Engine::Template> value) {
    // Free arrows count too: they are copies of the old template, and Get would hand them out
    // again.
    if (!EnabledElements().empty() || !DisabledElements().empty()) {
        throw std::logic_error("Can't change marker while some markers are in use!");
    }
    marker = std::move(value);
}

NavigationRenderer::Marker NavigationRenderer::MarkerReuseList::CreateElement() {
    auto entry = std::make_shared<MarkerEntry>();
    if (!marker || !parentTransform) {
        return entry;  // nothing to show: the entry is placed and pooled like any other
    }
    Engine::Object& copy = marker->Instantiate(*parentTransform);
    entry->Marker = Engine::Ref<Engine::Object>(copy);
    entry->Renderers = copy.GetComponentsInChildren<Engine::MeshRenderer>(true);
    // The entry keeps its renderers so that UpdateDistance can switch their block later without
    // searching the copy again.
    for (const auto& renderer : entry->Renderers) {
        renderer->values = propertyBlock;
    }
    return entry;
}

void NavigationRenderer::MarkerReuseList::OnElementDisabled(const Marker& element) {
    if (element->Marker) {
        element->Marker->SetActive(false);
    }
}

void NavigationRenderer::MarkerReuseList::OnElementDestroyed(const Marker& element) {
    if (element->Marker) {
        element->Marker->Destroy();
    }
}

// ---- The strip pool ------------------------------------------------------------------------------------------

NavigationRenderer::NavigationStripRendererReuseList::NavigationStripRendererReuseList(NavigationRenderer& renderer,
                                                                                       MarkerReuseList& markerPool,
                                                                                       const ERINetwork* roadNetwork)
    : navigationRenderer(&renderer), markers(&markerPool), network(roadNetwork) {}

Engine::Ref<NavigationStripRenderer> NavigationRenderer::NavigationStripRendererReuseList::CreateElement() {
    Engine::Object& strip = navigationRenderer->Owner().AddChild("NavigationConnectionRenderer");
    // At the world's origin without rotation, so that arrows placed by local position stand where the road is.
    strip.GetTransform().SetPose(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto& renderer = strip.AddComponent<NavigationStripRenderer>();
    // Gap and height are copied into the strip and kept through reuse, so both have to be set
    // before the first strip is made.
    renderer.Setup(network, navigationRenderer->MarkerGap, navigationRenderer->MarkerHeightOffset, *markers);
    return Engine::Ref<NavigationStripRenderer>(renderer);
}

void NavigationRenderer::NavigationStripRendererReuseList::OnElementEnabled(const Engine::Ref<NavigationStripRenderer>& element) {
    element->Owner().SetActive(true);
}

void NavigationRenderer::NavigationStripRendererReuseList::OnElementDisabled(const Engine::Ref<NavigationStripRenderer>& element) {
    element->Owner().SetActive(false);
    // A strip in the free list must hold no arrows: other strips can then take them, and the next
    // BuildRenderer starts from an empty list.
    element->ResetRenderer();
}

void NavigationRenderer::NavigationStripRendererReuseList::OnElementDestroyed(const Engine::Ref<NavigationStripRenderer>& element) {
    element->ResetRenderer();
    element->Owner().Destroy();
}

// ---- The renderer --------------------------------------------------------------------------------------------

void NavigationRenderer::Start() {
    propertyBlockThirdPerson = FadeBlock(thirdPersonMinimumDistance);
    propertyBlockFirstPerson = FadeBlock(firstPersonMinimumDistance);
    markers = std::make_unique<MarkerReuseList>(marker, Owner(), propertyBlockThirdPerson);
    const ERINetwork* network = nullptr;
    // A missing network must not end the start here, since the strip pool, the navigation and the
    // camera mode are still to be set up.
    try {
        network = &ERINetwork::Instance();
    } catch (const std::exception&) {
        network = nullptr;  // the network's loader has said why it is missing
    }
    stripRenderers = std::make_unique<NavigationStripRendererReuseList>(*this, *markers, network);
    navigation = GetComponent<Navigation>();
    // A camera set before the start found neither blocks nor pool in UpdateDistance, so its mode
    // is applied now.
    if (vehicleCameraController) {
        UpdateDistance(vehicleCameraController->CurrentMode() == TaviqVehicleCameraController::Mode::ThirdPerson);
    }
}

// The rig's callback captures this object and must not outlive it.
void NavigationRenderer::OnDestroy() { UnsubscribeCamera(); }

void NavigationRenderer::UnsubscribeCamera() {
    if (vehicleCameraController) {
        vehicleCameraController->PropertyChanged().RemoveAll(*this);
    }
}

void NavigationRenderer::SetCamera(Engine::Ref<TaviqVehicleCameraController> rig) {
    // Has to come before the rig is replaced, because the old reference is the way to the old
    // subscription. Setting the same rig twice therefore leaves one callback.
    UnsubscribeCamera();
    vehicleCameraController = std::move(rig);
    if (!vehicleCameraController) {
        return;
    }
    // The property's name is ignored: each notice reads the mode afresh, and setting the same
    // block again changes nothing.
    vehicleCameraController->PropertyChanged().Add(*this, [this](const Application::INotifyPropertyChanged&, std::string_view) {
        if (vehicleCameraController) {
            UpdateDistance(vehicleCameraController->CurrentMode() == TaviqVehicleCameraController::Mode::ThirdPerson);
        }
    });
    UpdateDistance(vehicleCameraController->CurrentMode() == TaviqVehicleCameraController::Mode::ThirdPerson);
}

void NavigationRenderer::UpdateDistance(bool thirdPerson) {
    const auto& block = thirdPerson ? propertyBlockThirdPerson : propertyBlockFirstPerson;
    if (!block || !markers) {
        return;
    }
    markers->SetPropertyBlock(block);
    for (const Marker& entry : markers->EnabledElements()) {
        for (const auto& renderer : entry->Renderers) {
            if (renderer) {
                renderer->values = block;
            }
        }
    }
}

void NavigationRenderer::EnableMarkers(bool enabled) {
    markersEnabled = enabled;
    ResetRenderer();
    if (enabled && navigation && navigation->CurrentNavigationPath()) {
        BuildRenderer(navigation->CurrentNavigationPath());
    } else {
        // With the way forgotten, SetMarkerTemplate has nothing to rebuild while the arrows are
        // hidden.
        lastPath.reset();
    }
}

void NavigationRenderer::SetMarkerTemplate(std::shared_ptr<const Engine::Template> value) {
    marker = value;
    if (!markers) {
        return;  // the pools are made at the start, with this template
    }
    // The order matters: returning the strips moves their arrows to the free list, DestroyUnused
    // empties that list, and only then does SetMarker accept a new template instead of throwing.
    ResetRenderer();
    markers->DestroyUnused();
    markers->SetMarker(std::move(value));
    BuildRenderer(lastPath);
}

void NavigationRenderer::ResetRenderer() {
    if (stripRenderers) {
        stripRenderers->ReturnAll();
    }
}

// Only adds strips, so callers return the old ones first. Without a way it forgets the last one,
// and the next Update then treats any way it finds as new.
void NavigationRenderer::BuildRenderer(const std::shared_ptr<NavigationPath>& path) {
    if (!path || !path->path || !stripRenderers) {
        lastPath.reset();
        lastBuiltPosition.reset();
        return;
    }
    const ERITrackedPath& tracked = *path->path;
    const auto& segments = tracked.path.Segments();
    const int count = static_cast<int>(segments.size());
    // The inner max keeps the upper bound from falling below the lower one on an empty way, which
    // std::clamp does not allow. With 4 pieces, an index of 4 becomes 3 and -1 becomes 0.
    const int current = std::clamp(tracked.position.Index(), 0, std::max(count - 1, 0));
    float carry = kFirstCarry;
    // Runs backwards because each strip needs the carry of the piece after it. With a gap of 10
    // and a last piece of 25 m, arrows stand 0, 10 and 20 m before the end and 5 m are carried;
    // the piece before it then starts 5 m from its own end.
    for (int i = count - 1; i > current; --i) {
        if (IsDrawable(segments[static_cast<size_t>(i)])) {
            auto strip = stripRenderers->Get();
            carry = strip->SetTarget(i, segments[static_cast<size_t>(i)], 0.0f, carry);
            strip->BuildRenderer();
        }
    }
    if (count > 0 && IsDrawable(segments[static_cast<size_t>(current)])) {
        auto strip = stripRenderers->Get();
        strip->SetTarget(current, segments[static_cast<size_t>(current)], tracked.position.LocalT(), carry);
        strip->BuildRenderer();
    }
    // Holding the pointer keeps this object alive, so a later target's path cannot get the same
    // address and pass for it in Update.
    lastPath = path;
    lastBuiltPosition = tracked.position;
}

// Expects a known way; Update checks that before calling.
void NavigationRenderer::UpdateRenderer(const NavigationPath& path) {
    const ERITrackedPath& tracked = *path.path;
    const auto& segments = tracked.path.Segments();
    const int current = tracked.position.Index();
    int low = static_cast<int>(segments.size());
    float carry = kFirstCarry;
    // A copy: updating a strip takes and gives back arrows, not strips, but the list is walked while strips go.
    const std::vector<Engine::Ref<NavigationStripRenderer>> inUse(stripRenderers->EnabledElements().begin(),
                                                                  stripRenderers->EnabledElements().end());
    for (const auto& strip : inUse) {
        // Finds the strip nearest the way's start and its carry, from which missing pieces are
        // filled in below. If no strip is in use, filling starts at the way's end with the first
        // carry.
        if (strip->segmentIndex < low) {
            low = strip->segmentIndex;
            carry = strip->DistanceAfter();
        }
        if (strip->segmentIndex < current) {
            stripRenderers->MarkForReturn(strip);
        } else if (strip->segmentIndex == current) {
            strip->UpdateRenderer(tracked.position.LocalT());
        } else if (strip->IsTrimmed()) {
            // The bus is behind the piece it was trimmed to, put back by a reset or rolled back: draw it whole
            // again, or the stretch it had driven stays bare until a new way is planned.
            strip->UpdateRenderer(0.0f);
        }
    }
    stripRenderers->ReturnAllMarked();
    // Fill in what is missing between the bus and the nearest strip, as after rolling back onto an earlier piece.
    for (int i = low - 1; i >= current && i >= 0; --i) {
        // A piece filled in here is drawn whole, even the one the bus is on; the next update trims
        // that one to the bus. When a strip at or behind the bus was found above, the loop does
        // not run.
        if (IsDrawable(segments[static_cast<size_t>(i)])) {
            auto strip = stripRenderers->Get();
            carry = strip->SetTarget(i, segments[static_cast<size_t>(i)], 0.0f, carry);
            strip->BuildRenderer();
        }
    }
}

void NavigationRenderer::Update() {
    if (!markersEnabled || !navigation || !stripRenderers) {
        return;
    }
    const std::shared_ptr<NavigationPath>& path = navigation->CurrentNavigationPath();
    const bool hasPath = path && path->path;
    // The same object may still need a rebuild: it may have been replanned, or have lost its way,
    // in which case the strips are emptied and nothing is built.
    if (path == lastPath) {
        if (hasPath && !path->pathChangedThisFrame && lastBuiltPosition) {
            UpdateRenderer(*path);
            return;
        }
        if (!hasPath && !lastPath) {
            return;
        }
    }
    ResetRenderer();
    BuildRenderer(path);
}

// ---- One strip -----------------------------------------------------------------------------------------------

void NavigationStripRenderer::Setup(const ERINetwork* roadNetwork, float gap, float heightOffset,
                                    NavigationRenderer::MarkerReuseList& pool) {
    network = roadNetwork;
    markerGap = gap;
    markerHeightOffset = heightOffset;
    markers = &pool;
}

const IterableSpline* NavigationStripRenderer::Spline() const { return segment ? segment->Spline().get() : nullptr; }

float NavigationStripRenderer::SetTarget(int32_t index, const ERIPathSegment& pathSegment, float startLerp, float distanceFromPrevious) {
    segmentIndex = index;
    segment = pathSegment;
    startEndTLerp = startLerp;
    distanceFromPrev = distanceFromPrevious;
    const IterableSpline* spline = Spline();
    // Measures the whole piece, whatever the start share, so trimming a strip never shifts the
    // arrows of the pieces before it.
    cachedSplineSegmentLength =
        spline != nullptr && segment->Start() && segment->End() ? spline->GetDistanceBetween(*segment->Start(), *segment->End()) : 0.0f;
    return DistanceAfter();
}

float NavigationStripRenderer::DistanceAfter() const {
    // The modulo also covers a piece too short for an arrow. With a gap of 10, a carryover of 5
    // and a length of 3, -2 becomes 8; the next piece then starts 2 m from its end, and 5 + 3 + 2
    // gives the full gap.
    return markerGap > 0.0f ? MathUtils::PositiveMod(cachedSplineSegmentLength - DistanceCarryover(), markerGap) : 0.0f;
}

// Needs a strip without arrows, as the pool hands out, because this path only appends.
void NavigationStripRenderer::BuildRenderer() { BuildMarkers(false); }

void NavigationStripRenderer::UpdateRenderer(float startLerp) {
    startEndTLerp = startLerp;
    BuildMarkers(true);
}

void NavigationStripRenderer::ResetRenderer() {
    if (markers != nullptr) {
        for (const auto& entry : myMarkers) {
            markers->Return(entry);
        }
    }
    myMarkers.clear();
}

void NavigationStripRenderer::PutMarker(const NavigationRenderer::Marker& entry, const glm::vec3& position, const glm::vec3& direction) {
    if (!entry->Marker) {
        return;
    }
    Engine::Object& arrow = *entry->Marker;
    // An arrow from the pool may still hang under the strip that used it last.
    if (arrow.Parent().Get() != &Owner()) {
        arrow.SetParent(&Owner(), true);
    }
    // Negated because the arrow's mesh points along -z.
    const glm::vec3 forward = -Engine::Maths::Normalise(direction);
    arrow.GetTransform().SetLocalPose(position + glm::vec3(0.0f, markerHeightOffset, 0.0f), Engine::Maths::LookRotation(forward));
    // The arrow pool does not activate what it hands out, so an arrow stays hidden until it has
    // its pose here.
    arrow.SetActive(true);
}

void NavigationStripRenderer::BuildMarkers(bool reuse) {
    const IterableSpline* spline = Spline();
    if (spline == nullptr || markers == nullptr) {
        return;
    }
    const float startT = segment->StartLaneT();
    const float endT = segment->EndLaneT();
    // A lane parameter outside 0 to 1 falls back to the spline's own end: 0 for the start, 1 for
    // the end.
    const float a = startT >= 0.0f && startT <= 1.0f ? startT : 0.0f;
    const float b = endT >= 0.0f && endT <= 1.0f ? endT : 1.0f;
    const int count = spline->SegmentCount();
    const SplinePosition from = SplinePosition::FromSplineParameter(count, b);
    // For a piece from 0.2 to 0.8 with the bus halfway, this gives 0.5, so arrows stand between
    // 0.8 and 0.5. A piece that runs from 0.8 to 0.2 works the same way.
    const SplinePosition to = SplinePosition::FromSplineParameter(count, a + (b - a) * startEndTLerp);
    auto walk = spline->IteratorPosDir(from, to);
    size_t placed = 0;
    auto put = [&](const PosDir& at) {
        // The walk runs against the lane; the arrow points along it.
        const glm::vec3 travel = -at.dir;
        if (reuse && placed < myMarkers.size()) {
            PutMarker(myMarkers[placed], at.pos, travel);
        } else {
            auto entry = markers->Get();
            PutMarker(entry, at.pos, travel);
            myMarkers.push_back(entry);
        }
        ++placed;
    };
    // If the first step already leaves the stretch, no arrow is placed. A gap of zero or less ends
    // the loop after one arrow, where it would otherwise never advance.
    if (walk.Advance(DistanceCarryover())) {
        do {
            put(walk.Value());
        } while (markerGap > 0.0f && walk.Advance(markerGap));
    }
    if (reuse) {
        // Arrows are stored from the piece's end backwards, so the surplus at the back is the part
        // nearest the bus.
        while (myMarkers.size() > placed) {
            markers->Return(myMarkers.back());
            myMarkers.pop_back();
        }
    }
}

}  // namespace Taviq::Kelvor
