/*
 * Ties the address of each of the two catalogues to a data file and a parser that turns the file's
 * bytes into a shared, read-only database. An address that is already registered is left as it is,
 * so a repeated call changes nothing.
 */
#include "content/services/RouteCatalogues.h"

#include <memory>

#include "engine/assets/Assets.h"
#include "routes/BusStopData.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor::Content {

void RegisterRouteCatalogues() {
    if (!Engine::Assets::IsRegistered(BusStopDatabase::Address)) {
        Engine::Assets::RegisterFileAsset(
            std::string(BusStopDatabase::Address), typeid(BusStopDatabase), "city/stops.json",
            [](std::string_view bytes, const std::string& file) {
                // Erasing the type to `const void` keeps the right deleter, but the `typeid`
                // passed above must name the type made here.
                return std::shared_ptr<const void>(std::make_shared<const BusStopDatabase>(BusStopDatabase::FromJson(bytes, file)));
            });
    }
    if (!Engine::Assets::IsRegistered(BusRouteDatabase::Address)) {
        Engine::Assets::RegisterFileAsset(
            std::string(BusRouteDatabase::Address), typeid(BusRouteDatabase), "catalogues/BusRouteDatabase.json",
            [](std::string_view bytes, const std::string&) {
                return std::shared_ptr<const void>(std::make_shared<const BusRouteDatabase>(BusRouteDatabase::FromJson(bytes)));
            });
    }
}

}  // namespace Taviq::Kelvor::Content
