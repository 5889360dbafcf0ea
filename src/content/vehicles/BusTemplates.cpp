#include "content/vehicles/BusTemplates.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>

#include "content/PhysicsLayers.h"
#include "content/services/Catalogues.h"
#include "content/vehicles/BusAnimator.h"
#include "content/vehicles/BusSounds.h"
#include "content/vehicles/BusTemplateLooks.h"
#include "content/vehicles/DriveEventLooks.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusArmatureHookup.h"
#include "vehicle/BusData.h"
#include "vehicle/BusDriveTuning.h"
#include "vehicle/EffectHookup.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleInput.h"
#include "vehicle/VehicleStandardInput.h"

namespace Taviq::Kelvor {

namespace {

constexpr const char* kWheels[] = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
/// The front part of an articulated bus runs on its front and middle axles.
constexpr const char* kFrontPartWheels[] = {"WheelFrontLeft", "WheelFrontRight", "WheelMiddleLeft", "WheelMiddleRight"};
constexpr const char* kRearPartWheels[] = {"WheelRearLeft", "WheelRearRight"};
/// The bus catalogue: what each model runs on and which engine it sounds like.
constexpr const char* kCatalogueName = "BusData.json";
constexpr const char* kCatalogueFile = "catalogues/BusData.json";

/// The buses' drive: springs, forces and gearbox for every model, and each model's own changes to them.
constexpr const char* kDriveTuningName = "BusDriveTuning.json";
constexpr const char* kDriveTuningFile = "catalogues/BusDriveTuning.json";
/// m, the length of a 12 m bus's body box, mirrors and bumpers included: the chase view is framed for it.
constexpr float kTwelveMetreBox = 13.1f;

/// The springs of a body of `mass`, kg: the tuning's scaled to it.
BusWheelTuning WheelsFor(const BusWheelTuning& base, float mass) {
    BusWheelTuning tuning = base;
    tuning.mass = mass;
    const float scale = mass / base.mass;
    tuning.spring = base.spring * scale;
    tuning.damper = base.damper * scale;
    return tuning;
}

/// The tuning's controller with its forces scaled to the masses it drives and brakes, kg, so that every model pulls
/// away and stops alike. An articulated bus's front part pulls its rear too, which drives only to help pulling away,
/// but brakes only itself: the rear brakes its own mass.
VehicleControllerSettings SettingsFor(const BusDriveTuning& tuning, float drivenMass, float brakedMass) {
    VehicleControllerSettings settings = tuning.controller;
    const float driven = drivenMass / tuning.wheels.mass;
    const float braked = brakedMass / tuning.wheels.mass;
    settings.maxDriveForce *= driven;
    settings.driveForceToMaxSlip *= driven;
    settings.maxBrakeForce *= braked;
    settings.brakeForceToMaxSlip *= braked;
    return settings;
}

/// The catalogue's record of `model`; a Diesel one, with an error naming the file, when the catalogue cannot be read
/// or holds no record of it.
BusData CatalogueRecord(const std::string& model) {
    BusData fallback;
    fallback.assetReference = model;
    fallback.soundBank = "Bus_Diesel";
    const std::string text = Content::ReadCatalogue(kCatalogueName);
    if (text.empty()) {
        return fallback;  // the reader has logged why
    }
    const std::optional<BusDatabase> catalogue = Engine::Json::Read<BusDatabase>(text, kCatalogueFile);
    if (!catalogue) {
        return fallback;
    }
    auto record = std::ranges::find(catalogue->busData, model, &BusData::assetReference);
    if (record == catalogue->busData.end()) {
        Engine::Log::Error("{}: no record has the template \"{}\"", kCatalogueFile, model);
        return fallback;
    }
    return *record;
}

/// A part's collider and rigid body, as its model file gives them.
void AddBody(Engine::Object& part, const BusBody& body) {
    part.AddComponent<Engine::BoxCollider>([&](Engine::BoxCollider& box) {
        box.SetSize(body.size);
        box.SetCentre(body.centre);
    });
    part.AddComponent<Engine::RigidBody>([&](Engine::RigidBody& b) {
        b.SetMass(body.mass);
        b.SetInterpolation(true);
    });
}

/// A wheel collider for each wheel model, with its suspension top above the wheel's rest centre.
std::vector<Wheel> AddWheels(Engine::Object& bus, const BusWheelTuning& tuning, std::vector<glm::vec3>& restPositions,
                             std::span<const char* const> names = kWheels) {
    std::vector<Wheel> wheels;
    // At rest each spring carries its share at about half its travel.
    const float rise = tuning.suspensionDistance * 0.5f;
    for (const char* name : names) {
        Engine::Ref<Engine::Object> model = bus.FindDescendant(name);
        if (!model) {
            Engine::Log::Error("The bus model {} has no node {}", bus.Name(), name);
            continue;
        }
        glm::vec3 centre = model->GetTransform().LocalPosition();
        // The collider stands where the wheel does, its suspension's top `rise` above it: placing the bus puts the
        // wheel and its collider at one rest position, and a bus whose physics is off (a preview in the garage)
        // keeps its wheels on the road in their arches instead of lifted into them.
        Engine::Object& holder = bus.AddChild(std::string(name) + "Collider");
        holder.GetTransform().SetLocalPosition(centre);
        restPositions.push_back(centre);
        Wheel wheel;
        wheel.wheelCollider = holder.AddComponent<Engine::WheelCollider>([&](Engine::WheelCollider& w) {
            w.centre = {0.0f, rise, 0.0f};
            // The model stands its wheels on the road: each wheel's height is its radius.
            w.radius = centre.y > 0.2f ? centre.y : tuning.radius;
            w.suspensionDistance = tuning.suspensionDistance;
            w.spring = tuning.spring;
            w.damper = tuning.damper;
            // A bin or a bollard knocked over is pushed aside by the body: driven over, it does not lift the bus.
            w.groundLayers = ~(1u << Content::kPropLayer);
        });
        wheel.wheelTransform = model;
        bool front = std::string_view(name).find("Front") != std::string_view::npos;
        wheel.steer = front;
        wheel.drive = !front;
        wheel.handbrake = !front;
        wheels.push_back(wheel);
    }
    return wheels;
}

void AddDoors(Bus& bus) {
    for (int i = 0; i < 4; ++i) {
        Engine::Ref<Engine::Object> door = bus.Owner().FindDescendant(fmt::format("Door{}", i));
        if (!door) {
            break;
        }
        Bus::BusDoor record;
        record.door = door;
        record.doorCenterAnchor = door->FindDescendant(fmt::format("Door{}CenterAnchor", i));
        record.animParam = fmt::format("Door{}_OpenClose", i);
        // In the bus's frame, also for a door of an articulated bus's rear part (measured with the bus straight).
        record.doorBottomCenter = bus.GetTransform().InverseTransformPoint(door->GetTransform().Position());
        record.doorOutwardsDir = {1.0f, 0.0f, 0.0f};  // doors open on the kerb side, the bus's right
        bus.doors.push_back(record);
    }
}

/// The rear part of an articulated bus: its own body, wheels and controller, joined to the front at its origin.
void AddRearPart(Engine::Object& root, Bus& logic, Engine::Object& rear, const BusBody& body, const BusWheelTuning& tuning,
                 const VehicleControllerSettings& settings) {
    const float jointZ = rear.GetTransform().LocalPosition().z;  // behind the bus's origin, so negative
    rear.SetParent(&root, true);
    rear.SetName(logic.Owner().Name() + "Rear");
    AddBody(rear, body);
    std::vector<glm::vec3> rest;
    std::vector<Wheel> wheels = AddWheels(rear, tuning, rest, kRearPartWheels);
    rear.AddComponent<VehicleController>([&](VehicleController& controller) {
        controller.wheels = wheels;
        controller.settings = settings;
    });
    constexpr float kMaxBend = 55.0f;  // degrees; the tightest corners of the town take some 45
    rear.AddComponent<Engine::Joint>([&](Engine::Joint& joint) {
        joint.connectedBody = logic.Owner().GetComponent<Engine::RigidBody>();
        joint.lowerAngles = {-15.0f, -kMaxBend, -5.0f};
        joint.upperAngles = {15.0f, kMaxBend, 5.0f};
    });
    auto& part = rear.AddComponent<BendyBusRear>([&](BendyBusRear& r) {
        r.busRoot = logic.Owner();
        r.busRearBone = logic.Owner().FindDescendant("Bellows");
        r.maxBend = kMaxBend;
    });
    part.setOwningBus(logic);
    logic.bendyRearPart = part;
    // The warning comes as the joint's end damper takes hold, the fault once the bus is pressed against its stop.
    logic.bendyBusAngleWarningError = {kMaxBend - part.cushion, kMaxBend - 3.0f};
    logic.resetConfig.RearOffset = {0.0f, 0.0f, jointZ};
    // The rear stands on the front's ground hit: its offset holds the distance behind it.
    logic.resetConfig.RearBody.BodyLocalPositionOffset = {0.0f, jointZ, 0.0f};
    logic.resetConfig.RearWheelPosition = rest;
}

/// A node named `kind` and a number: "Seat07", or "Stand03" and "StandRear03" on an articulated bus's rear part.
bool IsMarkerNode(const std::string& name, std::string_view kind) {
    if (!name.starts_with(kind)) {
        return false;
    }
    std::string_view rest = std::string_view(name).substr(kind.size());
    if (rest.starts_with("Rear")) {
        rest.remove_prefix(4);
    }
    return !rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()));
}

void FindMarkerNodes(Engine::Object& object, std::string_view kind, std::vector<Engine::Object*>& found) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Engine::Object& child = object.Child(i);
        if (IsMarkerNode(child.Name(), kind)) {
            found.push_back(&child);
        } else {
            FindMarkerNodes(child, kind, found);
        }
    }
}

/// Gathers the model's nodes of one kind ("Seat00" ..., "Stand00" ...) below `part` under one marker object, in the
/// model's order.
Engine::Object& GatherSeatMarkers(Engine::Object& part, const std::string& name, std::string_view kind = "Seat") {
    std::vector<Engine::Object*> seats;
    FindMarkerNodes(part, kind, seats);
    Engine::Object& markers = part.AddChild(name);
    for (Engine::Object* seat : seats) {
        seat->SetParent(&markers, true);
    }
    return markers;
}

/// The passengers' seats and places to stand: those of the body, then those of an articulated bus's rear part.
void AddSeats(Engine::Object& bus, Engine::Object* rear) {
    auto& seats = bus.AddComponent<PassengerSeatManager>();
    seats.NormalPart = Engine::Ref<Engine::Object>(GatherSeatMarkers(bus, "SeatMarkers"));
    seats.NormalStanding = Engine::Ref<Engine::Object>(GatherSeatMarkers(bus, "StandMarkers", "Stand"));
    if (rear) {
        seats.BendyPart = Engine::Ref<Engine::Object>(GatherSeatMarkers(*rear, "RearSeatMarkers"));
        seats.BendyStanding = Engine::Ref<Engine::Object>(GatherSeatMarkers(*rear, "RearStandMarkers", "Stand"));
    }
    seats.SetupSeats();
}

}  // namespace

void BuildRigidBus(Engine::Object& root, const std::string& modelName) {
    BusModelExtent extent;
    Engine::Object* instance = InstantiateBusModel(root, modelName, extent);
    if (!instance) {
        return;  // the load has logged which file
    }
    Engine::Object& bus = *instance;
    if (int layer = Engine::Physics::LayerFromName("Bus"); layer >= 0) {
        bus.SetLayerRecursively(layer);
    }
    // An articulated model holds its rear part in the node "Rear" at the joint; it becomes the bus's sibling.
    Engine::Ref<Engine::Object> rearPart = bus.FindDescendant("Rear");
    // The model file holds the rear part's body whenever it has the part. The rear runs on the front's springs.
    const BusDriveTuning drive = BusDriveTuning::FromJson(Content::ReadCatalogue(kDriveTuningName), kDriveTuningFile, modelName);
    const BusWheelTuning tuning = WheelsFor(drive.wheels, extent.body.mass);
    AddBody(bus, extent.body);
    std::vector<glm::vec3> rest;
    std::vector<Wheel> wheels = rearPart ? AddWheels(bus, tuning, rest, kFrontPartWheels) : AddWheels(bus, tuning, rest);
    bus.AddComponent<VehicleInput>();  // the player's input replaces it in a drive
    bus.AddComponent<VehicleStandardInput>();
    bus.AddComponent<VehicleController>([&](VehicleController& controller) {
        controller.wheels = wheels;
        controller.settings = SettingsFor(drive, tuning.mass + (rearPart ? extent.rear->mass : 0.0f), tuning.mass);
        controller.centerOfMassTransform = bus.FindDescendant("CenterOfMass");
    });
    auto& logic = bus.AddComponent<Bus>([&](Bus& b) {
        b.resetConfig.WheelPosition = rest;  // the origin is on the road: no body offset
        b.firstPersonCameraPos = bus.FindDescendant("FirstPersonPivot");
        b.dashboardTransform = bus.FindDescendant("Dashboard");
        b.driverSeatCenter = bus.FindDescendant("DriverSeat");
        b.centerOfMass = bus.FindDescendant("CenterOfMass");
        b.garageSpawnPosition = {0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < wheels.size() && i < 4; ++i) {
            // Right side first: front right, rear right, then front left, rear left.
            static constexpr size_t kSlot[] = {3, 0, 4, 1};
            b.allWheels[kSlot[i]] = wheels[i].wheelCollider;
        }
    });
    AddDoors(logic);
    if (rearPart) {
        AddRearPart(root, logic, *rearPart, *extent.rear, tuning, drive.rearController);
    }
    AddBusAnimator(root, logic, extent.motions);
    AddSeats(bus, rearPart ? rearPart.Get() : nullptr);
    const BusData record = CatalogueRecord(modelName);
    const bool electric = record.busEngineType == BusEngineType::Electric;
    bus.AddComponent<Transmission>([&](Transmission& gearbox) { gearbox.settings = drive.transmission; });
    AddBusLooks(bus, modelName);
    AddBusSounds(bus, record.soundBank);
    bus.AddComponent<EffectHookup>();
    Content::AddDriveEventEffects(bus, extent.max.z, extent.max.y, logic.firstPersonCameraPos.Get());
    bus.AddComponent<BusArmatureHookup>([&](BusArmatureHookup& cockpit) {
        cockpit.wheel.Transform = bus.FindDescendant("SteeringWheel");
        cockpit.wheel.MaxRotation = {0.0f, 450.0f, 0.0f};
        // Each needle turns as far as its own dial is drawn.
        auto needle = [&](ArmatureGage& gage, std::string_view node) {
            gage.Transform = bus.FindDescendant(node);
            if (auto scale = extent.needles.find(node); scale != extent.needles.end()) {
                gage.LocalAxis = scale->second.axis;
                gage.MaxRotation = scale->second.maxRotation;
                gage.MaxValue = scale->second.maxValue;
            }
            if (gage.Transform) {
                gage.BaseRot = Engine::Maths::EulerAngles(gage.Transform->GetTransform().LocalRotation());
            }
        };
        needle(cockpit.speedGage, "NeedleSpeed");
        needle(cockpit.rpmGage, "NeedleRpm");
        needle(cockpit.fuelGage, "NeedleFuel");
        needle(cockpit.heatGage, "NeedleHeat");
        needle(cockpit.powerGage, "NeedlePower");
        needle(cockpit.chargeGage, "NeedleCharge");
        cockpit.electric = electric;
        // A battery for the bus's length: an articulated one carries half as much again.
        cockpit.battery.capacity = extent.max.z - extent.min.z > 15.0f ? 525.0f : 350.0f;
        auto stalk = [&](ArmatureMultiButton& button, const char* node, int steps) {
            button.Transform = bus.FindDescendant(node);
            button.Steps = steps;
            if (button.Transform) {
                button.Base = Engine::Maths::EulerAngles(button.Transform->GetTransform().LocalRotation());
            }
        };
        stalk(cockpit.egnitionButton, "SwitchIgnition", 3);
        stalk(cockpit.indicatorButton, "SwitchIndicator", 1);
        stalk(cockpit.wiperButton, "SwitchWiper", 2);
        stalk(cockpit.lightButton, "SwitchLight", 2);
        auto button = [&](ArmatureButton& pushed, const std::string& node) {
            pushed.Transform = bus.FindDescendant(node);
            pushed.Animation = ButtonAnimation::TranslateAxis;
            pushed.Axis = {0.0f, 0.0f, 1.0f};
            if (pushed.Transform) {
                pushed.Base = pushed.Transform->GetTransform().LocalPosition();
            }
        };
        button(cockpit.hornButton, "ButtonHorn");
        button(cockpit.rampButton, "ButtonRamp");
        button(cockpit.kneelButton, "ButtonKneel");
        button(cockpit.gearDButton, "ButtonGearD");
        button(cockpit.gearNButton, "ButtonGearN");
        button(cockpit.gearRButton, "ButtonGearR");
        button(cockpit.handBreakButton, "ButtonHandbrake");
        for (int i = 0; i < logic.GetDoorCount(); ++i) {
            ArmatureButton door;
            button(door, fmt::format("ButtonDoor{}", i));
            cockpit.doorButtons.push_back(door);
            cockpit.doorLights.push_back({fmt::format("_DoorLamp{}", i)});
        }
        std::vector<std::string> doorLamps;
        doorLamps.reserve(cockpit.doorLights.size());
        for (const auto& lamp : cockpit.doorLights) {
            doorLamps.push_back(lamp.fieldName);
        }
        cockpit.indicatorLightLeft = {"_IndicatorLampLeft"};
        cockpit.indicatorLightRight = {"_IndicatorLampRight"};
        cockpit.dashboardMeshRender =
            DashboardLamps(bus, doorLamps, {cockpit.indicatorLightLeft.fieldName, cockpit.indicatorLightRight.fieldName});
    });
    bus.AddComponent<VehicleViewConfig>([&](VehicleViewConfig& views) {
        views.lookAtPoint = bus.FindDescendant("LookAtPoint");
        views.driverView = bus.FindDescendant("DriverView");
        views.driverRearView = bus.FindDescendant("DriverRearView");
        // The chase view looks 12 degrees down at the look-at point on the roof from 18.5 m off, 22.5 m at an
        // articulated bus: from some 11 m behind the tail and 3.5 m over the roof, the rear with its window, lamps
        // and number stands taller in the picture than the roof behind it is deep, so that the bus reads as a bus and
        // not as a slab of roof, and the road ahead still reads over the roof from some 24 m before the nose, the
        // skyline and a band of sky above. From higher up and further back the roof took half the bus's picture.
        // A taller bus is seen from further back and a little higher, or its roof would hide the road ahead and its
        // body fill the picture. A shorter one is seen from nearer, 0.8 m for each metre, so that it fills the
        // picture as a 12 m one does. Its heading trails the bus's at a second's ease: in a bend the view swings out
        // and the bus turns in the picture, showing its side and the road it turns into; on a straight it settles
        // straight behind it.
        const float tall = std::max(extent.max.y - 3.4f, 0.0f);
        const float shorter = rearPart ? 0.0f : std::max(kTwelveMetreBox - extent.body.size.z, 0.0f);
        views.viewDistance = (rearPart ? 22.5f : 18.5f - 0.8f * shorter) + 4.0f * tall;
        views.viewHeight = views.viewDistance * std::tan(glm::radians(12.0f)) + tall;
        views.viewDamping = 1.2f;
        // Backing up, it swings round over the nose and looks steeply down past the tail, so that the bus hides as
        // little as may be of what is right behind it.
        views.rearViewDistance = views.viewDistance + 4.0f;
        views.rearViewHeight = views.rearViewDistance * std::tan(glm::radians(50.0f));
    });
}

void RegisterBusTemplates() {
    Engine::Assets::RegisterCatalogue<BusDatabase>(BusDatabase::Address, "catalogues/BusData.json");
    for (const char* model :
         {"Aldern12", "Tessaro12", "Highline11", "Voltara18", "Halden18", "Corvane10", "Pellby9", "Brenner18", "Nordvik12", "Lumera12"}) {
        Engine::Assets::RegisterTemplate(model, [name = std::string(model)](Engine::Object& root) { BuildRigidBus(root, name); });
    }
    Engine::Assets::RegisterTemplate("TaviqVehicleCameraController", BuildCameraRig);
}

}  // namespace Taviq::Kelvor
