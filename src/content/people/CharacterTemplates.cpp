#include "content/people/CharacterTemplates.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <boost/describe/class.hpp>

#include "drive/passengers/CharacterInfo.h"
#include "drive/passengers/NPCBehaviours.h"
#include "drive/passengers/PassengerComponent.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"

namespace Taviq::Kelvor::Content {

/// The baked clips of a figure, as the bake writes them.
struct ClipCurveRecord {
    std::string path;
    std::string channel;
    std::vector<float> times;
    std::vector<float> values;
};
BOOST_DESCRIBE_STRUCT(ClipCurveRecord, (), (path, channel, times, values))

struct ClipRecord {
    std::string name;
    float length = 0.0f;
    bool loop = true;
    std::vector<ClipCurveRecord> curves;
};
BOOST_DESCRIBE_STRUCT(ClipRecord, (), (name, length, loop, curves))

struct ClipFile {
    std::string figure;
    std::vector<ClipRecord> clips;
};
BOOST_DESCRIBE_STRUCT(ClipFile, (), (figure, clips))

namespace {

/// A figure's levels: near, far, distant, outline, plainest, gone and seen through glass.
constexpr size_t kCrowdLevel = 2;

/// One look, read once and shared by every passenger who wears it.
struct Figure {
    Engine::Model model;
    std::shared_ptr<const Engine::AnimatorController> controller;
    float height = 1.7f;  ///< m
};

struct FigureCache {
    std::map<std::string, std::shared_ptr<const Figure>, std::less<>> looks;
    std::optional<std::shared_ptr<const CharacterAssetDatabase>> catalogue;
    /// Draws each figure's stature and outfit. Seeded on its own, so that the drive's own draws stay as they were.
    Engine::Random stature{0x6b656c766f72ULL};
    /// The outfit that each look was last dressed in.
    std::map<std::string, int, std::less<>> lastOutfit;
};
Engine::Global<FigureCache> figures;

/// How much taller and broader than its look one figure stands: two people of one look are rarely of one size.
/// The figure is scaled whole, which costs nothing to draw, and alike ones still share their batch.
glm::vec3 Stature() {
    Engine::Random& random = figures->stature;
    const float height = random.Range(0.93f, 1.07f);
    const float build = random.Range(0.92f, 1.1f);
    return {build, height, 0.5f * (1.0f + build)};
}

/// How many outfits the look's figure has: as many as its material says its outfits picture holds, each a band of
/// the picture's rows, else one to each row; 1 when it has no picture.
int OutfitCount(const Engine::Object& body) {
    for (const auto& renderer : body.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        const auto material = renderer->MaterialAt(0);
        const auto* picture = material ? material->values.FindTexture("_MainTex") : nullptr;
        if (picture && *picture && (*picture)->Height() > 1) {
            const float* outfits = material->values.FindFloat("_Outfits");
            return outfits != nullptr && *outfits >= 1.0f ? std::min(static_cast<int>(*outfits), (*picture)->Height())
                                                          : (*picture)->Height();
        }
    }
    return 1;
}

/// Dresses a figure in one of its look's outfits, never in the one the look wore last, so that two people of one
/// look who come one after the other are dressed apart. Each part reads its colours that many rows down the
/// outfits picture; figures of one look in different outfits still draw together.
void Dress(Engine::Object& body, const std::string& look) {
    const int outfits = OutfitCount(body);
    if (outfits < 2) {
        return;
    }
    auto [last, first] = figures->lastOutfit.try_emplace(look, -1);
    const int outfit = first ? figures->stature.Below(outfits) : (last->second + 1 + figures->stature.Below(outfits - 1)) % outfits;
    last->second = outfit;
    const glm::vec2 offset(0.0f, static_cast<float>(outfit) / static_cast<float>(outfits));
    for (const auto& renderer : body.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        renderer->uvOffset = offset;
    }
}

std::optional<Engine::Channel> ChannelNamed(std::string_view name) {
    static const std::map<std::string_view, Engine::Channel> channels{
        {"PositionX", Engine::Channel::PositionX}, {"PositionY", Engine::Channel::PositionY}, {"PositionZ", Engine::Channel::PositionZ},
        {"EulerX", Engine::Channel::EulerX},       {"EulerY", Engine::Channel::EulerY},       {"EulerZ", Engine::Channel::EulerZ}};
    auto found = channels.find(name);
    return found == channels.end() ? std::nullopt : std::optional(found->second);
}

/// Smooth through the keys: each key's slope runs from its neighbour before to its neighbour after.
Engine::Maths::Curve SmoothCurve(const ClipCurveRecord& record) {
    std::vector<Engine::Maths::Curve::Key> keys;
    const size_t count = std::min(record.times.size(), record.values.size());
    for (size_t i = 0; i < count; ++i) {
        const size_t before = i > 0 ? i - 1 : i;
        const size_t after = i + 1 < count ? i + 1 : i;
        const float span = record.times[after] - record.times[before];
        const float slope = span > 0.0f ? (record.values[after] - record.values[before]) / span : 0.0f;
        keys.push_back({record.times[i], record.values[i], slope, slope});
    }
    return Engine::Maths::Curve(std::move(keys));
}

std::map<std::string, std::shared_ptr<const Engine::Clip>> ReadClips(const ClipFile& file, const std::string& shownName) {
    std::map<std::string, std::shared_ptr<const Engine::Clip>> clips;
    for (const ClipRecord& record : file.clips) {
        auto clip = std::make_shared<Engine::Clip>();
        clip->name = record.name;
        clip->length = record.length;
        clip->wrap = record.loop ? Engine::WrapMode::Loop : Engine::WrapMode::ClampForever;
        for (const ClipCurveRecord& curve : record.curves) {
            auto channel = ChannelNamed(curve.channel);
            if (!channel) {
                Engine::Log::Error("{}: {}: no channel named '{}'", shownName, record.name, curve.channel);
                continue;
            }
            clip->curves.push_back({curve.path, *channel, {}, SmoothCurve(curve)});
        }
        clips[record.name] = std::move(clip);
    }
    return clips;
}

Engine::AnimatorState State(std::string name, std::shared_ptr<const Engine::Clip> clip) {
    Engine::AnimatorState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    return state;
}

Engine::AnimatorCondition If(const char* parameter) { return {parameter, Engine::ConditionMode::If, 0.0f}; }
Engine::AnimatorCondition IfNot(const char* parameter) { return {parameter, Engine::ConditionMode::IfNot, 0.0f}; }
Engine::AnimatorCondition Equals(const char* parameter, int value) {
    return {parameter, Engine::ConditionMode::Equals, static_cast<float>(value)};
}

/// Idles, walks and sitting. Entering "Idle" or "Walk" picks one of the variants at random; an idle gives way to
/// another after a few cycles, so a crowd at a stop never moves in step.
std::shared_ptr<const Engine::AnimatorController> BuildController(const std::map<std::string, std::shared_ptr<const Engine::Clip>>& clips) {
    auto clip = [&](const std::string& name) {
        auto found = clips.find(name);
        return found == clips.end() ? nullptr : found->second;
    };
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->parameters = {{"IsWalking", Engine::ParameterType::Bool, 0.0f},     {"IsSitting", Engine::ParameterType::Bool, 0.0f},
                              {"LookAround", Engine::ParameterType::Trigger, 0.0f}, {"IdleIndex", Engine::ParameterType::Int, 0.0f},
                              {"WalkingIndex", Engine::ParameterType::Int, 0.0f},   {"FrameOffset", Engine::ParameterType::Float, 0.0f}};
    Engine::AnimatorLayer layer;
    layer.name = "Base";
    layer.entry = "Idle";
    const auto idleChoice = std::make_shared<NPCRandomIdleBehaviour>();
    const auto walkChoice = std::make_shared<NPCRandomWalkingBehaviour>();
    const Engine::AnimatorTransition toWalk{"Walk", {If("IsWalking")}, std::nullopt, 0.25f};

    Engine::AnimatorState idle = State("Idle", clip("Idle0"));
    idle.behaviours.push_back(idleChoice);
    for (int i = 0; i < NPCRandomIdleBehaviour::IdleCount; ++i) {
        idle.transitions.push_back({fmt::format("Idle{}", i), {Equals("IdleIndex", i)}, std::nullopt, 0.4f});
    }
    idle.transitions.insert(idle.transitions.begin(), toWalk);
    layer.states.push_back(idle);
    for (int i = 0; i < NPCRandomIdleBehaviour::IdleCount; ++i) {
        Engine::AnimatorState variant = State(fmt::format("Idle{}", i), clip(fmt::format("Idle{}", i)));
        variant.cycleOffset = "FrameOffset";
        variant.transitions.push_back(toWalk);
        if (i != 3) {
            variant.transitions.push_back({"Idle3", {If("LookAround")}, std::nullopt, 0.4f});
        }
        variant.transitions.push_back({"Idle", {}, 2.0f + 0.5f * static_cast<float>(i % 2), 0.0f});
        layer.states.push_back(variant);
    }

    Engine::AnimatorState walk = State("Walk", clip("Walk0"));
    walk.behaviours.push_back(walkChoice);
    walk.transitions.push_back({"Idle", {IfNot("IsWalking")}, std::nullopt, 0.3f});
    for (int i = 0; i < NPCRandomWalkingBehaviour::WalkCount; ++i) {
        walk.transitions.push_back({fmt::format("Walk{}", i), {Equals("WalkingIndex", i)}, std::nullopt, 0.2f});
    }
    layer.states.push_back(walk);
    for (int i = 0; i < NPCRandomWalkingBehaviour::WalkCount; ++i) {
        Engine::AnimatorState variant = State(fmt::format("Walk{}", i), clip(fmt::format("Walk{}", i)));
        variant.cycleOffset = "FrameOffset";
        variant.transitions.push_back({"Idle", {IfNot("IsWalking")}, std::nullopt, 0.3f});
        layer.states.push_back(variant);
    }

    Engine::AnimatorState sit = State("Sit", clip("Sit"));
    sit.cycleOffset = "FrameOffset";
    sit.transitions.push_back({"Idle", {IfNot("IsSitting")}, std::nullopt, 0.2f});
    layer.states.push_back(sit);
    // A passenger is put on its seat while faded out, so it may sit down at once.
    layer.fromAnyState.push_back({"Sit", {If("IsSitting")}, std::nullopt, 0.0f});
    controller->layers.push_back(std::move(layer));
    return controller;
}

std::shared_ptr<const Figure> LoadFigure(const std::string& look) {
    if (auto found = figures->looks.find(look); found != figures->looks.end()) {
        return found->second;
    }
    const auto folder = Engine::Assets::DataFolder() / "people";
    std::shared_ptr<const Figure> result;
    auto model = Engine::Model::Load((folder / (look + ".gltf")).string());
    auto clips = Engine::Json::ReadFile<ClipFile>(folder / (look + ".clips.json"), "people/" + look + ".clips.json");
    if (model && clips) {
        auto figure = std::make_shared<Figure>();
        figure->model = std::move(*model);
        figure->controller = BuildController(ReadClips(*clips, "people/" + look + ".clips.json"));
        const Engine::Bounds bounds = figure->model.ModelBounds();
        figure->height = std::max(bounds.max.y - bounds.min.y, 1.0f);
        result = figure;
    }
    // A look that failed to load is not tried again on every passenger.
    figures->looks[look] = result;
    return result;
}

}  // namespace

void BuildFigure(Engine::Object& root, const std::string& look) {
    root.SetName(look);
    std::shared_ptr<const Figure> figure = LoadFigure(look);
    const glm::vec3 stature = Stature();
    const float height = (figure ? figure->height : 1.7f) * stature.y;
    if (figure) {
        Engine::Object& body = figure->model.Instantiate(root, look + "Figure");
        body.GetTransform().SetLocalScale(stature);
        Dress(body, look);
        // Of a crowd, at a stop or leaving the bus at the last, only the nearest take the near and far levels; the
        // rest take the distant one, as every passer-by does from 12 m, at under a third of the triangles.
        if (auto levels = body.GetComponentInChildren<Engine::LodGroup>(true); levels && levels->levels.size() > kCrowdLevel) {
            levels->crowdLevel = static_cast<int>(kCrowdLevel);
        }
        Engine::Ref<Engine::Object> hips = body.FindDescendant("Hips");
        Engine::Object& animated = hips && hips->Parent() ? *hips->Parent() : body;
        animated.AddComponent<Engine::Animator>().SetController(figure->controller);
    }
    root.AddComponent<Engine::CapsuleCollider>([height](Engine::CapsuleCollider& capsule) {
        capsule.SetRadius(0.25f);
        capsule.SetHeight(height);
        capsule.SetCentre({0.0f, height / 2.0f, 0.0f});
    });
}

void PreloadFigures() {
    for (const char* look : kLooks) {
        (void)LoadFigure(look);
    }
}

void BuildCharacter(Engine::Object& root, const std::string& look) {
    BuildFigure(root, look);
    root.AddComponent<PassengerComponent>([&root](PassengerComponent& passenger) {
        passenger.fadeSpeed = 2.0f;
        passenger.fadeRenderer = root.GetComponentsInChildren<Engine::MeshRenderer>(true);
        std::ranges::copy_if(passenger.fadeRenderer, std::back_inserter(passenger.shadowCasters),
                             [](const auto& renderer) { return renderer->castShadows; });
    });
}

std::shared_ptr<const CharacterAssetDatabase> CharacterCatalogue() {
    if (!figures->catalogue) {
        const std::string file = "catalogues/CharacterDB.json";
        auto read = Engine::Json::ReadFile<CharacterAssetDatabase>(Engine::Assets::DataFolder() / file, file);
        figures->catalogue = read ? std::make_shared<const CharacterAssetDatabase>(std::move(*read)) : nullptr;
    }
    return *figures->catalogue;
}

std::shared_ptr<const CharacterAssetDatabase> PedestrianCatalogue() {
    auto characters = CharacterCatalogue();
    if (!characters) {
        return nullptr;
    }
    auto pedestrians = std::make_shared<CharacterAssetDatabase>(*characters);
    for (CharacterAsset& character : pedestrians->characterAssets) {
        character.templateAddress = PedestrianAddressOf(character.templateAddress);
    }
    return pedestrians;
}

std::string PedestrianAddressOf(std::string_view characterAddress) {
    constexpr std::string_view prefix = "Character";
    const std::string_view look = characterAddress.starts_with(prefix) ? characterAddress.substr(prefix.size()) : characterAddress;
    return fmt::format("Pedestrian{}", look);
}

void RegisterCharacterTemplates() {
    Engine::Assets::RegisterCatalogue<CharacterAssetDatabase>(CharacterAssetDatabase::Address, "catalogues/CharacterDB.json");
    // The looks the catalogue uses; each template is named after its look. A passenger and a passer-by of one look
    // share its figure, so they draw in one batch.
    for (const char* look : kLooks) {
        Engine::Assets::RegisterTemplate(fmt::format("Character{}", look),
                                         [name = std::string(look)](Engine::Object& root) { BuildCharacter(root, name); });
        Engine::Assets::RegisterTemplate(fmt::format("Pedestrian{}", look),
                                         [name = std::string(look)](Engine::Object& root) { BuildFigure(root, name); });
    }
}

}  // namespace Taviq::Kelvor::Content
