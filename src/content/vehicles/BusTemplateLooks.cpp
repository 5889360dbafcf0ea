#include "content/vehicles/BusTemplateLooks.h"

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/scenes/CityScene.h"
#include "content/vehicles/BusSounds.h"
#include "content/vehicles/BusTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Clip.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/bindings/CompanyCreationBindings.h"
#include "ui/drive/ScrollText.h"
#include "vehicle/BusAnimation.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/BusLightHookup.h"
#include "vehicle/CompanyLivery.h"
#include "vehicle/Mirror.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {

namespace {

Engine::Global<std::map<std::string, std::shared_ptr<Engine::Texture>>> paintMasks;

/// The headlamps' light source: its cone, and how far it looks down (degrees). It looks a little over the road, so
/// that the road before the nose lies outside its narrow cone: there its light, strongest so near, lit a disc round
/// the bumper that the chase camera saw on both sides of the roof. The road is the beam's to light; the source lights
/// what stands ahead, from a few metres out.
constexpr float kHeadlightCone = 44.0f;
constexpr float kHeadlightDip = -2.0f;

void AddLamps(Engine::Object& bus) {
    auto& hookup = bus.AddComponent<BusLightHookup>([&](BusLightHookup& lights) {
        for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            lights.busRenderers.push_back(renderer);
        }
        lights.dashboard = bus.FindDescendant("SoundDashboard");
        lights.IndicatorBlinkOnEvent = "event:/Bus/Blink/On";
        lights.IndicatorBlinkOffEvent = "event:/Bus/Blink/Off";
    });
    (void)hookup;
    auto& visual = bus.AddComponent<BusVisual>();
    // One light source between the two headlamps: the light on the road is the model's beam, and what stands ahead
    // (cars, people, walls) takes the light as well from one source as from two, which leaves the street lamps one
    // more of the few lights that light a picture.
    Engine::Ref<Engine::Object> left = bus.FindDescendant("HeadlightLeft");
    Engine::Ref<Engine::Object> right = bus.FindDescendant("HeadlightRight");
    if (left && right && left->Parent() == right->Parent()) {
        Engine::Ref<Engine::Object> holder = left->Parent();
        Engine::Object& between = (holder ? *holder : bus).AddChild("Headlights");
        between.GetTransform().SetLocalPosition((left->GetTransform().LocalPosition() + right->GetTransform().LocalPosition()) * 0.5f);
        between.GetTransform().SetLocalEulerAngles({kHeadlightDip, 0.0f, 0.0f});
        auto& light = between.AddComponent<Engine::Light>([](Engine::Light& l) {
            l.range = 40.0f;
            l.spotAngle = kHeadlightCone;
            l.colour = {1.0f, 0.84f, 0.62f};  // warm white, as the street's lamps and the cars' beams are
        });
        light.SetEnabled(false);
        // Dipped, it lights what stands close beside the road no brighter than the lane in the beam: at 1.6 a hedge
        // at a corner glowed while the road before it lay dark.
        visual.VehicleLightLights.push_back({Vehicle::VehicleLight::LowBeam, light, 1.1f});
        visual.VehicleLightLights.push_back({Vehicle::VehicleLight::HighBeam, light, 2.6f});
    }
    for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        if (std::ranges::any_of(renderer->materials, [](const auto& m) { return m && m->name == "HeadlightBeam"; })) {
            renderer->SetEnabled(false);  // until the headlamps are switched on
            visual.beams.emplace_back(*renderer);
        }
    }
}

/// The model's paint mask (red where the first colour goes, green the second), read once for all its buses.
std::shared_ptr<Engine::Texture> PaintMask(const std::string& modelName) {
    auto& masks = *paintMasks;
    if (auto found = masks.find(modelName); found != masks.end()) {
        return found->second;
    }
    auto mask = Engine::Texture::Load((Engine::Assets::DataFolder() / "buses" / (modelName + "PaintMask.png")).string());
    if (mask) {
        mask->smooth = false;  // the mask is two flat columns: filtering would blend the colours at their border
    }
    masks[modelName] = mask;
    return mask;
}

void AddPaint(Engine::Object& bus, const std::string& modelName) {
    auto& paint = bus.AddComponent<BusCustomizationHookup>();
    auto mask = PaintMask(modelName);
    // An articulated bus's rear part, already the bus's sibling, is painted and lettered with it.
    Engine::Ref<Engine::Object> parent = bus.Parent();
    Engine::Object& holder = parent ? *parent : bus;
    // One company material for each factory one, so that the painted parts stay in few batches.
    std::vector<std::pair<const Engine::Material*, std::shared_ptr<Engine::Material>>> companies;
    for (const auto& renderer : holder.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            const auto& material = renderer->materials[slot];
            if (!material || material->name != "Paint") {
                continue;
            }
            auto found = std::ranges::find_if(companies, [&](const auto& entry) { return entry.first == material.get(); });
            if (found == companies.end()) {
                auto company = std::make_shared<Engine::Material>(*material);
                company->name = "PaintCompany";
                if (mask) {
                    company->SetTexture("_PaintMask", mask);
                }
                found = companies.insert(companies.end(), {material.get(), std::move(company)});
            }
            paint.elements.push_back({renderer, material, found->second, static_cast<int>(slot)});
        }
    }
    for (const char* node : {"Livery", "RearLivery"}) {
        if (Engine::Ref<Engine::Object> decal = holder.FindDescendant(node)) {
            for (const auto& renderer : decal->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
                paint.liveryDecals.push_back(renderer);
                renderer->SetEnabled(false);  // the factory paint carries no company's name
            }
        }
    }
}

/// The renderer on `node` and the slot of its material `name`; none when missing.
std::pair<Engine::Ref<Engine::MeshRenderer>, int> FindSlot(Engine::Object& bus, const std::string& node, std::string_view name,
                                                           std::shared_ptr<Engine::Material>& found) {
    Engine::Ref<Engine::Object> object = bus.FindDescendant(node);
    if (!object) {
        return {{}, 0};
    }
    for (const auto& renderer : object->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (size_t slot = 0; slot < renderer->materials.size(); ++slot) {
            if (renderer->materials[slot] && renderer->materials[slot]->name == name) {
                found = renderer->materials[slot];
                return {renderer, static_cast<int>(slot)};
            }
        }
    }
    return {{}, 0};
}

/// px: the passenger mirror's picture, as wide for its height as its glass.
constexpr glm::ivec2 kSaloonMirrorSize{512, 160};
/// m: how far the passenger mirror's camera draws the people aboard: a 12 m saloon's; on a longer bus the farthest stay out.
constexpr float kSaloonMirrorReach = 12.0f;

/// The tint of a mirror's glass with no camera behind it: a grey with a little of the sky's blue in it.
constexpr glm::vec4 kRestingGlass{0.5f, 0.54f, 0.58f, 1.0f};

/// The still picture of the saloon in the passenger glass: a little darker than the saloon, as a small glass shows it.
constexpr glm::vec4 kSaloonStillGlass{0.7f, 0.7f, 0.72f, 1.0f};

/// A camera looking back from each outside mirror into a 256 x 512 picture that the mirror's surface shows, and one
/// from the passenger mirror over the windscreen down the saloon, into a picture as wide as that glass.
void AddMirrors(Engine::Object& bus, const std::string& modelName) {
    auto& mirror = bus.AddComponent<Mirror>();
    auto camera = [&](const char* node, bool saloon) -> Engine::Ref<Engine::Camera> {
        Engine::Ref<Engine::Object> anchor = bus.FindDescendant(node);
        if (!anchor) {
            return {};
        }
        return anchor->AddComponent<Engine::Camera>([&](Engine::Camera& c) {
            c.lodBias = 0.35f;
            c.drawShadows = false;
            if (saloon) {
                // The saloon is the bus itself, seen from inside it, with the people aboard: the whole bus (an
                // articulated one's rear part is the front's sibling) and nothing of the town, whose streets
                // through the glass would cost as much as the saloon; its windows show the sky's light instead.
                Engine::Ref<Engine::Object> whole = bus.Parent();
                c.drawOnlyBelow = whole ? whole : Engine::Ref<Engine::Object>(bus);
                c.plainEnclosed = true;
                c.target = Engine::Texture::RenderTarget(kSaloonMirrorSize.x, kSaloonMirrorSize.y, node);
                c.fieldOfView = 24.0f;
                c.nearClip = 0.1f;
                c.farClip = kSaloonMirrorReach;
                return;
            }
            c.target = Engine::Texture::RenderTarget(256, 512, node);
            c.fieldOfView = 40.0f;
            c.nearClip = 0.3f;
            c.farClip = 60.0f;
            c.cullingMask &= ~(1u << 9);
        });
    };
    mirror.cameraLeft = camera("MirrorCameraLeft", false);
    mirror.cameraRight = camera("MirrorCameraRight", false);
    mirror.cameraPassangers = camera("MirrorCameraPassenger", true);
    std::shared_ptr<Engine::Material> base;
    std::shared_ptr<Engine::Material> unused;
    auto [left, leftSlot] = FindSlot(bus, "MirrorLeftSurface", "Mirror", base);
    auto [right, rightSlot] = FindSlot(bus, "MirrorRightSurface", "Mirror", unused);
    auto [passenger, passengerSlot] = FindSlot(bus, "MirrorPassengerSurface", "Mirror", unused);
    mirror.mirrorLeft = left;
    mirror.mirrorLeftMaterialIndex = leftSlot;
    mirror.mirrorRight = right;
    mirror.mirrorRightMaterialIndex = rightSlot;
    mirror.mirrorPassangers = passenger;
    mirror.mirrorPassangersMaterialIndex = passengerSlot;
    // Each mirror shows its own picture, so each gets its own copy of the mirror material.
    if (base) {
        mirror.mirrorLeftMaterial = std::make_shared<Engine::Material>(*base);
        mirror.mirrorRightMaterial = std::make_shared<Engine::Material>(*base);
        mirror.mirrorPassangersMaterial = std::make_shared<Engine::Material>(*base);
        mirror.baseMirrorMaterial = base;
    }
    // The flanks' stand-ins, the front part's and an articulated rear part's: off the bus's layer, which the mirror
    // cameras leave out, and off until their mirror renders.
    Engine::Ref<Engine::Object> model = bus.Parent();
    Engine::Object& whole = model ? *model : bus;
    for (const char* part : {"", "Rear"}) {
        for (bool left : {true, false}) {
            Engine::Ref<Engine::Object> flank = whole.FindDescendant(std::string(part) + (left ? "MirrorFlankLeft" : "MirrorFlankRight"));
            if (!flank) {
                continue;
            }
            flank->SetLayerRecursively(0);
            for (const auto& renderer : flank->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
                renderer->SetEnabled(false);
                (left ? mirror.flankLeft : mirror.flankRight).push_back(renderer);
            }
        }
    }
    for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        for (const auto& material : renderer->materials) {
            if (material && material->name == "MirrorFallback") {
                mirror.fallBackMaterial = material;
            }
        }
    }
    // No part wears the resting look, so the mirror's own glass takes it for the settings that give a mirror no
    // camera: silvered glass that takes the light falling on it and mirrors the sky's colour, dim at dusk as the cab
    // around it is, and shows no street that is not there.
    if (!mirror.fallBackMaterial && base) {
        auto resting = std::make_shared<Engine::Material>(Engine::Shading::Lit, "MirrorFallback");
        resting->SetColour("_Color", kRestingGlass);
        resting->SetFloat("_Smoothness", 0.9f);
        resting->SetFloat("_ClearCoat", 1.0f);
        resting->SetFloat("_WindowLight", 0.6f);  // under the cab's roof the glass sees the day through the windows
        auto tone = Engine::Texture::Load((Engine::Assets::DataFolder() / "buses" / (modelName + "MirrorView.png")).string());
        if (tone) {
            resting->SetTexture("_MainTex", tone);
        }
        mirror.fallBackMaterial = resting;
    }
    // The passenger glass keeps a still picture of the saloon for the settings that give it no camera: the view its
    // camera has, baked with the model. Lit as the cab round it is, it dims at dusk with the cab.
    if (auto still = Engine::Texture::Load((Engine::Assets::DataFolder() / "buses" / (modelName + "SaloonMirror.png")).string())) {
        auto saloon = std::make_shared<Engine::Material>(Engine::Shading::Lit, "MirrorSaloonStill");
        saloon->SetColour("_Color", kSaloonStillGlass);
        saloon->SetFloat("_Smoothness", 0.9f);
        saloon->SetFloat("_ClearCoat", 1.0f);
        saloon->SetFloat("_WindowLight", 0.6f);
        saloon->SetTexture("_MainTex", still);
        mirror.passangersFallBackMaterial = saloon;
    }
}

constexpr float kDisplayUnits = 200.0f;  ///< canvas units to the metre on a destination display
/// The amber and the white of a lit LED matrix, a little over its glass so that they read in daylight.
constexpr glm::vec4 kDisplayAmber{1.0f, 0.62f, 0.12f, 1.0f};
constexpr glm::vec4 kDisplayWhite{0.9f, 0.95f, 1.0f, 1.0f};
constexpr float kDisplayShrink = 0.55f;  ///< the smallest a display's letters get, of their full size, where they can
/// On a display short for its height the letters shrink further, down to this share, so that a name of
/// `kDisplayWholeName` letters still stands whole.
constexpr float kDisplayLeast = 0.38f;
constexpr int kDisplayWholeName = 12;
constexpr float kDisplayLetterEms = 0.62f;  ///< a bold letter's width, with room to spare for a wide one

/// Letters in the box that the model leaves on a display, its child named after it and `role`: an empty node whose scale is the box's width
/// and height in metres and whose +z faces the street, lit in the colour `leds`. Null when the model has no such box. `letters` is how
/// many fit at the smallest size.
Engine::Ref<Engine::Text> DisplayLetters(Engine::Object& display, std::string_view role, glm::vec4 leds, int& letters) {
    Engine::Ref<Engine::Object> box = display.FindChild(display.Name() + std::string(role));
    if (!box) {
        return {};
    }
    const glm::vec2 size = glm::vec2(box->GetTransform().LocalScale());
    // The letters shrink as far as a name of ordinary length needs, never below the least share; as many as fit
    // then are shown whole, and only a longer name scrolls.
    const float fullEm = size.y * 1.05f;
    const float leastEm = std::clamp(size.x / (kDisplayWholeName * kDisplayLetterEms), fullEm * kDisplayLeast, fullEm * kDisplayShrink);
    letters = std::max(4, static_cast<int>(size.x / (leastEm * kDisplayLetterEms)));
    box->GetTransform().SetLocalScale(glm::vec3(1.0f));
    Engine::Object& face = box->AddChild("Face");
    // A canvas is read looking along its +z: turned round, it is read from the street.
    face.GetTransform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    face.GetTransform().SetLocalScale(glm::vec3(1.0f / kDisplayUnits));
    face.AddComponent<Engine::RectTransform>().SetSize(size * kDisplayUnits);
    face.AddComponent<Engine::Canvas>([fullEm](Engine::Canvas& canvas) {
        canvas.mode = Engine::Canvas::Mode::World;
        canvas.worldPixelsPerUnit = 1.2f;
        canvas.drawReach = fullEm * 0.72f * Engine::Canvas::kLettersReach;  // capitals of some 0.72 em
    });
    Engine::Object& glyphs = face.AddChild("Letters");
    glyphs.AddComponent<Engine::RectTransform>().Stretch();
    return glyphs.AddComponent<Engine::Text>([&](Engine::Text& text) {
        text.size = fullEm * kDisplayUnits;
        text.minSize = leastEm * kDisplayUnits;
        text.shrinkToFit = true;
        text.weight = Engine::FontWeight::Bold;
        text.alignment = Engine::Alignment::Centre;
        text.wrap = false;
        text.richText = false;
        text.colour = leds;
        text.raycastTarget = false;
    });
}

/// The destination displays, front, side and rear: each shows the route's number and the stop's name of the drive
/// it is on, and the company's name while it has none.
void AddDestinationDisplays(Engine::Object& bus) {
    // An articulated bus's rear part, with the rear display, is already the bus's sibling.
    Engine::Ref<Engine::Object> parent = bus.Parent();
    Engine::Object& holder = parent ? *parent : bus;
    const auto livery = CompanyLiveries::Current(glm::vec4(1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const glm::vec4 leds = holder.FindDescendant("DisplayLedsWhite") ? kDisplayWhite : kDisplayAmber;
    for (const char* name : {"DestinationDisplayFront", "DestinationDisplaySide", "DestinationDisplayRear"}) {
        Engine::Ref<Engine::Object> display = holder.FindDescendant(name);
        if (!display) {
            continue;
        }
        int numberLetters = 0, stopLetters = 0;
        Engine::Ref<Engine::Text> number = DisplayLetters(*display, "Number", leds, numberLetters);
        Engine::Ref<Engine::Text> stop = DisplayLetters(*display, "Text", leds, stopLetters);
        display->AddComponent<ScrollText>([&](ScrollText& scroll) {
            if (number) {
                scroll.stopID.push_back(number);
            }
            if (stop) {
                scroll.stopTexts.push_back(stop);
                scroll.maxCharacters = stopLetters;  // longer names scroll through the box
                scroll.restAtStart = 2.0f;
            }
            scroll.overrideStop = livery ? livery->name : std::string();
        });
    }
}

}  // namespace

namespace {

/// The body that the node `name` holds in its extras ("box", its size, and "mass"), centred on the node; nothing, with
/// an error naming the file, when the node or they are missing.
std::optional<BusBody> ReadBody(const Engine::Model& model, std::string_view name) {
    auto node = std::ranges::find(model.nodes, name, &Engine::Model::Node::name);
    if (node == model.nodes.end()) {
        Engine::Log::Error("{}: a bus needs its body's collider and mass in a node {}", model.path, name);
        return std::nullopt;
    }
    auto box = node->values.find("box");
    auto mass = node->values.find("mass");
    const bool sized =
        box != node->values.end() && box->second.size() == 3 && std::ranges::all_of(box->second, [](float v) { return v > 0.0f; });
    if (!sized || mass == node->values.end() || mass->second.size() != 1 || !(mass->second[0] > 0.0f)) {
        Engine::Log::Error("{}: the node {} needs a \"box\" of three sizes and a \"mass\" above 0 in its extras", model.path, name);
        return std::nullopt;
    }
    return BusBody{node->position, {box->second[0], box->second[1], box->second[2]}, mass->second[0]};
}

/// Each needle's axis, sweep and top value from its node's extras ("axis", "maxRotation", "maxValue"); a needle
/// without them keeps the defaults.
void ReadNeedles(const Engine::Model& model, BusModelExtent& extent) {
    for (const auto& node : model.nodes) {
        if (!node.name.starts_with("Needle")) {
            continue;
        }
        BusNeedleScale scale;
        auto value = [&](std::string_view key, size_t count) -> const std::vector<float>* {
            auto found = node.values.find(key);
            return found != node.values.end() && found->second.size() == count ? &found->second : nullptr;
        };
        if (const auto* axis = value("axis", 3)) {
            // The file's axes are mirrored in x, which turns a rotation about (x, y, z) into one about (x, -y, -z).
            scale.axis = {(*axis)[0], -(*axis)[1], -(*axis)[2]};
        }
        if (const auto* sweep = value("maxRotation", 1)) {
            scale.maxRotation = (*sweep)[0];
        }
        if (const auto* top = value("maxValue", 1)) {
            scale.maxValue = (*top)[0];
        }
        extent.needles[node.name] = scale;
    }
}

/// The doors' leaves and the wipers of a model: the nodes whose extras say how they move. The extras are in the
/// file's frame, which the game's mirrors in x as it does the nodes' poses: a point's x changes sign, and a turn
/// keeps its angle about the axis (x, -y, -z).
std::vector<BusPartMotion> ReadPartMotions(const Engine::Model& model) {
    auto vector = [](const Engine::Model::Node& node, std::string_view name) {
        auto found = node.values.find(name);
        return found != node.values.end() && found->second.size() == 3 ? glm::vec3(found->second[0], found->second[1], found->second[2])
                                                                       : glm::vec3(0.0f);
    };
    auto number = [](const Engine::Model::Node& node, std::string_view name) {
        auto found = node.values.find(name);
        return found != node.values.end() && found->second.size() == 1 ? found->second[0] : 0.0f;
    };
    std::vector<BusPartMotion> motions;
    for (const auto& node : model.nodes) {
        BusPartMotion motion;
        motion.part = node.name;
        const glm::vec3 slide = vector(node, "slide"), axis = vector(node, "axis");
        motion.slide = {-slide.x, slide.y, slide.z};
        motion.axis = glm::length(axis) > 1e-5f ? glm::normalize(glm::vec3(axis.x, -axis.y, -axis.z)) : glm::vec3(0.0f);
        motion.seconds = number(node, "seconds");
        if (motion.seconds > 0.0f) {
            motion.angle = number(node, "openAngle");
        } else if (number(node, "sweep") != 0.0f) {
            motion.kind = BusPartMotion::Kind::Wiper;
            motion.angle = number(node, "sweep");
        } else {
            continue;
        }
        motions.push_back(std::move(motion));
    }
    return motions;
}

}  // namespace

Engine::Object* InstantiateBusModel(Engine::Object& root, const std::string& modelName, BusModelExtent& extent) {
    auto model = Engine::Model::Load((Engine::Assets::DataFolder() / "buses" / (modelName + ".gltf")).string());
    if (!model) {
        return nullptr;
    }
    // The headlamps' light on the road lies far ahead of the bus.
    Engine::Bounds bounds = model->ModelBounds("HeadlightBeam");
    extent.min = bounds.min;
    extent.max = bounds.max;
    std::optional<BusBody> body = ReadBody(*model, "ColliderBody");
    if (!body) {
        return nullptr;
    }
    extent.body = *body;
    // An articulated bus's rear part has a body of its own.
    if (std::ranges::find(model->nodes, std::string_view("Rear"), &Engine::Model::Node::name) != model->nodes.end()) {
        extent.rear = ReadBody(*model, "ColliderRear");
        if (!extent.rear) {
            return nullptr;
        }
    }
    ReadNeedles(*model, extent);
    extent.motions = ReadPartMotions(*model);
    return &model->Instantiate(root, modelName);
}

namespace {

/// A pose of the rig's camera against the rig, which the code keeps behind the bus: metres and degrees.
struct CameraKey {
    float time;  ///< s
    glm::vec3 position;
    float pitch;  ///< looks down when positive
    float yaw;    ///< turns right when positive
};

/// Eases out of the first key and into the last, and passes the keys between without stopping.
Engine::Maths::Curve Glide(const std::vector<CameraKey>& keys, const std::function<float(const CameraKey&)>& of) {
    auto value = [&](size_t i) { return of(keys[i]); };
    std::vector<Engine::Maths::Curve::Key> curve;
    for (size_t i = 0; i < keys.size(); ++i) {
        float slope = 0.0f;
        if (i > 0 && i + 1 < keys.size()) {
            slope = (value(i + 1) - value(i - 1)) / (keys[i + 1].time - keys[i - 1].time);
        }
        curve.push_back({keys[i].time, value(i), slope, slope});
    }
    return Engine::Maths::Curve(std::move(curve));
}

/// A flight of the camera child (the rig's root is the code's), with `event` handed to the rig at its end.
std::shared_ptr<const Engine::Clip> CameraFlight(std::string name, const std::vector<CameraKey>& keys, std::string event) {
    auto clip = std::make_shared<Engine::Clip>();
    clip->name = std::move(name);
    clip->wrap = Engine::WrapMode::ClampForever;
    clip->length = keys.back().time;
    using C = Engine::Channel;
    clip->curves = {{"CameraOffset", C::PositionX, {}, Glide(keys, [](const CameraKey& k) { return k.position.x; })},
                    {"CameraOffset", C::PositionY, {}, Glide(keys, [](const CameraKey& k) { return k.position.y; })},
                    {"CameraOffset", C::PositionZ, {}, Glide(keys, [](const CameraKey& k) { return k.position.z; })},
                    {"CameraOffset", C::EulerX, {}, Glide(keys, [](const CameraKey& k) { return k.pitch; })},
                    {"CameraOffset", C::EulerY, {}, Glide(keys, [](const CameraKey& k) { return k.yaw; })},
                    {"CameraOffset", C::EulerZ, {}, Engine::Maths::Curve::Linear({{0.0f, 0.0f}})}};
    if (!event.empty()) {
        clip->events.push_back({clip->length, "HandleAnimationEvent", std::any(std::move(event))});
    }
    return clip;
}

/// The rig's scripted moves. "RouteStart" swoops down from beside the bus into the chase view, "TutorialOnly" glides
/// down from high behind the bus, over the street, with the bus and the road ahead in sight under the guide's first
/// words (flown round the bus from in front, it went through the houses by the depot, and their walls pulled the
/// camera in onto the roof), "RouteEnd" rises up and back over the bus; "DoorOpen" holds a lower view along the
/// doors. Each move ends by reporting its key, which the drive waits for.
std::shared_ptr<const Engine::AnimatorController> CameraRigController() {
    const glm::vec3 base(0.0f);
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->parameters = {{"RouteStart", Engine::ParameterType::Trigger, 0.0f},
                              {"TutorialOnly", Engine::ParameterType::Trigger, 0.0f},
                              {"RouteEnd", Engine::ParameterType::Trigger, 0.0f},
                              {"DoorOpen", Engine::ParameterType::Bool, 0.0f}};
    Engine::AnimatorLayer layer;
    layer.name = "Base";
    layer.entry = "Base Position";
    auto state = [](std::string name, std::shared_ptr<const Engine::Clip> clip) {
        Engine::AnimatorState made;
        made.name = std::move(name);
        made.clip = std::move(clip);
        return made;
    };
    Engine::AnimatorState rest = state("Base Position", CameraFlight("Base Position", {{0.0f, base, 0.0f, 0.0f}}, {}));
    rest.transitions.push_back({"Door View", {{"DoorOpen", Engine::ConditionMode::If, 0.0f}}, std::nullopt, 0.8f});
    layer.states.push_back(rest);
    Engine::AnimatorState start = state(
        "Route Start",
        CameraFlight("RouteStart",
                     {{0.0f, {-10.0f, 7.0f, 5.0f}, 24.0f, 55.0f}, {1.6f, {-5.0f, 3.0f, -1.5f}, 10.0f, 22.0f}, {3.0f, base, 0.0f, 0.0f}},
                     "reachedBasePosition"));
    start.transitions.push_back({"Base Position", {}, 1.0f, 0.0f});
    layer.states.push_back(start);
    Engine::AnimatorState tutorial =
        state("Tutorial Start",
              CameraFlight("TutorialOnly",
                           {{0.0f, {-3.0f, 7.0f, -12.0f}, 6.0f, 7.0f}, {2.5f, {-2.0f, 3.5f, -6.0f}, 4.0f, 4.0f}, {5.0f, base, 0.0f, 0.0f}},
                           "reachedBasePosition"));
    tutorial.transitions.push_back({"Base Position", {}, 1.0f, 0.0f});
    layer.states.push_back(tutorial);
    Engine::AnimatorState door = state("Door View", CameraFlight("DoorOpen", {{0.0f, {2.5f, -1.5f, 3.0f}, -4.0f, -8.0f}}, {}));
    door.transitions.push_back({"Base Position", {{"DoorOpen", Engine::ConditionMode::IfNot, 0.0f}}, std::nullopt, 0.8f});
    layer.states.push_back(door);
    // The end shot holds its last pose until the next drive starts the rig again.
    layer.states.push_back(
        state("Route End",
              CameraFlight("RouteEnd",
                           {{0.0f, base, 0.0f, 0.0f}, {1.5f, {0.0f, 4.0f, -5.0f}, 8.0f, 0.0f}, {3.0f, {0.0f, 11.0f, -12.0f}, 18.0f, 0.0f}},
                           "reachedRouteEnd")));
    layer.fromAnyState = {{"Route Start", {{"RouteStart", Engine::ConditionMode::If, 0.0f}}, std::nullopt, 0.0f},
                          {"Tutorial Start", {{"TutorialOnly", Engine::ConditionMode::If, 0.0f}}, std::nullopt, 0.0f},
                          {"Route End", {{"RouteEnd", Engine::ConditionMode::If, 0.0f}}, std::nullopt, 0.0f}};
    controller->layers.push_back(std::move(layer));
    return controller;
}

}  // namespace

void BuildCameraRig(Engine::Object& root) {
    // The code moves the root; the scripted moves fly this child about it.
    Engine::Object& eye = root.AddChild("CameraOffset").AddChild("Camera");
    eye.AddComponent<Engine::Camera>([](Engine::Camera& camera) {
        camera.isMain = true;
        // The chase view's: wide enough to hold the bus from its bumper to the skyline over it, with a band of
        // sky above, and long enough that the bus stands big in the picture. The driver's view sets its own. It
        // reaches the hills on the far side of the town and the shore across the bay; the streets, the stops and
        // the traffic it draws as far as they were before.
        camera.fieldOfView = 46.0f;
        camera.nearClip = 0.1f;
        camera.farClip = 6000.0f;
        camera.drawReach = 1500.0f;
        // The people in the streets behind the houses, within its reach for figures but out of sight.
        camera.hides = Content::HousesHide;
    });
    root.AddComponent<TaviqVehicleCameraController>([](TaviqVehicleCameraController& rig) {
        rig.firstPerson.enabled = true;
        rig.thirdPerson.enabled = true;
        rig.thirdPerson.audioListenerDistance = 0.6f;
        // Straight behind the bus, never off to a side: seen from beside its axis, the roof's far edge stands over
        // the ground beyond the lane's line, and a bus in the middle of its lane looked to ride the kerb.
        rig.thirdPerson.sideAngle = 0.0f;
        rig.freeCam.enableMovement = true;
        rig.freeCam.movementSpeed = 15.0f;
    });
    root.AddComponent<Engine::Animator>([](Engine::Animator& animator) {
        animator.useRealTime = true;  // the end shot runs while the drive is already over
        animator.SetController(CameraRigController());
    });
    root.AddComponent<AnimatorEventHandler>();
    AddCameraRigSounds(root);
}

Engine::Ref<Engine::MeshRenderer> DashboardLamps(Engine::Object& bus, const std::vector<std::string>& doorLampValues,
                                                 const std::array<std::string, 2>& indicatorLampValues) {
    // The bake numbers the door lamps' group from 10, after the bus's own lamps, and gives the binnacle's arrows the
    // groups of the indicators outside. Those groups would read the outside lamps' values, which are set on the body's
    // renderers and never on the dashboard's: the arrows stayed dark whichever way the bus indicated.
    constexpr size_t kFirstDoorLamp = 10, kLeftIndicator = 4, kRightIndicator = 5;
    std::shared_ptr<Engine::Material> dashboard;
    auto [renderer, slot] = FindSlot(bus, "Cockpit", "Dashboard", dashboard);
    (void)slot;
    if (!dashboard) {
        return {};
    }
    auto& switches = dashboard->lampSwitches;
    const size_t needed = std::min(kFirstDoorLamp + doorLampValues.size(), static_cast<size_t>(Engine::Material::kMaxLampGroups));
    if (switches.size() < needed) {
        switches.resize(needed);
    }
    for (size_t i = 0; kFirstDoorLamp + i < needed; ++i) {
        switches[kFirstDoorLamp + i] = doorLampValues[i];
    }
    switches[kLeftIndicator] = indicatorLampValues[0];
    switches[kRightIndicator] = indicatorLampValues[1];
    return renderer;
}

void WearCompanyColours(Engine::Object& bus, const std::string& model) {
    auto mask = PaintMask(model);
    if (!mask) {
        return;
    }
    // One company paint for each factory one, so that the painted parts stay in few batches.
    std::map<const Engine::Material*, std::shared_ptr<Engine::Material>> companyPaints;
    for (const auto& renderer : bus.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        bool painted = false;
        for (auto& material : renderer->materials) {
            if (!material || (material->name != "Paint" && material->name != "PaintCompany")) {
                continue;
            }
            auto& company = companyPaints[material.get()];
            if (!company) {
                company = std::make_shared<Engine::Material>(*material);
                company->name = "PaintCompany";
                company->SetTexture("_PaintMask", mask);
            }
            material = company;
            painted = true;
        }
        if (painted && !renderer->Owner().GetComponent<BindMaterial_CompanyColors>()) {
            renderer->Owner().AddComponent<BindMaterial_CompanyColors>();
        }
    }
}

void AddBusLooks(Engine::Object& bus, const std::string& modelName) {
    AddLamps(bus);
    AddPaint(bus, modelName);
    AddMirrors(bus, modelName);
    AddDestinationDisplays(bus);
}

}  // namespace Taviq::Kelvor
