#pragma once

namespace Taviq::Kelvor::Content {

/// Registers "Depot": the yard in front of the company's hall in Meadowside, with the town round it, lit like a
/// showroom. It holds the cameras "CameraGarage" and "CameraCompany" and the spawn points "SpawnPointGarage" and
/// "SpawnPointCompany" where preview buses stand.
void RegisterDepotScene();

}  // namespace Taviq::Kelvor::Content
