#pragma once

namespace Taviq::Kelvor::Content {

/// Registers "MainTraffic": the drive's traffic, laid out on the baked road network, with its cars, lights and the
/// junction rules round the bus.
void RegisterTrafficScene();

}  // namespace Taviq::Kelvor::Content
