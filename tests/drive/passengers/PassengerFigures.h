#pragma once

#include <memory>

#include "drive/passengers/PassengerManager.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

/// A passenger template for tests, "TestFigure": a capsule, a body to draw, its shadow's caster and the passenger
/// component, and a
/// catalogue of the four kinds of character that all use it.
inline std::shared_ptr<const Taviq::Kelvor::CharacterAssetDatabase> RegisterTestFigures() {
    using namespace Taviq::Kelvor;
    Engine::Assets::RegisterTemplate("TestFigure", [](Engine::Object& root) {
        root.AddComponent<Engine::CapsuleCollider>([](Engine::CapsuleCollider& capsule) {
            capsule.SetRadius(0.3f);
            capsule.SetHeight(1.7f);
            capsule.SetCentre({0.0f, 0.85f, 0.0f});
        });
        // As a baked figure is: the body drawn, its shadow cast from a plainer caster.
        auto& body = root.AddChild("Body").AddComponent<Engine::MeshRenderer>();
        body.castShadows = false;
        auto& shadow = root.AddChild("Shadow").AddComponent<Engine::MeshRenderer>();
        shadow.shadowsOnly = true;
        root.AddComponent<PassengerComponent>([&](PassengerComponent& passenger) {
            passenger.fadeRenderer = {body, shadow};
            passenger.shadowCasters = {shadow};
        });
    });
    auto db = std::make_shared<CharacterAssetDatabase>();
    for (auto age : {CharacterInfo::Age::Young, CharacterInfo::Age::Old}) {
        for (auto gender : {CharacterInfo::Gender::Male, CharacterInfo::Gender::Female}) {
            db->characterAssets.push_back({"TestFigure", {age, gender}});
        }
    }
    return db;
}
