// glTF and PNG files: the conversion into engine coordinates at the boundary, the materials, and the errors
// that name a damaged file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Takes three bytes at a time as a 24-bit number and writes it as four 6-bit digits. A last group
// of one or two bytes counts the absent ones as zero and puts '=' in place of the digits they
// would have filled: the single byte 255 gives n = 0xFF0000, digits 63 and 48, so "/w==". No bytes
// give an empty string.
std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Both lookaheads are bounds-checked, since the last group may hold fewer than three
        // bytes.
        uint32_t n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Adds the raw bytes of each value at the end, with no padding between calls, so the caller must
// keep later offsets aligned. The bytes stay in the host's order, which matches glTF's
// little-endian buffers on a little-endian machine. Callers name T themselves, because a list such
// as {0, 0, 1} would otherwise be deduced as int.
template <class T>
void Append(std::vector<uint8_t>& bytes, std::initializer_list<T> values) {
    for (T v : values) {
        size_t at = bytes.size();
        // The address for the copy is taken after the resize, which may move the storage.
        bytes.resize(at + sizeof(T));
        std::memcpy(&bytes[at], &v, sizeof(T));
    }
}

// Gives each test a directory for its files and a list of what was logged at Error level. A test
// that expects a failure clears the list first, so that a size of one afterwards means that single
// load reported exactly one error.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process use the same path in turn, which works because TearDown removes
        // it.
        directory = fs::temp_directory_path() / fs::path("kelvor-model-test-" + std::to_string(::getpid()));
        fs::create_directories(directory);
        // The message arrives as a view that owns no text, so the list stores its own string.
        // Lower levels are dropped: a warning does not upset the error counts.
        hook = Log::AddHook([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) {
                errors.emplace_back(message);
            }
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does; a
        // later message would otherwise be written into a destroyed list.
        Log::RemoveHook(hook);
        fs::remove_all(directory);
        ResetGlobals();
    }

    // Writes the text under the test's directory and returns the full path, which the tests then
    // look for in the error messages. A name used before is overwritten.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (directory / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anyone loads it. Binary mode keeps the bytes as given, which
        // the "\r\n" in a PNG signature needs.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    /// A model whose one triangle faces glTF's front (+z) anticlockwise, with vertex colours, under a root; a
    /// "RightMirror" node on the model's right (glTF -x), turned 90 degrees about y.
    std::string Sample(int indexPastTheEnd = 0, const std::string& bodyExtras = R"({"castShadows": false})",
                       const std::string& primitiveExtras = "{}", const std::string& rootExtras = "{}") {
        // The five runs below must agree with the bufferViews in the JSON: 36 bytes of positions
        // at 0, 36 of normals at 36, 12 of colours at 72, 6 of indices at 84 and 12 of lamp groups
        // at 92, 104 bytes in all. A change to one run moves each offset after it.
        std::vector<uint8_t> bytes;
        Append<float>(bytes, {0, 0, 0, 1, 0, 0, 0, 1, 0});  // positions: anticlockwise seen from +z
        Append<float>(bytes, {0, 0, 1, 0, 0, 1, 0, 0, 1});  // normals
        // Red, green and blue, all opaque. The accessor is marked normalized, so 255 is read as 1.
        Append<uint8_t>(bytes, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});
        // The three vertices allow indices 0 to 2, so any positive indexPastTheEnd damages the
        // last one: 5 makes it 7. The fourth value lies outside the accessor's count of 3 and only
        // moves the next floats from offset 90 to 92, a multiple of four.
        Append<uint16_t>(bytes, {0, 1, static_cast<uint16_t>(2 + indexPastTheEnd), 0});  // padded to 4 bytes
        Append<float>(bytes, {2, 2, 6});                                                 // lamp groups: low beam, low beam, brake
        // The extras are pasted in as they stand, so each must be a complete JSON value. Node 0
        // carries the root's, node 1 ("Body") the mesh node's, and the single primitive its own.
        std::string json = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Bus", "children": [1, 2], "extras": )" +
                           rootExtras + R"(}, {"name": "Body", "mesh": 0, "extras": )" + bodyExtras + R"(},
            {"name": "RightMirror", "translation": [-1.2, 2, 5], "rotation": [0, 0.70710678, 0, 0.70710678]}],
  "meshes": [{"name": "Body", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2, "_LAMP": 4}, "indices": 3, "material": 0, "extras": )" +
                           primitiveExtras + R"(}]}],
  "materials": [{"name": "Lamp", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1, 1], "roughnessFactor": 0.25},
                 "emissiveFactor": [1, 0.5, 0], "extras": {"glowAlways": true, "shader": "Kelvor/BusLightsControlled",
                            "lampAttribute": "_LAMP", "castShadows": false}},
                {"name": "WindowGlass"}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5121, "normalized": true, "count": 3, "type": "VEC4"},
    {"bufferView": 3, "componentType": 5123, "count": 3, "type": "SCALAR"},
    {"bufferView": 4, "componentType": 5126, "count": 3, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 72, "byteLength": 12}, {"buffer": 0, "byteOffset": 84, "byteLength": 6},
                  {"buffer": 0, "byteOffset": 92, "byteLength": 12}],
  "buffers": [{"byteLength": )" +
                           std::to_string(bytes.size()) + R"(, "uri": "data:application/octet-stream;base64,)" + Base64(bytes) + R"("}]})";
        // The name is the same at each call, so a new sample replaces the file of the one before.
        // A test that wants several models has to load each before it writes the next.
        return Write("sample.gltf", json);
    }

    fs::path directory;
    // What AddHook returned, kept so that TearDown can take the same hook away.
    int hook = 0;
    std::vector<std::string> errors;
};

// Going into engine space negates x. That mirrors the triangle, so the order of its indices has to
// be reversed as well, while the vertices keep their places in the lists.
TEST_F(ModelTest, ConvertsIntoEngineSpaceAtTheBoundary) {
    auto model = Model::Load(Sample());
    ASSERT_TRUE(model);
    const Mesh& mesh = *model->meshes.at(0);
    ASSERT_EQ(mesh.indices.size(), 3u);
    // The corners are taken through the indices because the winding lives there. With x negated
    // and the order left at 0, 1, 2, the cross product would be (-1, 0, 0) x (0, 1, 0) = (0, 0,
    // -1), facing backwards; with 0, 2, 1 it is (0, 0, 1).
    glm::vec3 a = mesh.positions[mesh.indices[0]];
    glm::vec3 b = mesh.positions[mesh.indices[1]];
    glm::vec3 c = mesh.positions[mesh.indices[2]];
    // The front still faces +z, and its triangle is clockwise: (b - a) x (c - a) points out of the front.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f);
    // A normal along z has no x to negate, so it comes through unchanged. Exact comparison holds
    // here even if a zero became -0, because the two compare equal.
    EXPECT_EQ(mesh.normals[0], glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mesh.positions[1], glm::vec3(-1.0f, 0.0f, 0.0f)) << "glTF +x is the model's left";
    EXPECT_NEAR(mesh.colours[1].g, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.colours[2].a, 1.0f, 1e-6f);
    // A bus's or a figure's mesh keeps its lists for the run: read, they hold no room to spare.
    EXPECT_EQ(mesh.positions.capacity(), 3u);
    EXPECT_EQ(mesh.normals.capacity(), 3u);
    EXPECT_EQ(mesh.colours.capacity(), 3u);
    EXPECT_EQ(mesh.lamps.capacity(), 3u);
    EXPECT_EQ(mesh.indices.capacity(), 3u);

    World world;
    Scene& scene = world.CreateScene("Test");
    Object& root = model->Instantiate(scene);
    // The instance's root is named after the file, "sample.gltf" without its extension, and not
    // after the glTF's own root node, "Bus".
    EXPECT_EQ(root.Name(), "sample");
    auto mirror = root.FindDescendant("RightMirror");
    ASSERT_TRUE(mirror);
    EXPECT_NEAR(mirror->GetTransform().Position().x, 1.2f, 1e-5f) << "on the right";
    EXPECT_NEAR(mirror->GetTransform().Position().z, 5.0f, 1e-5f) << "towards the front";
    // Turned +90 degrees about glTF's y, its front swings to the model's left.
    glm::vec3 forward = mirror->GetTransform().Forward();
    // The quaternion's y and w are both about 0.7071, the sine and cosine of 45 degrees, which is
    // a turn of 90. In glTF it carries +z to +x, and the negated x makes that -x. The file's
    // rounded digits call for the tolerance.
    EXPECT_NEAR(forward.x, -1.0f, 1e-4f);
    auto body = root.FindDescendant("Body");
    ASSERT_TRUE(body && body->GetComponent<MeshRenderer>());
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->mesh, model->meshes[0]) << "shared, not copied";
    EXPECT_FALSE(body->GetComponent<MeshRenderer>()->castShadows) << "its node's extras keep it out of the shadow pass";
}

TEST_F(ModelTest, ReadsMaterials) {
    auto model = Model::Load(Sample());
    ASSERT_TRUE(model);
    const Material& lamp = *model->materials.at(0);
    EXPECT_EQ(lamp.shading, Shading::Lit);
    EXPECT_EQ(lamp.GetColour("_Color"), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    // glTF gives an emissive factor three components; the fourth is filled in as 1.
    EXPECT_EQ(lamp.GetColour("_EmissionColor"), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(lamp.GetFloat("_Emission"), 1.0f) << "glows by day too";
    // Smoothness is one minus glTF's roughness: 1 - 0.25 = 0.75.
    EXPECT_NEAR(lamp.GetFloat("_Smoothness"), 0.75f, 1e-6f);
    EXPECT_EQ(lamp.shader, "Kelvor/BusLightsControlled");
    EXPECT_FALSE(lamp.castShadows) << "its extras keep it out of the shadow pass";
    // Its vertices' lamp groups, and the switches that light them.
    EXPECT_EQ(model->meshes.at(0)->lamps, (std::vector<float>{2.0f, 2.0f, 6.0f}));
    // A vertex's lamp value is an index into this list, so it must reach at least to 6, the
    // highest group in the sample. The assertion also guards the two lookups below.
    ASSERT_GT(lamp.lampSwitches.size(), 6u);
    EXPECT_EQ(lamp.lampSwitches[2], "_isNearActive");
    EXPECT_EQ(lamp.lampSwitches[6], "_isBreakActive");
    // This material has nothing but a name in the file, so its glass shading and its see-through
    // colour can come from nowhere else. No primitive uses it, yet it keeps its place in the list.
    const Material& glass = *model->materials.at(1);
    EXPECT_EQ(glass.shading, Shading::Glass);
    EXPECT_LT(glass.GetColour("_Color").a, 1.0f);
    EXPECT_TRUE(glass.lampSwitches.empty());
    EXPECT_TRUE(glass.castShadows);
}

// Three ways to fail before any geometry is read, then one well-formed file with a bad index. Each
// must give no model and a single error containing the path.
TEST_F(ModelTest, DamagedFilesAreErrorsThatNameThem) {
    struct Case {
        std::string name;
        std::string path;
    };
    std::vector<Case> cases = {
        {"missing", (directory / "none.gltf").string()},
        {"not JSON", Write("broken.gltf", "{\"asset\": {\"version\": ")},
        {"not glTF", Write("empty.glb", "glTF but not really")},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_FALSE(Model::Load(c.path)) << c.name;
        // Exactly one: a failed load must not report the same damage again further up. The
        // assertion also has to come before errors[0] is read.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.path), std::string::npos) << c.name << ": " << errors[0];
    }
    errors.clear();
    // The last index becomes 2 + 5 = 7 where only three vertices exist, and the message has to
    // name that number.
    std::string pastTheEnd = Sample(5);
    EXPECT_FALSE(Model::Load(pastTheEnd));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(pastTheEnd), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("index 7"), std::string::npos) << errors[0];
}

TEST_F(ModelTest, DistanceLevelsBecomeOneGroupOnTheInstance) {
    auto model = Model::Load(Sample(0, R"({"lods": [{"mesh": 0, "distance": 30}, {"mesh": -1, "distance": 90}], "coarseShadows": true})"));
    ASSERT_TRUE(model);
    World world;
    Object& root = model->Instantiate(world.CreateScene("Test"));
    auto group = root.GetComponent<LodGroup>();
    ASSERT_TRUE(group);
    // The node's own mesh is level 0 and the two entries of "lods" follow as levels 1 and 2, so an
    // entry's level is its place in the list plus one.
    ASSERT_EQ(group->levels.size(), 3u);
    EXPECT_EQ(group->levels[1].distance, 30.0f);
    EXPECT_EQ(group->levels[2].distance, 90.0f);
    EXPECT_EQ(group->shadowLevel, 1) << "its shadow comes from the coarsest level that draws something";
    EXPECT_EQ(group->PlainestLevel(), 1);
    auto body = root.FindDescendant("Body");
    // The node for a further level takes its node's name with "Lod" and the level's number.
    auto coarser = root.FindDescendant("BodyLod1");
    ASSERT_TRUE(body && coarser);
    EXPECT_EQ(coarser->Parent(), body) << "it moves with its node";
    ASSERT_EQ(group->levels[0].renderers.size(), 1u);
    EXPECT_EQ(group->levels[0].renderers[0], body->GetComponent<MeshRenderer>());
    ASSERT_EQ(group->levels[1].renderers.size(), 1u);
    EXPECT_EQ(group->levels[1].renderers[0], coarser->GetComponent<MeshRenderer>());
    EXPECT_TRUE(group->levels[2].renderers.empty()) << "a level of mesh -1 draws nothing";
    // The model here is a temporary that is gone after this statement; the earlier one was loaded
    // before its file was overwritten and is not affected.
    EXPECT_FALSE(Model::Load(Sample())->Instantiate(world.CreateScene("Plain")).GetComponent<LodGroup>()) << "no levels, no group";

    // A last level seen only through glass is reached by no distance, and the shadow stays with the coarsest one that is.
    auto glass =
        Model::Load(Sample(0, R"({"lods": [{"mesh": 0, "distance": 30}, {"mesh": -1, "seenThroughGlass": true}], "coarseShadows": true})"));
    ASSERT_TRUE(glass);
    auto seated = glass->Instantiate(world.CreateScene("Glass")).GetComponent<LodGroup>();
    ASSERT_TRUE(seated && seated->levels.size() == 3u);
    // A value of a million is far beyond the 30 of level 1, yet the answer stays 1 and does not go
    // on to level 2.
    EXPECT_EQ(seated->LevelAt(1e6f, 1.0f, -1), 1);
    EXPECT_EQ(seated->shadowLevel, 1);

    // Each damaged list is paired with words its message must contain, so a case cannot pass
    // because some other check refused the file. The sample has one mesh, so 4 is out of range,
    // while -1 is the accepted way to say that nothing is drawn.
    const std::pair<const char*, const char*> damaged[] = {
        {R"({"lods": [{"mesh": 4, "distance": 30}]})", "missing mesh 4"},
        {R"({"lods": [{"mesh": 0, "distance": 30}, {"mesh": 0, "distance": 10}]})", "not after the one before"},
        {R"({"lods": [{"distance": 30}]})", "without a mesh"},
        {R"({"lods": 3})", "not a list"},
        {R"({"lods": [{"mesh": -1, "seenThroughGlass": true}, {"mesh": 0, "distance": 30}]})", "not its last"},
    };
    for (const auto& [extras, reason] : damaged) {
        errors.clear();
        std::string path = Sample(0, extras);
        EXPECT_FALSE(Model::Load(path)) << extras;
        ASSERT_EQ(errors.size(), 1u) << extras;
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    }
}

// A caster that only the shadow pass draws and that has no levels of its own (a car's outline) stands in for the
// model's shadow at every level that draws, and goes with the model once it is no longer drawn.
TEST_F(ModelTest, ACasterForTheShadowAloneStandsInAtEveryLevelThatDraws) {
    const std::string path = Sample(0, R"({"lods": [{"mesh": 0, "distance": 30}, {"mesh": -1, "distance": 90}], "coarseShadows": true})");
    std::ifstream in(path);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string mirror = R"({"name": "RightMirror", )";
    // The text searched for must match what Sample writes, spaces included. If that JSON is
    // reworded, this stops the test here; otherwise replace would be handed npos and throw.
    ASSERT_NE(json.find(mirror), std::string::npos);
    // Gives the mirror node a mesh and the shadowsOnly mark, and leaves the translation and
    // rotation that follow in the same object.
    json.replace(json.find(mirror), mirror.size(), mirror + R"("mesh": 0, "extras": {"shadowsOnly": true}, )");
    auto model = Model::Load(Write("caster.gltf", json));
    ASSERT_TRUE(model);
    World world;
    Object& root = model->Instantiate(world.CreateScene("Test"));
    auto group = root.GetComponent<LodGroup>();
    auto caster = root.FindDescendant("RightMirror");
    ASSERT_TRUE(group && caster && group->levels.size() == 3u);
    auto renderer = caster->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->shadowsOnly);
    // Levels 0 and 1 draw something, so both must list the caster; level 2 has mesh -1 and must
    // not.
    for (size_t level = 0; level < 2; ++level) {
        EXPECT_NE(std::ranges::find(group->levels[level].renderers, renderer), group->levels[level].renderers.end()) << "level " << level;
    }
    EXPECT_TRUE(group->levels[2].renderers.empty()) << "from 90 m the model is not drawn, nor its shadow";
    EXPECT_EQ(group->shadowLevel, 1);

    // A caster may reach less far than the sun's shadows; a reach that is no distance is a damaged file.
    auto reaching = Model::Load(Sample(0, R"({"shadowReach": 45})"));
    ASSERT_TRUE(reaching);
    EXPECT_EQ(reaching->Instantiate(world.CreateScene("Reach")).FindDescendant("Body")->GetComponent<MeshRenderer>()->shadowReach, 45.0f);
    // A negative number, zero and a string: a reach has to be a number greater than zero.
    for (const char* extras : {R"({"shadowReach": -3})", R"({"shadowReach": 0})", R"({"shadowReach": "far"})"}) {
        errors.clear();
        const std::string damaged = Sample(0, extras);
        EXPECT_FALSE(Model::Load(damaged)) << extras;
        ASSERT_EQ(errors.size(), 1u) << extras;
        EXPECT_NE(errors[0].find(damaged), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("shadow reach"), std::string::npos) << errors[0];
    }
}

// A primitive's blocks (a city cell's squares, culled apart) are read with their bounds, in engine space; counts
// that do not cut its indices into whole triangles are a damaged file.
TEST_F(ModelTest, BlocksOfAPrimitiveAreReadWithTheirBounds) {
    // The entries of "blocks" count indices, not triangles, so [3] is one block that covers the
    // sample's single triangle.
    auto model = Model::Load(Sample(0, "{}", R"({"blocks": [3]})"));
    ASSERT_TRUE(model);
    const Mesh& mesh = *model->meshes.at(0);
    ASSERT_EQ(mesh.blocks.size(), 1u);
    EXPECT_EQ(mesh.subMeshes.at(0).blockCount, 1u);
    EXPECT_EQ(mesh.blocks[0].indexCount, 3u);
    // Negating x swaps which end is the lower: 0 to 1 in glTF becomes -1 to 0 here. Bounds whose
    // corners were negated without the swap would have min above max.
    EXPECT_EQ(mesh.blocks[0].bounds.min, glm::vec3(-1.0f, 0.0f, 0.0f)) << "glTF +x is the model's left";
    EXPECT_EQ(mesh.blocks[0].bounds.max, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Model::Load(Sample())->meshes.at(0)->blocks.empty()) << "no blocks: drawn whole";

    // 6 is more than the three indices there are; 1 and 2 add up to 3 but cut through a triangle;
    // then a string in place of a number, and a number in place of a list.
    for (const char* extras : {R"({"blocks": [6]})", R"({"blocks": [1, 2]})", R"({"blocks": ["3"]})", R"({"blocks": 3})"}) {
        errors.clear();
        std::string path = Sample(0, "{}", extras);
        EXPECT_FALSE(Model::Load(path)) << extras;
        ASSERT_EQ(errors.size(), 1u) << extras;
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("block"), std::string::npos) << errors[0];
    }
}

TEST_F(ModelTest, AnEyeInsideTheModelDrawsWhatItSeesFromThere) {
    // A body that shows less from inside (a bus's, without its skin and roof) and one that shows nothing from there.
    struct Case {
        const char* extras;
        bool seenFromInside;
    };
    // With "inside" the view from within becomes level 0 and the node's own mesh moves to level 1.
    // The first case therefore has three levels (inside, whole, the one from 30) and the second
    // two, the first of them empty.
    for (const Case& c : {Case{R"({"inside": 0, "lods": [{"mesh": 0, "distance": 30}]})", true}, Case{R"({"inside": -1})", false}}) {
        auto model = Model::Load(Sample(0, c.extras));
        ASSERT_TRUE(model) << c.extras;
        World world;
        Object& root = model->Instantiate(world.CreateScene("Test"));
        auto group = root.GetComponent<LodGroup>();
        ASSERT_TRUE(group) << c.extras;
        auto body = root.FindDescendant("Body");
        auto inside = root.FindDescendant("BodyInside");
        ASSERT_TRUE(body);
        // The extra node exists only where there is a mesh to draw from inside; for -1 none is
        // made.
        ASSERT_EQ(static_cast<bool>(inside), c.seenFromInside) << c.extras;
        ASSERT_GE(group->levels.size(), 2u);
        EXPECT_EQ(group->levels[0].renderers.size(), c.seenFromInside ? 1u : 0u) << c.extras;
        if (inside) {
            EXPECT_EQ(group->levels[0].renderers[0], inside->GetComponent<MeshRenderer>());
            EXPECT_FALSE(inside->GetComponent<MeshRenderer>()->castShadows) << "the sun sees the whole body";
        }
        ASSERT_EQ(group->levels[1].renderers.size(), 1u);
        EXPECT_EQ(group->levels[1].renderers[0], body->GetComponent<MeshRenderer>());
        // Inside the body's own bounds, right beside them and far off.
        EXPECT_EQ(group->LevelSeenFrom({-0.2f, 0.2f, 0.0f}, 1.0f, -1), 0) << c.extras;
        // The triangle lies flat in z = 0, so its bounds have no depth there. Half a thousandth
        // off that plane already counts as outside, and the whole body is drawn.
        EXPECT_EQ(group->LevelSeenFrom({-0.2f, 0.2f, -0.0005f}, 1.0f, -1), 1) << c.extras;
        // The last level differs between the cases: 100 is past the 30 of the first, giving level
        // 2, while the second has nothing beyond level 1.
        EXPECT_EQ(group->LevelSeenFrom({-0.2f, 0.2f, -100.0f}, 1.0f, -1), static_cast<int>(group->levels.size()) - 1) << c.extras;
    }
    errors.clear();
    // Only mesh 0 exists, so 3 points at nothing.
    const std::string missing = Sample(0, R"({"inside": 3})");
    EXPECT_FALSE(Model::Load(missing));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("view from inside"), std::string::npos) << errors[0];

    // Where one sees in from outside: a box in glTF's frame, mirrored, its face on glTF's low x the engine's high x.
    auto glazed = Model::Load(Sample(0, R"({"inside": -1})", "{}", R"({"openings": [0.5, 1, 2, 1.5, 2, 3, 17]})"));
    ASSERT_TRUE(glazed);
    World world;
    auto group = glazed->Instantiate(world.CreateScene("Test")).GetComponent<LodGroup>();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->openings.size(), 1u);
    // x from 0.5 to 1.5 turns into -1.5 to -0.5, the ends changing places as they are negated; y
    // and z stay as they were.
    EXPECT_EQ(group->openings[0].box.min, glm::vec3(-1.5f, 1.0f, 2.0f));
    EXPECT_EQ(group->openings[0].box.max, glm::vec3(-0.5f, 2.0f, 3.0f));
    // 17 is 16 + 1 and 18 is 16 + 2: the bit for low x gives way to the one for high x, and 16 is
    // left alone because its face is not on the x axis.
    EXPECT_EQ(group->openings[0].faces, 18u);
    // On a part below the root (an articulated bus's rear): a group of its own with no levels, round the part's
    // meshes, each the other's neighbour, the bit that marks the joint kept, its renderers marked as the part's, and
    // the reach within which the parts go apart on the instance's group.
    auto parted = Model::Load(Sample(0, R"({"inside": -1, "openings": [0.5, 1, 2, 1.5, 2, 3, 81], "apartWithin": 7})"));
    ASSERT_TRUE(parted);
    Object& instance = parted->Instantiate(world.CreateScene("Parted"));
    auto whole = instance.GetComponent<LodGroup>();
    auto part = instance.FindDescendant("Body")->GetComponent<LodGroup>();
    ASSERT_TRUE(whole && part);
    // The opening was written on the part's node, so it belongs to the part's group and not to the
    // instance's.
    EXPECT_TRUE(whole->openings.empty());
    EXPECT_TRUE(part->levels.empty());
    ASSERT_EQ(part->openings.size(), 1u);
    // 81 is 64 + 16 + 1. The 17 within it becomes 18 as above, and the remaining bit must come out
    // as the neighbour flag, not be lost in the swap.
    EXPECT_EQ(part->openings[0].faces, 18u | Opening::kFromNeighbour);
    // The part's group has no levels, yet it knows its bounds: those of the sample triangle with x
    // negated.
    EXPECT_EQ(part->OwnBounds().min, glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(part->OwnBounds().max, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(part->neighbour, whole);
    EXPECT_EQ(whole->neighbour, part);
    EXPECT_EQ(whole->partsApartWithin, 7.0f);
    for (const auto& renderer : instance.FindDescendant("Body")->GetComponentsInChildren<MeshRenderer>(true)) {
        EXPECT_EQ(renderer->lodPart, part) << renderer->Owner().Name();
    }
    // A second instance of the earlier model, which has an opening on its root but no part below
    // it.
    EXPECT_EQ(glazed->Instantiate(world.CreateScene("Whole")).GetComponent<LodGroup>()->partsApartWithin, 0.0f) << "no parts";
    // The first list has six numbers, one short; the second has a low x of 1 above its high x of
    // 0.
    for (const char* bad : {R"({"openings": [0, 1, 2, 3, 4, 5]})", R"({"openings": [1, 1, 2, 0, 4, 5, 1]})"}) {
        errors.clear();
        EXPECT_FALSE(Model::Load(Sample(0, R"({"inside": -1})", "{}", bad))) << bad;
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_NE(errors[0].find("opening"), std::string::npos) << errors[0];
    }
}

TEST_F(ModelTest, ImagesRoundTripAndDamagedOnesNameTheFile) {
    Image image;
    image.width = 3;
    image.height = 2;
    // Three by two pixels of four bytes each, 24 in all.
    image.pixels.assign(24, 0);
    // One coloured pixel in a corner of an oblong picture, its channels not all alike, so a
    // flipped image or swapped channels would show in the comparison. Rounding 0.5 to a byte does
    // no harm, as both sides are compared after it.
    image.SetPixel(2, 0, {1.0f, 0.5f, 0.0f, 1.0f});
    std::string path = (directory / "round.png").string();
    ASSERT_TRUE(image.SavePng(path));
    auto read = Image::Load(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->pixels, image.pixels);

    // The eight signature bytes are right and what follows is not, so the file looks like a PNG at
    // first and fails only when it is decoded.
    std::string damaged = Write("damaged.png", "\x89PNG\r\n\x1a\n and then nothing");
    EXPECT_FALSE(Image::Load(damaged));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(damaged), std::string::npos) << errors[0];
}

// Every city cell names the same atlas: it is read once and shared while any model holds it, then read afresh.
TEST_F(ModelTest, ModelsShareThePictureOfOneFile) {
    Image picture;
    picture.width = 2;
    picture.height = 2;
    picture.pixels.assign(16, 255);
    ASSERT_TRUE(picture.SavePng((directory / "atlas.png").string()));
    // The second run is nine floats, but the texture coordinates are three pairs and use only the
    // first six of them, 24 bytes. The rest are never referred to.
    std::vector<uint8_t> bytes;
    Append<float>(bytes, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Append<float>(bytes, {0, 0, 1, 0, 0, 1, 0, 0, 1});
    // Writes one model that names the picture by a relative path, so it is looked for beside the
    // model. The names differ from call to call, which leaves the picture as the one file the
    // models have in common.
    auto cell = [&](const std::string& name) {
        return Write(name, R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Cell", "mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "material": 0}]}],
  "materials": [{"name": "Matte", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
  "textures": [{"source": 0}], "images": [{"uri": "atlas.png"}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 24}],
  "buffers": [{"byteLength": )" +
                               std::to_string(bytes.size()) + R"(, "uri": "data:application/octet-stream;base64,)" + Base64(bytes) +
                               R"("}]})");
    };
    // Returns the material's main texture, or null if it has none. The model must have loaded,
    // because the optional is not checked here. The pointer returned is one more owner, so callers
    // use it within a statement and keep no copy; a kept one would hold the old picture alive past
    // the resets below.
    auto texture = [](const std::optional<Model>& model) -> std::shared_ptr<Texture> {
        const auto* found = model->materials.at(0)->values.FindTexture("_MainTex");
        return found != nullptr ? *found : nullptr;
    };
    auto first = Model::Load(cell("a.gltf"));
    auto second = Model::Load(cell("b.gltf"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(texture(first));
    // Compares the pointers: it must be one texture object, not two with equal pixels.
    EXPECT_EQ(texture(first), texture(second));
    EXPECT_EQ(texture(first)->Width(), 2);

    // Once nobody holds it, a changed file is read as it now is.
    first.reset();
    // Both have to go: one model left over would still own the texture, and the third load would
    // be given the old picture.
    second.reset();
    // The height stays 2, so the pixels are 4 x 2 x 4 = 32 bytes. The new width is what tells a
    // fresh reading from the shared one.
    picture.width = 4;
    picture.pixels.assign(32, 255);
    ASSERT_TRUE(picture.SavePng((directory / "atlas.png").string()));
    auto third = Model::Load(cell("c.gltf"));
    ASSERT_TRUE(third && texture(third));
    EXPECT_EQ(texture(third)->Width(), 4);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace Engine
