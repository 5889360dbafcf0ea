/*
 * Loads a glTF model into flat lists of world-space triangles and draws them in software, with a
 * shadow map, a depth buffer and supersampling. The constructor reads the file and applies the
 * pose, so the pose is fixed for the life of the object, while Render can be called again with
 * other views and settings. FromNode and Named choose a camera from the node matrices and bounds
 * that loading gathered. Render fills the shadow map first, then paints the sky, draws the opaque
 * triangles, blends the transparent ones from far to near, and averages the samples into the
 * picture.
 */
#include "preview/Preview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>

#include <tbb/parallel_for.h>
#include <tiny_gltf.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "kit/BakeError.h"

namespace Bake {

namespace {

/// A model's extras may hold anything: these answer a null value where the shape is not what was asked for, where
/// tinygltf's own look-ups assert.
const tinygltf::Value& Member(const tinygltf::Value& value, const char* key) {
    // Static because a reference to it is returned; a local value would be gone before the caller
    // read it. Look-ups can therefore be chained, as in Member(Element(levels, 5), "mesh"), and
    // end in null.
    static const tinygltf::Value kNone;
    return value.IsObject() && value.Has(key) ? value.Get(key) : kNone;
}

const tinygltf::Value& Element(const tinygltf::Value& value, int index) {
    static const tinygltf::Value kNone;
    return value.IsArray() && index >= 0 && static_cast<size_t>(index) < value.ArrayLen() ? value.Get(index) : kNone;
}

// The texels lie row by row, so texel (x, y) is at y * width + x.
struct Texture {
    int width = 0, height = 0;
    std::vector<glm::vec4> texels;  ///< linear
    // Nearest texel, with the picture repeating: 1.25 and -0.75 both read at 0.25. The clamp is
    // needed because a tiny negative coordinate less its floor can round to exactly 1, which would
    // index past the row. Without texels the answer is white, which changes nothing when
    // multiplied.
    [[nodiscard]] glm::vec4 Sample(glm::vec2 uv) const {
        if (texels.empty())
            return glm::vec4(1.0f);
        float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
        int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
        int y = std::clamp(static_cast<int>(v * static_cast<float>(height)), 0, height - 1);
        return texels[static_cast<size_t>(y) * width + x];
    }
};

// What shading needs of one glTF material. The list of surfaces keeps the order of the model's
// materials, so a triangle's material number is its index here.
struct Surface {
    glm::vec4 base{1.0f};
    glm::vec3 emissive{0.0f};
    float roughness = 0.6f;
    float metallic = 0.0f;
    bool blend = false;
    // Texels with less alpha than this are left out. At -1 no alpha of 0 or more falls below it,
    // so only masked materials lose texels.
    float cutoff = -1.0f;
    bool doubleSided = false;
    bool lamps = false;
    bool paint = false;
    bool unlit = false;
    bool thrownLight = false;  // light thrown on the ground ahead of lamps: no part of the model, drawn at night only
    // Index into Scene::textures, which follows the model's images rather than its glTF textures;
    // -1 is none.
    int texture = -1;
};

struct Corner {
    glm::vec3 position, normal;
    glm::vec4 colour;
    glm::vec2 uv;
    // A lamp's number, 0 where the mesh has no _LAMP attribute. Shading compares it exactly.
    float lamp = 0.0f;
};

// Holds its own copies of the corners, already in world space, so that lists can be joined or
// extended without renumbering vertices.
struct Triangle {
    Corner c[3];
    int surface = 0;
};

float Linear(float s) { return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f); }

// Flattens an accessor into plain numbers, so element i begins at i * components. The count comes
// from the caller and has to match the accessor's type, since it also sets the step of tightly
// packed data. An index of -1, an attribute that is absent, gives an empty list, which callers
// take as the sign to use a default.
template <class T>
std::vector<T> Read(const tinygltf::Model& model, int accessorIndex, int components) {
    std::vector<T> out;
    if (accessorIndex < 0)
        return out;
    const auto& accessor = model.accessors[static_cast<size_t>(accessorIndex)];
    const auto& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    // A stride of 0 means tightly packed: three floats then lie 12 bytes apart. Interleaved data
    // brings its own stride, which steps over the other attributes.
    size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size * components);
    const unsigned char* base = buffer.data.data() + view.byteOffset + accessor.byteOffset;
    for (size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* p = base + i * stride;
        for (int k = 0; k < components; ++k) {
            const unsigned char* q = p + static_cast<ptrdiff_t>(k) * size;
            // A double holds each 32-bit index exactly; a float would start to merge neighbouring
            // indices above 16777216.
            double value = 0;
            switch (accessor.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    value = *reinterpret_cast<const float*>(q);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Normalized integers stand for fractions, so a byte of 51 becomes 0.2.
                    // Without the flag, as with indices, the number is kept as it is.
                    value = accessor.normalized ? *q / 255.0 : *q;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                    value = accessor.normalized ? *reinterpret_cast<const uint16_t*>(q) / 65535.0 : *reinterpret_cast<const uint16_t*>(q);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    value = *reinterpret_cast<const uint32_t*>(q);
                    break;
                default:
                    break;
            }
            out.push_back(static_cast<T>(value));
        }
    }
    return out;
}

}  // namespace

// Filled by the constructor. The lists are kept apart because they take part differently:
// `triangles` are drawn and cast shadows, `casters` only cast, and `thrown` is only drawn. All of
// them index the same `surfaces`.
struct Preview::Scene {
    std::vector<Triangle> triangles;
    size_t mirrorOnly = 0;          ///< triangles read but never drawn: a bus's flanks as its mirrors show them
    std::vector<Triangle> casters;  ///< drawn into the shadow only: what the view from inside leaves out
    std::vector<Triangle> thrown;   ///< light thrown on the ground ahead of lamps: drawn at night only, and no part of the model
    std::vector<Surface> surfaces;
    std::vector<Texture> textures;
    // Starts inside out, so that the first corner sets both ends. Casters widen it too; thrown
    // light and mirror flanks do not.
    glm::vec3 lo{1e30f}, hi{-1e30f};
    std::map<std::string, glm::mat4> nodes;  ///< each named node's place in the model
    std::string file;
};

// Expects glTF in its text form and throws a BakeError with the loader's message if that fails.
// Images come first, then materials, then the nodes with their meshes.
Preview::Preview(const std::filesystem::path& path, const PreviewPose& pose) : scene(std::make_unique<Scene>()) {
    scene->file = path.string();
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    if (!loader.LoadASCIIFromFile(&model, &error, &warning, path.string()))
        throw BakeError(path.string(), "(file)", "cannot be loaded: " + error);
    for (const auto& image : model.images) {
        Texture texture;
        texture.width = image.width;
        texture.height = image.height;
        int channels = image.component;
        for (int i = 0; i < image.width * image.height; ++i) {
            const unsigned char* p = &image.image[static_cast<size_t>(i) * channels];
            // Only the colours are sRGB coded; alpha is a plain fraction. A picture without a
            // fourth channel counts as opaque.
            texture.texels.push_back(
                {Linear(p[0] / 255.0f), Linear(p[1] / 255.0f), Linear(p[2] / 255.0f), channels > 3 ? p[3] / 255.0f : 1.0f});
        }
        scene->textures.push_back(std::move(texture));
    }
    // This has to come before the nodes are walked: reading a mesh asks its surface whether it is
    // thrown light, and that decides which list its triangles go to.
    for (const auto& material : model.materials) {
        Surface s;
        const auto& pbr = material.pbrMetallicRoughness;
        s.base = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2], pbr.baseColorFactor[3]};
        s.roughness = static_cast<float>(pbr.roughnessFactor);
        s.metallic = static_cast<float>(pbr.metallicFactor);
        s.emissive = {material.emissiveFactor[0], material.emissiveFactor[1], material.emissiveFactor[2]};
        s.blend = material.alphaMode == "BLEND";
        if (material.alphaMode == "MASK")
            s.cutoff = static_cast<float>(material.alphaCutoff);
        s.doubleSided = material.doubleSided;
        s.lamps = material.name == "Lamps";
        s.paint = material.name == "Paint";
        s.unlit = material.extensions.contains("KHR_materials_unlit");
        // The headlamps' light on the road, as the game knows it: by its material's name.
        s.thrownLight = material.name == "HeadlightBeam";
        // A glTF texture pairs an image with a sampler. Its source is the image's number, and
        // therefore the index into scene->textures.
        if (pbr.baseColorTexture.index >= 0)
            s.texture = model.textures[static_cast<size_t>(pbr.baseColorTexture.index)].source;
        scene->surfaces.push_back(s);
    }
    // Walks the tree depth first and gives each child its parent's world matrix, so whatever the
    // pose turns takes everything below it along. It is a std::function because it has to call
    // itself by name.
    std::function<void(int, glm::mat4)> visit = [&](int index, glm::mat4 parent) {
        const auto& node = model.nodes[static_cast<size_t>(index)];
        glm::mat4 local(1.0f);
        if (node.translation.size() == 3)
            local = glm::translate(local, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
        // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
        if (node.rotation.size() == 4)
            local *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                              static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        auto number = [](const tinygltf::Value& value) { return value.IsNumber() ? static_cast<float>(value.GetNumberAsDouble()) : 0.0f; };
        const auto& extras = node.extras;
        // The turn is multiplied on from the right and so happens in the node's own axes round its
        // origin: a hinged leaf needs its origin on the hinge. The angle is in degrees.
        if (pose.openDoors && extras.IsObject() && extras.Has("openAngle") && extras.Has("axis")) {
            const auto& axis = extras.Get("axis");
            glm::vec3 a(number(Element(axis, 0)), number(Element(axis, 1)), number(Element(axis, 2)));
            local *= glm::rotate(glm::mat4(1.0f), glm::radians(number(extras.Get("openAngle"))), a);
        }
        if (pose.openDoors && extras.IsObject() && extras.Has("slide")) {
            // This shift is multiplied on from the left and so runs along the parent's axes,
            // however the leaf itself is turned. Only the third number of `slide` is used.
            const auto& slide = extras.Get("slide");
            // A sliding leaf first steps out of the opening, then runs along the side.
            local = glm::translate(glm::mat4(1.0f), glm::vec3(-0.08f, 0.0f, number(Element(slide, 2)))) * local;
        }
        // The flag has to be the boolean true; a number such as 1 does not make a node steer.
        if (pose.steer != 0.0f && extras.IsObject() && extras.Has("steers") && extras.Get("steers").IsBool() &&
            extras.Get("steers").Get<bool>())
            local *= glm::rotate(glm::mat4(1.0f), glm::radians(pose.steer), glm::vec3(0, 1, 0));
        // The node "Rear" takes the whole bend, and a node with `follows` takes that share of it:
        // at a bend of 30 degrees, 0.5 turns it by 15.
        if (pose.bend != 0.0f && node.name == "Rear")
            local *= glm::rotate(glm::mat4(1.0f), glm::radians(pose.bend), glm::vec3(0, 1, 0));
        if (pose.bend != 0.0f && extras.IsObject() && extras.Has("follows"))
            local *= glm::rotate(glm::mat4(1.0f), glm::radians(pose.bend * number(extras.Get("follows"))), glm::vec3(0, 1, 0));
        glm::mat4 world = parent * local;
        // The matrix already holds the pose, so a camera taken from a node moves with it. If
        // several nodes share a name, emplace keeps the first.
        scene->nodes.emplace(node.name, world);
        // Normals need the inverse transpose to stay at right angles to their surface if a matrix
        // should stretch it.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        int meshIndex = node.mesh;
        // Level 0 is the node's own mesh and level 1 the first entry of `lods`. A number past the
        // end takes the last entry: with two entries, lod 5 reads index 1.
        if (pose.lod > 0 && extras.IsObject() && extras.Has("lods")) {
            const auto& levels = extras.Get("lods");
            int level = std::min(pose.lod, static_cast<int>(levels.ArrayLen())) - 1;
            meshIndex = static_cast<int>(number(Member(Element(levels, level), "mesh")));
        }
        // Each level whose distance is reached replaces the one before, so the list has to run
        // from near to far. With levels at 30 and 80, a distance of 50 picks the first and 100 the
        // second; at 10 the mesh chosen above stays.
        if (pose.distance > 0.0f && extras.IsObject() && extras.Has("lods")) {
            const auto& levels = extras.Get("lods");
            for (int level = 0; level < static_cast<int>(levels.ArrayLen()); ++level)
                if (number(Member(Element(levels, level), "distance")) <= pose.distance)
                    meshIndex = static_cast<int>(number(Member(Element(levels, level), "mesh")));
        }
        int insideCasters = -1;
        // From inside, a node drawn otherwise there still casts its whole shadow, as in the game.
        if (pose.inside && meshIndex == node.mesh && extras.IsObject() && extras.Has("inside")) {
            // Reached only while the node still has its own mesh, so a coarser level chosen above
            // wins over the inside one. A negative number here draws nothing and leaves the shadow
            // alone.
            meshIndex = static_cast<int>(number(extras.Get("inside")));
            insideCasters = node.mesh;
        }
        // Appends one mesh to `into`, moved by the world matrix of the node being visited. A node
        // without a mesh has -1 and adds nothing.
        auto read = [&](int index, std::vector<Triangle>& into) {
            if (index < 0)
                return;
            for (const auto& primitive : model.meshes[static_cast<size_t>(index)].primitives) {
                auto find = [&](const char* name) {
                    auto it = primitive.attributes.find(name);
                    return it == primitive.attributes.end() ? -1 : it->second;
                };
                auto positions = Read<float>(model, find("POSITION"), 3);
                auto normals = Read<float>(model, find("NORMAL"), 3);
                auto colours = Read<float>(model, find("COLOR_0"), 4);
                auto uvs = Read<float>(model, find("TEXCOORD_0"), 2);
                auto lamps = Read<float>(model, find("_LAMP"), 1);
                auto indices = Read<uint32_t>(model, primitive.indices, 1);
                const bool thrownLight = primitive.material >= 0 && static_cast<size_t>(primitive.material) < scene->surfaces.size() &&
                                         scene->surfaces[static_cast<size_t>(primitive.material)].thrownLight;
                // Picks one corner out of the flat lists, hence the factors 3, 4 and 2. Missing
                // attributes get neutral values: white, for instance, leaves the material's colour
                // as it is.
                auto corner = [&](size_t i) {
                    Corner c;
                    c.position = glm::vec3(world * glm::vec4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f));
                    c.normal = normals.empty()
                                   ? glm::vec3(0, 1, 0)
                                   : glm::normalize(normalMatrix * glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]));
                    c.colour = colours.empty() ? glm::vec4(1.0f)
                                               : glm::vec4(colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], colours[i * 4 + 3]);
                    c.uv = uvs.empty() ? glm::vec2(0.0f) : glm::vec2(uvs[i * 2], uvs[i * 2 + 1]);
                    c.lamp = lamps.empty() ? 0.0f : lamps[i];
                    // The bounds place the cameras and size the shadow map. Light reaching far
                    // ahead of the model would push the one away and coarsen the other.
                    if (!thrownLight) {
                        scene->lo = glm::min(scene->lo, c.position);
                        scene->hi = glm::max(scene->hi, c.position);
                    }
                    return c;
                };
                // A bus's flank as its own mirrors show it stands over the real side; the game draws it into those
                // mirrors only, and so does no picture of the bus.
                if (node.name.find("MirrorFlank") != std::string::npos) {
                    // Counted, so that TriangleCount still tells what the model holds. No corner
                    // is built for a flank, so it does not touch the bounds either.
                    scene->mirrorOnly += indices.size() / 3;
                    continue;
                }
                for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                    Triangle tri;
                    for (int k = 0; k < 3; ++k)
                        tri.c[k] = corner(indices[t + static_cast<size_t>(k)]);
                    // Thrown light goes to its own list, whichever list the caller asked for.
                    tri.surface = primitive.material;
                    (thrownLight ? scene->thrown : into).push_back(tri);
                }
            }
        };
        // A stand-in for the sun's shadow only, such as a body's outline, is no part of the picture.
        const bool shadowOnly =
            extras.IsObject() && extras.Has("shadowsOnly") && extras.Get("shadowsOnly").IsBool() && extras.Get("shadowsOnly").Get<bool>();
        read(meshIndex, shadowOnly ? scene->casters : scene->triangles);
        // The whole mesh is read a second time for its shadow. Its corners count for the bounds as
        // well, so a camera placed by them is not shifted by what the inside view leaves out.
        if (insideCasters >= 0)
            read(insideCasters, scene->casters);
        for (int child : node.children)
            visit(child, world);
    };
    // The loader gives -1 when the file names no default scene; the first scene is then used.
    const auto& sceneNodes = model.scenes[static_cast<size_t>(std::max(0, model.defaultScene))].nodes;
    for (int root : sceneNodes)
        visit(root, glm::mat4(1.0f));
}

// Defined here, where Scene is a complete type: the unique_ptr has to know its size to delete it.
Preview::~Preview() = default;

// Flanks and thrown light belong to the count although not every picture shows them; triangles
// kept only as shadow casters do not.
size_t Preview::TriangleCount() const { return scene->triangles.size() + scene->mirrorOnly + scene->thrown.size(); }

size_t Preview::ThrownLightCount() const { return scene->thrown.size(); }
glm::vec3 Preview::BoundsMin() const { return scene->lo; }
glm::vec3 Preview::BoundsMax() const { return scene->hi; }

// Puts the camera at a node's origin, looking along the node's own +z. An unknown name gives an
// empty optional.
std::optional<PreviewView> Preview::FromNode(const std::string& name, float fieldOfView) const {
    auto found = scene->nodes.find(name);
    if (found == scene->nodes.end())
        return std::nullopt;
    PreviewView v;
    v.eye = glm::vec3(found->second[3]);
    // The zero as fourth component keeps the translation out, so that this is a direction and not
    // a place.
    v.target = v.eye + glm::normalize(glm::vec3(found->second * glm::vec4(0, 0, 1, 0)));
    v.fieldOfView = fieldOfView;
    return v;
}

// Places a camera by the bounds, taking +z as the front and y as up. Offsets that scale with the
// length frame short and long models alike: "side" stands 13.8 m off a 12 m bus. A name that
// matches nothing keeps PreviewView's own eye and field of view, with the target set here.
PreviewView Preview::Named(const std::string& name) const {
    glm::vec3 lo = scene->lo, hi = scene->hi;
    glm::vec3 centre = (lo + hi) * 0.5f;
    float length = hi.z - lo.z;
    PreviewView v;
    v.target = {centre.x, (lo.y + hi.y) * 0.42f, centre.z};
    if (name == "front") {
        // Front quarter from the kerb side: the doors face the camera.
        v.eye = centre + glm::vec3(-0.62f * length, 0.1f * length, 0.78f * length);
        v.target.z += 0.12f * length;
    } else if (name == "rear") {
        v.eye = centre + glm::vec3(0.7f * length, 0.12f * length, -0.75f * length);
    } else if (name == "side") {
        v.eye = centre + glm::vec3(-1.15f * length, 0.02f * length, 0.0f);
        v.fieldOfView = 35.0f;
    } else if (name == "top") {
        v.eye = centre + glm::vec3(-0.5f * length, 0.9f * length, 0.55f * length);
    } else if (name == "interior") {
        // Measured in metres from the front and the tail rather than in shares of the length, so
        // the eye keeps its place behind the front in a bus of any length.
        v.eye = {0.0f, 1.65f, hi.z - 2.2f};
        v.target = {0.0f, 1.1f, lo.z + 1.0f};
        v.fieldOfView = 70.0f;
    } else if (name == "cockpit") {
        v.eye = {0.62f, 1.72f, hi.z - 1.5f};
        v.target = {0.45f, 0.95f, hi.z + 2.0f};
        v.fieldOfView = 75.0f;
    } else if (name == "wheel") {
        v.eye = centre + glm::vec3(-3.2f, 0.4f, 4.2f);
        v.target = {lo.x, 0.7f, hi.z - 2.5f};
        v.fieldOfView = 40.0f;
    } else if (name == "icon") {
        // The front quarter, framed round the model, but a quarter of the way to the frame of the longest bus, so
        // that beside one another a midibus looks shorter and an articulated bus long, while each fills enough of
        // a small tile to be told from the others. The longest spans about five sixths of the picture's width.
        constexpr float kLongestRadius = 10.0f;  // m, half the diagonal of an 18 m bus with its mirrors
        float radius = glm::length(hi - lo) * 0.5f;
        // A radius of 6 becomes 0.75 * 6 + 2.5 = 7, so a short bus is framed more loosely. Above
        // 10 the mixture would be smaller than the radius itself, and the maximum keeps the radius
        // so that nothing is cropped by it.
        radius = std::max(radius, 0.75f * radius + 0.25f * kLongestRadius);
        v.fieldOfView = 24.0f;
        // Radius over sine is the distance at which a sphere just fits the field of view, and half
        // of that is used: about 16.8 m for a radius of 7.
        v.eye = centre + glm::normalize(glm::vec3(-0.62f, 0.2f, 0.76f)) * (radius / std::sin(glm::radians(v.fieldOfView * 0.5f)) * 0.5f);
        // The nearer front draws larger: aimed a little ahead of the middle and low, the bus stands in the middle.
        v.target = centre + glm::vec3(0.0f, -0.12f * (hi.y - lo.y), 0.07f * length);
    } else if (name == "prop") {
        // Scaled by the longest side, as a prop may be tall, wide or deep. The eye ends up about
        // 2.2 times that side from the centre.
        float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
        v.eye = centre + glm::vec3(-0.8f, 0.35f, 1.3f) * size * 1.4f;
        v.target = centre;
        v.fieldOfView = 35.0f;
    } else if (name == "back") {
        // Straight behind at a following car's eye height: the tail's lamps, lid, plate and display.
        v.eye = {0.6f, 1.9f, lo.z - 7.5f};
        v.target = {0.0f, 1.45f, lo.z};
        v.fieldOfView = 32.0f;
    } else if (name == "chase") {
        // The driving camera: behind and above, looking over the roof.
        v.eye = {0.0f, 5.0f, lo.z - 11.0f};
        v.target = {0.0f, 2.5f, hi.z + 4.0f};
        v.fieldOfView = 55.0f;
    } else if (name == "street" || name == "aerial") {
        // Along a row of buildings whose fronts face +z, as a pedestrian or a bird sees it.
        float width = hi.x - lo.x;
        bool bird = name == "aerial";
        // For a row 40 m wide the bird hovers 18 m up and 20 m before the fronts, while the
        // pedestrian's height and distance do not depend on the width.
        v.eye = {lo.x + width * 0.15f, bird ? width * 0.45f : 1.7f, hi.z + (bird ? width * 0.5f : 9.0f)};
        v.target = {lo.x + width * 0.6f, bird ? 0.0f : 5.0f, lo.z * 0.3f};
        v.fieldOfView = 60.0f;
    } else if (name == "frontal") {
        v.eye = centre + glm::vec3(-0.15f * length, 0.02f * length, 1.2f * length);
        v.target.z = hi.z;
        v.fieldOfView = 25.0f;
    }
    return v;
}

namespace {

// It shines from -x and +z, the quarter in which Named's "front" camera stands, so that view shows
// the sunlit sides.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.45f, 0.75f, 0.5f));  // towards the sun

// Serves as both the background and what glossy surfaces reflect, so the two agree. Below the
// horizon the ground's tone is fully reached at y = -0.25.
glm::vec3 Sky(const glm::vec3& direction, bool night) {
    float up = std::clamp(direction.y, -1.0f, 1.0f);
    glm::vec3 zenith = night ? glm::vec3(0.004f, 0.006f, 0.015f) : glm::vec3(0.18f, 0.36f, 0.75f);
    glm::vec3 horizon = night ? glm::vec3(0.02f, 0.025f, 0.045f) : glm::vec3(0.72f, 0.8f, 0.88f);
    glm::vec3 ground = night ? glm::vec3(0.01f) : glm::vec3(0.25f, 0.22f, 0.2f);
    if (up >= 0.0f)
        return glm::mix(horizon, zenith, std::pow(up, 0.6f));
    return glm::mix(horizon, ground, std::min(1.0f, -up * 4.0f));
}

// Depth holds the distance ahead of the eye, not a projected value; the largest float marks a
// pixel where nothing opaque has been drawn.
struct Raster {
    int width, height;
    std::vector<float> depth;
    std::vector<glm::vec3> colour;
};

}  // namespace

// Leaves the scene as it is: the ground and the night's light go into copies. Everything is drawn
// at the enlarged size and reduced only at the end.
Image Preview::Render(const PreviewView& view, const PreviewSettings& settings) const {
    const int w = settings.width * settings.supersample, h = settings.height * settings.supersample;
    glm::mat4 viewMatrix = glm::lookAt(view.eye, view.target, glm::vec3(0, 1, 0));
    glm::mat4 projection = glm::perspective(glm::radians(view.fieldOfView), static_cast<float>(w) / static_cast<float>(h), 0.05f, 500.0f);
    glm::mat4 viewProjection = projection * viewMatrix;

    // The ground: a large plane, so the model stands somewhere and its shadow shows.
    std::vector<Triangle> triangles = scene->triangles;
    // Only the drawn copy grows. The shadow pass below reads the scene's own lists, so neither
    // thrown light nor the ground casts a shadow.
    if (settings.night)
        triangles.insert(triangles.end(), scene->thrown.begin(), scene->thrown.end());
    std::vector<Surface> surfaces = scene->surfaces;
    Surface ground;
    ground.base = settings.night ? glm::vec4(0.05f, 0.05f, 0.055f, 1) : glm::vec4(0.2f, 0.2f, 0.21f, 1);
    ground.roughness = 0.9f;
    // Appended last, so that the surface numbers in the triangles stay valid.
    surfaces.push_back(ground);
    if (!settings.transparent) {
        float s = 60.0f;
        Corner a{{-s, 0, -s}, {0, 1, 0}, glm::vec4(1), {0, 0}}, b{{s, 0, -s}, {0, 1, 0}, glm::vec4(1), {0, 0}};
        Corner c{{s, 0, s}, {0, 1, 0}, glm::vec4(1), {0, 0}}, d{{-s, 0, s}, {0, 1, 0}, glm::vec4(1), {0, 0}};
        int g = static_cast<int>(surfaces.size() - 1);
        // Both triangles are wound to face upwards; the other way round, culling would remove the
        // ground from any view above it.
        triangles.push_back({{a, d, c}, g});
        triangles.push_back({{a, c, b}, g});
    }

    // Shadow map, looking down the sun over the model's bounds.
    const int shadowSize = std::clamp(settings.shadowSize, 256, 4096);
    glm::vec3 centre = (scene->lo + scene->hi) * 0.5f;
    // Half the diagonal encloses the model whichever way the sun looks at it, with 1 m to spare.
    // The sun's eye stands two radii off, so the model lies between one and three radii, well
    // within the depth range of four.
    float radius = glm::length(scene->hi - scene->lo) * 0.5f + 1.0f;
    glm::mat4 sunView = glm::lookAt(centre + kSunDirection * radius * 2.0f, centre, glm::vec3(0, 1, 0));
    glm::mat4 sunProjection = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f);
    glm::mat4 sun = sunProjection * sunView;
    // The largest float means that nothing stands between this texel and the sun.
    std::vector<float> shadow(static_cast<size_t>(shadowSize * shadowSize), std::numeric_limits<float>::max());
    std::vector<const Triangle*> sunSees;
    for (const auto* set : {&scene->triangles, &scene->casters})
        for (const auto& t : *set)
            sunSees.push_back(&t);
    for (const Triangle* caster : sunSees) {
        const Triangle& t = *caster;
        // The map knows only lit or dark, so a pane of glass would throw a shadow as black as a
        // wall's.
        if (surfaces[static_cast<size_t>(t.surface)].blend)
            continue;
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            glm::vec4 q = sun * glm::vec4(t.c[k].position, 1.0f);
            // From -1..1 to texels. An orthographic projection leaves w at 1, so no division is
            // needed and depth stays linear across a triangle.
            p[k] = {(q.x * 0.5f + 0.5f) * shadowSize, (q.y * 0.5f + 0.5f) * shadowSize, q.z};
        }
        int x0 = std::max(0, static_cast<int>(std::min({p[0].x, p[1].x, p[2].x})));
        int x1 = std::min(shadowSize - 1, static_cast<int>(std::max({p[0].x, p[1].x, p[2].x})) + 1);
        int y0 = std::max(0, static_cast<int>(std::min({p[0].y, p[1].y, p[2].y})));
        int y1 = std::min(shadowSize - 1, static_cast<int>(std::max({p[0].y, p[1].y, p[2].y})) + 1);
        // Twice the signed area. Dividing the weights by it makes them positive inside for either
        // winding, so back faces cast shadows too.
        float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        // A triangle seen edge-on covers nothing and would lead to a division by zero.
        if (std::abs(area) < 1e-9f)
            continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
                float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
                float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
                float& s = shadow[static_cast<size_t>(y) * shadowSize + x];
                // Keeps the surface nearest to the sun, whatever order the casters come in.
                s = std::min(s, z);
            }
    }
    // The share of sunlight at a point, averaged over three by three texels to soften the edge:
    // six lit texels give 0.67. The push along the normal and the small depth allowance stop a
    // surface from shadowing itself. Texels beyond the map count as lit, so the ground stays sunny
    // far from the model.
    auto lit = [&](const glm::vec3& position, const glm::vec3& normal) {
        glm::vec4 q = sun * glm::vec4(position + normal * 0.02f, 1.0f);
        float fx = (q.x * 0.5f + 0.5f) * shadowSize, fy = (q.y * 0.5f + 0.5f) * shadowSize;
        float sum = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = static_cast<int>(fx) + dx, y = static_cast<int>(fy) + dy;
                if (x < 0 || y < 0 || x >= shadowSize || y >= shadowSize)
                    sum += 1.0f;
                else
                    sum += q.z - 0.004f <= shadow[static_cast<size_t>(y) * shadowSize + x] ? 1.0f : 0.0f;
            }
        return sum / 9.0f;
    };

    Raster raster{w, h, std::vector<float>(static_cast<size_t>(w * h), std::numeric_limits<float>::max()),
                  std::vector<glm::vec3>(static_cast<size_t>(w * h))};
    // In an opaque picture the sky already covers every sample. In a transparent one coverage
    // begins at 0 and becomes the picture's alpha.
    std::vector<float> coverage(static_cast<size_t>(w * h), settings.transparent ? 0.0f : 1.0f);
    glm::mat4 inverse = glm::inverse(viewProjection);
    for (int y = 0; y < h && !settings.transparent; ++y)
        for (int x = 0; x < w; ++x) {
            // Takes the sample's centre back to the far plane to find the direction it looks in.
            // The y is turned over because rows run down and clip space runs up.
            glm::vec4 far = inverse * glm::vec4((x + 0.5f) / w * 2 - 1, 1 - (y + 0.5f) / h * 2, 1, 1);
            glm::vec3 direction = glm::normalize(glm::vec3(far) / far.w - view.eye);
            raster.colour[static_cast<size_t>(y) * w + x] = Sky(direction, settings.night);
        }

    // The colour at a point given by its weights on the three corners, with its opacity returned
    // through `alpha`. The view direction runs from the eye to the surface, so it points against a
    // normal that faces the viewer.
    auto shade = [&](const Triangle& t, const Surface& s, float b0, float b1, float b2, const glm::vec3& viewDirection, float& alpha) {
        glm::vec3 n = glm::normalize(t.c[0].normal * b0 + t.c[1].normal * b1 + t.c[2].normal * b2);
        glm::vec3 p = t.c[0].position * b0 + t.c[1].position * b1 + t.c[2].position * b2;
        if (glm::dot(n, viewDirection) > 0.0f)
            n = -n;  // the back of a double-sided surface
        glm::vec4 vc = t.c[0].colour * b0 + t.c[1].colour * b1 + t.c[2].colour * b2;
        glm::vec2 uv = t.c[0].uv * b0 + t.c[1].uv * b1 + t.c[2].uv * b2;
        glm::vec4 tex = s.texture >= 0 ? scene->textures[static_cast<size_t>(s.texture)].Sample(uv) : glm::vec4(1.0f);
        if (settings.paint == PreviewSettings::Paint::Mask) {
            // The livery's columns by u: the first colour, the second, then the unpainted parts.
            alpha = s.blend ? s.base.a * vc.a : 1.0f;
            // Whatever is not paint becomes black but is still drawn, so it hides the paint behind
            // it. A u of 0.2 gives red, 0.5 green and 0.9 black.
            if (!s.paint || uv.x > 2.0f / 3.0f)
                return glm::vec3(0.0f);
            return uv.x < 1.0f / 3.0f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        }
        // Only the texture is replaced; the material's and the corners' colours still tint it, and
        // its alpha stays so that cut-outs survive.
        if (settings.paint == PreviewSettings::Paint::White && s.paint)
            tex = glm::vec4(1.0f, 1.0f, 1.0f, tex.a);
        glm::vec4 albedo = s.base * vc * tex;
        alpha = albedo.a;
        if (s.unlit)
            return glm::vec3(albedo) * (settings.night ? 1.6f : 1.0f);
        // The shadow darkens the highlight below as well, since that is scaled by the same
        // sunLight.
        float sunLight = settings.night ? 0.0f : std::max(0.0f, glm::dot(n, kSunDirection)) * lit(p, n);
        // By day the light from around depends on where the surface faces: a floor gets the bluish
        // sky, a ceiling the brownish light off the ground, and a wall half of each.
        glm::vec3 skyLight = settings.night ? glm::vec3(0.03f, 0.035f, 0.06f)
                                            : glm::mix(glm::vec3(0.22f, 0.2f, 0.18f), glm::vec3(0.42f, 0.5f, 0.62f), 0.5f + 0.5f * n.y);
        glm::vec3 sunColour = glm::vec3(1.35f, 1.22f, 1.05f);
        glm::vec3 diffuse = glm::vec3(albedo) * (skyLight + sunColour * sunLight) * (1.0f - s.metallic * 0.7f);
        glm::vec3 reflected = glm::reflect(viewDirection, n);
        float cosine = std::max(0.0f, -glm::dot(viewDirection, n));
        // Schlick's approximation: 0.04 when seen straight on, about 0.07 at 60 degrees, and 1
        // along the surface.
        float fresnel = 0.04f + 0.96f * std::pow(1.0f - cosine, 5.0f);
        float gloss = 1.0f - s.roughness;
        // The metal's share is scaled by the albedo's green alone, one number for brightness, so
        // the reflection keeps the sky's hue.
        glm::vec3 environment = Sky(reflected, settings.night) * (0.8f * fresnel * gloss * gloss + s.metallic * 0.6f * glm::vec3(albedo).g);
        // Gloss both narrows and strengthens the highlight: the exponent runs from 8 to 208, and a
        // fully rough surface has none.
        float highlight =
            std::pow(std::max(0.0f, glm::dot(reflected, kSunDirection)), 8.0f + 200.0f * gloss * gloss) * gloss * sunLight * 2.0f;
        glm::vec3 colour = diffuse + environment + glm::vec3(highlight);
        // Glass turns more opaque as it reflects more: an alpha of 0.3 becomes 0.32 straight on
        // and 0.8 along the surface.
        if (s.blend)
            alpha = std::clamp(alpha + fresnel * 0.5f, 0.0f, 1.0f);
        glm::vec3 emission = s.emissive * glm::vec3(tex) * (settings.night ? 2.5f : 1.2f);
        // Taken from one corner and not blended, because the comparison below is exact and a
        // weighted sum could miss it by rounding.
        float lamp = t.c[0].lamp;
        if (s.lamps && settings.night && (lamp == 1 || lamp == 2 || lamp == 8))
            emission += glm::vec3(vc) * 3.0f;
        return colour + emission;
    };

    // One pass over either the opaque or the blended triangles. Both test against the depth buffer
    // but only the opaque pass writes to it, so panes behind one another all show.
    auto draw = [&](bool blendPass) {
        std::vector<size_t> order;
        for (size_t i = 0; i < triangles.size(); ++i)
            if (surfaces[static_cast<size_t>(triangles[i].surface)].blend == blendPass)
                order.push_back(i);
        if (blendPass) {
            std::vector<float> distance(triangles.size());
            for (size_t i : order)
                distance[i] =
                    glm::distance(view.eye, (triangles[i].c[0].position + triangles[i].c[1].position + triangles[i].c[2].position) / 3.0f);
            // Farthest first, because each pane is mixed over what is already there. The distance
            // is that of a triangle's centre, so the order holds for whole triangles and not for
            // each pixel.
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance[a] > distance[b]; });
        }
        const float nearW = 0.05f;
        for (size_t index : order) {
            const Triangle& source = triangles[index];
            const Surface& s = surfaces[static_cast<size_t>(source.surface)];
            // Clip against the near plane so that views from inside work.
            std::vector<std::pair<glm::vec4, glm::vec3>> polygon;  // clip position, barycentric in the source
            glm::vec4 clip[3];
            for (int k = 0; k < 3; ++k)
                clip[k] = viewProjection * glm::vec4(source.c[k].position, 1.0f);
            const glm::vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            for (int k = 0; k < 3; ++k) {
                int j = (k + 1) % 3;
                // Here w is the distance ahead of the eye. A corner at or behind the eye cannot be
                // divided by it, so the triangle is cut first and may come out with four corners.
                bool inK = clip[k].w > nearW, inJ = clip[j].w > nearW;
                if (inK)
                    polygon.push_back({clip[k], unit[k]});
                if (inK != inJ) {
                    // Where the edge crosses the plane: from w = -0.95 to w = 1.05 that is t =
                    // 0.5. Position and weights are mixed alike, which is right only before the
                    // division by w.
                    float t = (nearW - clip[k].w) / (clip[j].w - clip[k].w);
                    polygon.push_back({glm::mix(clip[k], clip[j], t), glm::mix(unit[k], unit[j], t)});
                }
            }
            // Splits the polygon into a fan: four corners give 0, 1, 2 and 0, 2, 3. A triangle
            // wholly behind the plane leaves no corners, and the loop does not run.
            for (size_t f = 1; f + 1 < polygon.size(); ++f) {
                const std::pair<glm::vec4, glm::vec3>* v[3] = {&polygon[0], &polygon[f], &polygon[f + 1]};
                glm::vec3 screen[3];
                for (int k = 0; k < 3; ++k) {
                    glm::vec4 q = v[k]->first;
                    // The third component keeps w itself, which the perspective correction and the
                    // depth test below need.
                    screen[k] = {(q.x / q.w * 0.5f + 0.5f) * w, (0.5f - q.y / q.w * 0.5f) * h, q.w};
                }
                float area =
                    (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) - (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
                // Screen y runs down, so a counter-clockwise front face has a negative area here.
                if (std::abs(area) < 1e-12f || (settings.cullBackFaces && !s.doubleSided && area > 0.0f))
                    continue;
                int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
                int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
                int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
                int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
                // A triangle beside the picture leaves an empty range once its box is cut to the
                // edges.
                if (x0 > x1 || y0 > y1)
                    continue;
                // Each row writes only its own pixels, so the rows need no lock. The triangles
                // still follow one another, which the blending order depends on.
                tbb::parallel_for(y0, y1 + 1, [&](int y) {
                    for (int x = x0; x <= x1; ++x) {
                        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                        float e0 = ((screen[1].x - px) * (screen[2].y - py) - (screen[2].x - px) * (screen[1].y - py)) / area;
                        float e1 = ((screen[2].x - px) * (screen[0].y - py) - (screen[0].x - px) * (screen[2].y - py)) / area;
                        float e2 = 1.0f - e0 - e1;
                        if (e0 < 0 || e1 < 0 || e2 < 0)
                            continue;
                        // Perspective-correct weights.
                        float i0 = e0 / screen[0].z, i1 = e1 / screen[1].z, i2 = e2 / screen[2].z;
                        float sum = i0 + i1 + i2;
                        // On the screen it is 1/w that changes evenly, not w: halfway between
                        // depths 2 and 6 the depth is 3, not 4.
                        float depth = 1.0f / sum;
                        size_t pixel = static_cast<size_t>(y) * w + x;
                        // Tested before shading, so hidden pixels cost little. At equal depth the
                        // triangle drawn first stays.
                        if (depth >= raster.depth[pixel])
                            continue;
                        glm::vec3 bary = (v[0]->second * i0 + v[1]->second * i1 + v[2]->second * i2) / sum;
                        glm::vec3 p = source.c[0].position * bary.x + source.c[1].position * bary.y + source.c[2].position * bary.z;
                        float alpha = 1.0f;
                        glm::vec3 colour = shade(source, s, bary.x, bary.y, bary.z, glm::normalize(p - view.eye), alpha);
                        // Left before anything is written, depth included, so that what lies
                        // behind a cut-out hole can still be drawn.
                        if (alpha < s.cutoff)
                            continue;
                        if (blendPass) {
                            // Over an empty sample the colour is taken whole, as mixing would
                            // darken it with the buffer's black; its transparency is carried by
                            // the coverage instead.
                            raster.colour[pixel] = glm::mix(raster.colour[pixel], colour, coverage[pixel] > 0.0f ? alpha : 1.0f);
                            coverage[pixel] = std::max(coverage[pixel], alpha);
                        } else {
                            raster.colour[pixel] = colour;
                            raster.depth[pixel] = depth;
                            coverage[pixel] = 1.0f;
                        }
                    }
                });
            }
        }
    };
    // The opaque pass has to come first: it provides both the depth that hides panes and the
    // colours seen through them.
    draw(false);
    draw(true);

    Image image(settings.width, settings.height);
    int ss = settings.supersample;
    for (int y = 0; y < settings.height; ++y)
        for (int x = 0; x < settings.width; ++x) {
            glm::vec3 sum(0.0f);
            float covered = 0.0f;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    auto pixel = static_cast<size_t>(y * ss + j) * w + static_cast<size_t>(x * ss + i);
                    // Weighting by coverage keeps edges free of a dark fringe. With two of four
                    // samples red and two empty, the pixel comes out fully red with an alpha of
                    // 0.5.
                    sum += raster.colour[pixel] * coverage[pixel];
                    covered += coverage[pixel];
                }
            glm::vec3 c = covered > 0.0f ? sum / covered : glm::vec3(0.0f);
            // Applied after averaging, on linear colour: 1 becomes 0.8 and 4 becomes 2, so bright
            // spots flatten gradually.
            c = c / (1.0f + c * 0.25f);  // soft shoulder for highlights
            image.Set(x, y, glm::vec4(c, covered / static_cast<float>(ss * ss)));
        }
    return image;
}

}  // namespace Bake
