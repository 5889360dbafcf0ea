// The city's landmarks tell a driver where they are: from the first streets of every route one of its district's
// landmarks stands in front of the chase camera, inside the streamed cells' reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "city/CityCells.h"
#include "city/CityNetwork.h"
#include "city/CityPlan.h"

namespace {

namespace fs = std::filesystem;
using Taviq::Kelvor::SplinePosition;

constexpr float kFirstStreets = 250.0f;  ///< m driven from the first stop: the drive's first minute, boarding included
constexpr float kChaseBehind = 14.0f;    ///< m from the bus back to the chase camera
constexpr float kInFront = 30.0f;        ///< degrees off the way the bus drives: well inside the picture's edges at 16:9
constexpr int kStreamedReach = 2;        ///< cells round the camera's own whose distant level is drawn
constexpr float kOverTheRoofs = 25.0f;   ///< m: a landmark whose top stands this high is seen from a street or two away

/// Points every few metres along a drive, with the way it runs there.
std::vector<std::pair<glm::vec2, glm::vec2>> Along(const std::vector<glm::vec3>& line, float step, float upTo) {
    std::vector<std::pair<glm::vec2, glm::vec2>> out;
    float driven = 0.0f, next = 0.0f;
    for (size_t i = 0; i + 1 < line.size() && driven < upTo; ++i) {
        const glm::vec2 a(line[i].x, line[i].z), d = glm::vec2(line[i + 1].x, line[i + 1].z) - a;
        const float length = glm::length(d);
        if (length < 1e-3f)
            continue;
        for (; next < length && driven + next < upTo; next += step)
            out.emplace_back(a + d * (next / length), d / length);
        next -= length;
        driven += length;
    }
    return out;
}

int CellOf(float metres) { return static_cast<int>(std::floor(metres / Bake::kCellSize)); }

TEST(CityLandmarks, EveryRoutesFirstStreetsLookAtALandmarkOfItsDistrict) {
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    const Bake::CityPlan plan = Bake::ReadCityPlan(assets / "city" / "plan.json");
    const Bake::CityNetwork city = Bake::BuildCityNetwork(plan);
    const std::vector<glm::vec3> tops = Bake::BuildCityCells(plan, city).landmarkTops;
    ASSERT_EQ(tops.size(), plan.landmarks.size());
    std::map<std::string, std::string> districtOf;  // the career's district of each route, by its debug name
    const auto catalogue = nlohmann::json::parse(std::ifstream(assets / "catalogues" / "BusRouteDatabase.json"));
    for (const auto& route : catalogue["routes"])
        districtOf[route["DebugName"]] = route["District"];

    ASSERT_EQ(plan.routes.size(), 19u);
    for (const Bake::PlanRoute& route : plan.routes) {
        ASSERT_TRUE(districtOf.contains(route.debugName)) << route.debugName;
        std::vector<glm::vec3> line;
        for (size_t i = 0; i + 1 < route.stops.size() && (line.size() < 2 || i < 2); ++i) {
            const auto path = Bake::DriveBetweenStops(city, city.network, route.stops[i], route.stops[i + 1]);
            ASSERT_TRUE(path) << route.debugName;
            for (const auto& segment : path->Segments()) {
                // The piece of the lane that the drive takes, from its start to its end.
                const auto& spline = *segment.Spline();
                const SplinePosition from = segment.Start().value_or(spline.Start()), to = segment.End().value_or(spline.End());
                line.push_back(spline.GetPos(from));
                for (int k = from.Index() + 1; k <= to.Index(); ++k)
                    line.push_back(spline.ControlPoints()[static_cast<size_t>(k)]);
                line.push_back(spline.GetPos(to));
            }
        }
        std::string seen;
        for (const auto& [at, way] : Along(line, 5.0f, kFirstStreets)) {
            const glm::vec2 eye = at - way * kChaseBehind;
            for (size_t i = 0; i < plan.landmarks.size(); ++i) {
                const Bake::PlanLandmark& landmark = plan.landmarks[i];
                const int district = Bake::DistrictAt(plan, landmark.at);
                if (tops[i].y < kOverTheRoofs || district < 0 ||
                    plan.districts[static_cast<size_t>(district)].name != districtOf[route.debugName])
                    continue;
                // It streams in with the cell it stands in, and is seen by its top.
                const glm::vec2 top(tops[i].x, tops[i].z), to = top - eye;
                const bool streamed = std::abs(CellOf(landmark.at.x) - CellOf(eye.x)) <= kStreamedReach &&
                                      std::abs(CellOf(landmark.at.y) - CellOf(eye.y)) <= kStreamedReach;
                if (streamed && glm::length(to) > 20.0f && glm::dot(glm::normalize(to), way) >= std::cos(glm::radians(kInFront)))
                    seen = landmark.name;
            }
            if (!seen.empty())
                break;
        }
        EXPECT_FALSE(seen.empty()) << route.debugName << " (" << route.name << "): no landmark of " << districtOf[route.debugName]
                                   << " in sight on its first " << kFirstStreets << " m";
    }
}

}  // namespace
