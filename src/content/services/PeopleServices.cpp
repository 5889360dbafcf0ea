#include "content/services/PeopleServices.h"

#include "content/people/CharacterTemplates.h"
#include "drive/passengers/BarkManager.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/passengers/PedestrianManager.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor::Content {

void RegisterPeopleServices() {
    RegisterCharacterTemplates();
    Engine::Assets::RegisterTemplate("PassengerManager", [](Engine::Object& root) {
        root.SetName("PassengerManager");
        root.AddComponent<PassengerManager>([](PassengerManager& passengers) {
            passengers.characterDB = CharacterCatalogue();
            passengers.passengerConfig.RandomAnimationMinTime = 4;
            passengers.passengerConfig.RandomAnimationMaxTime = 9;
            passengers.passengerConfig.IdleAnimationCount = 4;
            passengers.passengerConfig.PassengerSpeed = 1.4f;
        });
    });
    Engine::Assets::RegisterTemplate("PedestrianManager", [](Engine::Object& root) {
        root.SetName("PedestrianManager");
        root.AddComponent<PedestrianManager>([](PedestrianManager& pedestrians) {
            pedestrians.characterDB = PedestrianCatalogue();
            PedestrianSettings& walkers = pedestrians.settings;
            // As many as make a street busy: they appear from 25 m off, where a walker with its shadow costs a few
            // hundred triangles, and are drawn together by look.
            walkers.maxPedestrians = 20;
            // Placed beyond the near street ends and taken back beyond the view's usual reach, where neither shows.
            walkers.minPedestrianSpawnRadius = 25.0f;
            walkers.maxPedestrianSpawnRadius = 90.0f;
            walkers.coneAngle = 90.0f;
            walkers.roadCheckRadius = 200.0f;
            // A 2.5 m pavement: walkers keep at least half a metre from the kerb and the house fronts.
            walkers.sideWalkMaxArea = 0.6f;
            walkers.minPedestrianSpeed = 0.9f;
            walkers.maxPedestrianSpeed = 1.5f;
        });
    });
    Engine::Assets::RegisterTemplate("BarkManager", [](Engine::Object& root) {
        root.SetName("BarkManager");
        root.AddComponent<BarkManager>([](BarkManager& barks) {
            barks.minTimeBetweenBarks = 10.0f;
            barks.maxTimeBetweenBarks = 20.0f;
            // In the voice-over bank of the game's language, with one voice for each kind of character.
            barks.genericBark = "event:/Barks/Generic";
        });
    });
}

}  // namespace Taviq::Kelvor::Content
