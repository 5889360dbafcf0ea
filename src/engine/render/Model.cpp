/*
 * Turns a glTF file into a `Model` and builds scene objects from it. `Read` has the loader parse
 * the file, then converts materials, meshes, nodes and roots in that order, since each step
 * indexes what the one before it made; positions, rotations and triangle order are mirrored in x
 * on the way. `Load` wraps it and gives nothing on failure. `Instantiate` walks the nodes from the
 * roots down, gathers their distance levels in `Levels` and ends with at most one group for them
 * on the instance's root. Pictures read from files are shared between models through a table
 * behind a mutex.
 */
#include "engine/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace {

/// An error in the file; caught once, where its name is known.
struct BadModel : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads `components` floats per element of an accessor, normalising integer types.
std::vector<float> ReadAccessor(const tinygltf::Model& model, int index, int components) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        throw BadModel(fmt::format("accessor {} does not exist", index));
    }
    const auto& accessor = model.accessors[static_cast<size_t>(index)];
    if (accessor.sparse.isSparse) {
        throw BadModel(fmt::format("accessor {} is sparse, which is not supported", index));
    }
    // An accessor may hold more components than the caller wants: reading 3 from a four-component
    // one drops the fourth. One with fewer is refused, as the loop below would run on into the
    // bytes of the next element.
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    if (have < components) {
        throw BadModel(fmt::format("accessor {} has {} components, {} expected", index, have, components));
    }
    std::vector<float> out(accessor.count * static_cast<size_t>(components), 0.0f);
    if (accessor.bufferView < 0) {
        return out;  // all zero, as the format says
    }
    if (accessor.bufferView >= static_cast<int>(model.bufferViews.size())) {
        throw BadModel(fmt::format("accessor {} names a missing buffer view", index));
    }
    const auto& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        throw BadModel(fmt::format("buffer view {} names a missing buffer", accessor.bufferView));
    }
    const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    if (componentSize <= 0) {
        throw BadModel(fmt::format("accessor {} has an unknown component type", index));
    }
    size_t elementSize = static_cast<size_t>(componentSize) * have;
    // A stride of 0 means that the elements lie back to back. Three floats then step by 12 bytes,
    // while a view that interleaves positions with normals gives 24, and the read steps over the
    // normals.
    size_t stride = view.byteStride > 0 ? view.byteStride : elementSize;
    size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own size, not a whole stride: 3 elements of 12 bytes at a
    // stride of 16 end at 2 * 16 + 12 = 44, not 48. The end is held against both the buffer and
    // the view. An empty accessor skips the test, since `count - 1` would wrap round.
    if (accessor.count > 0 && (start + stride * (accessor.count - 1) + elementSize > buffer.size() ||
                               start + stride * (accessor.count - 1) + elementSize > view.byteOffset + view.byteLength)) {
        throw BadModel(fmt::format("accessor {} runs past its buffer", index));
    }
    for (size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* element = buffer.data() + start + stride * i;
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = element + static_cast<size_t>(c) * componentSize;
            float value = 0.0f;
            switch (accessor.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied byte by byte, because nothing promises that `p` is aligned for a
                    // float; the 16-bit and 32-bit cases below do the same.
                    std::memcpy(&value, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // With the flag set, 255 becomes 1.0 and 51 becomes 0.2; without it, 51 stays
                    // 51.0.
                    value = accessor.normalized ? *p / 255.0f : *p;
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    value = static_cast<float>(static_cast<int8_t>(*p));
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, p, 2);
                    value = accessor.normalized ? v / 65535.0f : v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t v;
                    std::memcpy(&v, p, 2);
                    value = v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t v;
                    std::memcpy(&v, p, 4);
                    value = static_cast<float>(v);
                    break;
                }
                default:
                    throw BadModel(fmt::format("accessor {} has an unknown component type", index));
            }
            // The output is packed whatever the stride of the input was: with 3 components, the
            // second one of element 2 lands at 2 * 3 + 1 = 7.
            out[i * components + c] = value;
        }
    }
    return out;
}

// Reads an index list through `ReadAccessor`, so the checks there run first, and then reads 32-bit
// lists a second time from the raw bytes. A float is exact for integers only up to 16777216: index
// 16777217 would come back as 16777216 and bend a triangle. Indices of 8 and 16 bits always fit
// and keep the first result.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& model, int index) {
    const auto& accessor = model.accessors.at(static_cast<size_t>(index));
    if (accessor.type != TINYGLTF_TYPE_SCALAR) {
        throw BadModel(fmt::format("index accessor {} is not scalar", index));
    }
    auto values = ReadAccessor(model, index, 1);
    std::vector<uint32_t> out(values.size());
    std::ranges::transform(values, out.begin(), [](float v) { return static_cast<uint32_t>(v); });
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        // Floats cannot hold every 32-bit index: read those exactly.
        const auto& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
        const auto& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
        size_t stride = view.byteStride > 0 ? view.byteStride : 4;
        for (size_t i = 0; i < out.size(); ++i) {
            std::memcpy(&out[i], buffer.data() + view.byteOffset + accessor.byteOffset + stride * i, 4);
        }
    }
    return out;
}

// Ignores case and matches anywhere in the name, so "Window_GLASS" counts and so does
// "Fibreglass". The name is taken by value because it is lowered in place. The characters pass
// through `unsigned char`, as `std::tolower` is undefined for negative values.
bool ContainsGlass(std::string name) {
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("glass") != std::string::npos;
}

/// Pictures that several models share, such as the atlas of every city cell, by their file: read and sent to the GPU
/// once while any model holds them.
struct SharedPictures {
    // Guards `byFile`. It is held only for a lookup or a store, never while a picture is decoded.
    std::mutex mutex;
    // Weak, so the table keeps no picture alive by itself. An entry whose picture has gone stays
    // until the same file is read again and replaces it.
    std::map<std::string, std::weak_ptr<Texture>> byFile;
};
Global<SharedPictures> sharedPictures;

// The key under which a picture is shared, or empty for one embedded in the model, which has no
// file of its own. The path is taken from the model's folder and normalised, so that models in
// different folders agree on it: "models/city/a.glb" with "../atlas.png" gives "models/atlas.png".
std::string PictureFile(const std::string& modelPath, const std::string& uri) {
    if (uri.empty() || uri.starts_with("data:")) {
        return {};
    }
    return (std::filesystem::path(modelPath).parent_path() / uri).lexically_normal().string();
}

// Gives the picture if some model still holds it, otherwise null: for an empty key, an unknown
// file, or an entry whose last holder has let go. The caller gets a strong pointer, so the picture
// cannot vanish between the lookup and its use.
std::shared_ptr<Texture> SharedPicture(const std::string& file) {
    if (file.empty()) {
        return nullptr;
    }
    std::scoped_lock lock(sharedPictures->mutex);
    auto found = sharedPictures->byFile.find(file);
    return found == sharedPictures->byFile.end() ? nullptr : found->second.lock();
}

/// One model's load: its file, and the shared pictures it found, held until it has taken them.
struct PictureLoad {
    std::string modelPath;
    // Without these the other model could let go of a picture between the decoder's skip and
    // `ReadTexture`, which would then find neither the shared texture nor any decoded pixels.
    std::vector<std::shared_ptr<Texture>> held;
};

/// The loader's picture decoder, which skips a picture already held by another model: `ReadTexture` takes that one.
bool DecodePicture(tinygltf::Image* image, int index, std::string* error, std::string* warning, int width, int height,
                   const unsigned char* bytes, int size, void* load) {
    auto& pictures = *static_cast<PictureLoad*>(load);
    // On a hit the loader is told that all went well although `image` gets no pixels. That holds
    // up only because `held` keeps the texture alive until `ReadTexture` looks for it under the
    // same key.
    if (auto shared = SharedPicture(PictureFile(pictures.modelPath, image->uri))) {
        pictures.held.push_back(std::move(shared));
        return true;
    }
    // The last argument is null because `load` is our own record, while the loader's stock decoder
    // would take that pointer for options of its own.
    return tinygltf::LoadImageData(image, index, error, warning, width, height, bytes, size, nullptr);
}

// Finds a material's texture, from the shared table first and otherwise from the decoded pixels.
// An index outside the list means that the material has no texture and gives null; a texture that
// names no existing image is an error. `path` must be the one the decoder was given, or the two
// would form different keys.
std::shared_ptr<Texture> ReadTexture(const tinygltf::Model& model, int index, const std::string& path) {
    if (index < 0 || index >= static_cast<int>(model.textures.size())) {
        return nullptr;
    }
    const auto& texture = model.textures[static_cast<size_t>(index)];
    if (texture.source < 0 || texture.source >= static_cast<int>(model.images.size())) {
        throw BadModel(fmt::format("texture {} has no image", index));
    }
    const auto& source = model.images[static_cast<size_t>(texture.source)];
    const std::string file = PictureFile(path, source.uri);
    // Must come before the checks on size and pixels below: a picture that `DecodePicture` skipped
    // has none and would be refused there. The shared texture keeps the wrapping and filtering it
    // was given when it was first read.
    if (auto shared = SharedPicture(file)) {
        return shared;
    }
    if (source.width <= 0 || source.height <= 0 || source.image.empty() || source.bits != 8) {
        throw BadModel(fmt::format("image {} ({}) could not be read", texture.source, source.uri));
    }
    Image image;
    image.width = source.width;
    image.height = source.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4, 255);
    size_t count = static_cast<size_t>(image.width) * image.height;
    int components = source.component;
    // The pixels must cover the whole picture before the loop indexes them: 2 by 2 texels with 3
    // components need at least 12 bytes.
    if (components < 1 || components > 4 || source.image.size() < count * components) {
        throw BadModel(fmt::format("image {} ({}) is damaged", texture.source, source.uri));
    }
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) {
            uint8_t v = 255;
            if (c < components) {
                v = source.image[i * components + c];
            } else if (c < 3) {
                v = source.image[i * components];  // grey
            }
            image.pixels[i * 4 + c] = v;
        }
    }
    // An embedded picture has no file name to show, so the label joins the model's path with the
    // picture's name, or with its index if it has none: "bus.glb#3".
    auto result = Texture::FromImage(std::move(image), path + "#" + (source.name.empty() ? std::to_string(texture.source) : source.name));
    if (texture.sampler >= 0 && texture.sampler < static_cast<int>(model.samplers.size())) {
        const auto& sampler = model.samplers[static_cast<size_t>(texture.sampler)];
        // Only an explicit clamp on the horizontal axis stops the texture repeating, and only an
        // explicit nearest filter stops it being smoothed. Without a sampler the texture keeps its
        // own defaults.
        result->repeat = sampler.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        result->smooth = sampler.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST;
    }
    // Shared only now that the sampler's settings are in, so another model that finds the picture
    // gets a finished one. Embedded pictures have no key and stay with this model.
    if (!file.empty()) {
        std::scoped_lock lock(sharedPictures->mutex);
        sharedPictures->byFile[file] = result;
    }
    return result;
}

/// The member `key` of a material's extras, where it is there and of type `T`.
template <class T>
std::optional<T> Extra(const tinygltf::Value& extras, const char* key) {
    // A missing member and one of the wrong type give the same empty result, so callers leave the
    // material's default as it is and a badly typed value raises no error.
    if (!extras.IsObject() || !extras.Has(key)) {
        return std::nullopt;
    }
    const tinygltf::Value& value = extras.Get(key);
    // Any `T` other than float and bool falls through to the string branch, so a new type needs a
    // branch of its own here.
    if constexpr (std::is_same_v<T, float>) {
        return value.IsNumber() ? std::optional<float>(static_cast<float>(value.GetNumberAsDouble())) : std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.IsBool() ? std::optional<bool>(value.Get<bool>()) : std::nullopt;
    } else {
        return value.IsString() ? std::optional<std::string>(value.Get<std::string>()) : std::nullopt;
    }
}

/// What the bake writes into a material's extras beyond the standard's members: the shader and its values, glows
/// and shadows.
void ReadMaterialExtras(const tinygltf::Value& extras, Shading shading, Material& material) {
    // The pairs couple a key in the file with the member it fills; a key that is missing or holds
    // no string leaves the member alone.
    for (auto [key, field] : {std::pair{"shader", &material.shader}, {"emissionSwitch", &material.emissionSwitch}}) {
        if (auto text = Extra<std::string>(extras, key)) {
            *field = *text;
        }
    }
    // The left names are the file's keys, the right ones the properties they are stored under. A
    // value goes in as it stands, without a range check, and a key that is absent sets nothing, so
    // that the property keeps whatever the material gives for it.
    for (auto [key, value] : {std::pair{"nightLight", "_NightLight"},
                              {"windowLight", "_WindowLight"},
                              {"reflection", "_Reflection"},
                              {"ripple", "_Ripple"},
                              {"windowDepth", "_WindowDepth"},
                              {"fadeNear", "_FadeDistanceClose"},
                              {"drawWithin", "_DrawWithin"},
                              {"drawBeyond", "_DrawBeyond"},
                              {"drawSquare", "_DrawSquare"},
                              {"setBack", "_SetBack"},
                              {"outfits", "_Outfits"}}) {
        if (auto number = Extra<float>(extras, key)) {
            material.SetFloat(value, *number);
        }
    }
    // A picture whose see-through texels are windows: the light of the rooms behind them after dark; and the colour
    // of the light that a surface lit from within shows by night. Both linear RGB.
    for (auto [key, value] : {std::pair{"windowGlow", "_WindowGlow"}, {"nightTint", "_NightTint"}}) {
        // Only a list of exactly three entries is taken. An entry that is no number counts as 0,
        // and alpha is always 1: [1, 0.5, "x"] gives (1, 0.5, 0, 1).
        if (extras.IsObject() && extras.Has(key) && extras.Get(key).IsArray() && extras.Get(key).ArrayLen() == 3) {
            glm::vec4 glow(0.0f, 0.0f, 0.0f, 1.0f);
            for (int i = 0; i < 3; ++i) {
                const auto& channel = extras.Get(key).Get(i);
                glow[i] = channel.IsNumber() ? static_cast<float>(channel.GetNumberAsDouble()) : 0.0f;
            }
            material.SetColour(value, glow);
        }
    }
    if (auto casts = Extra<bool>(extras, "castShadows")) {
        material.castShadows = *casts;
    }
    // Asks for the shading chosen in `ReadMaterial`: on a lit, unlit or glass material the flag is
    // passed over. `thrown` is looked at only where `additive` is present as a bool, whichever
    // value that has.
    if (auto additive = Extra<bool>(extras, "additive"); additive && shading == Shading::Transparent) {
        material.additive = *additive;
        if (auto thrown = Extra<bool>(extras, "thrown")) {
            material.thrown = *thrown;
        }
    }
    // The key's presence alone decides; its value is never read.
    if (extras.IsObject() && extras.Has("lampAttribute")) {
        material.lampSwitches = Material::BusLampSwitches();
    }
}

// Converts one material and adds its texture to `out.textures`. `out.path` must be set before the
// call, because pictures are found relative to it. Two materials that use the same picture from a
// file each add it, so it can stand in that list more than once.
std::shared_ptr<Material> ReadMaterial(const tinygltf::Model& model, const tinygltf::Material& source, Model& out) {
    Shading shading = Shading::Lit;
    // The order settles which trait wins: the unlit extension beats the name, and the name beats
    // the blend mode. A blended material called "Glass_Front" therefore becomes Glass, not
    // Transparent, and its `additive` extra has no effect.
    if (source.extensions.contains("KHR_materials_unlit")) {
        shading = Shading::Unlit;
    } else if (ContainsGlass(source.name)) {
        shading = Shading::Glass;
    } else if (source.alphaMode == "BLEND") {
        shading = Shading::Transparent;
    }
    auto material = std::make_shared<Material>(shading, source.name);
    const auto& pbr = source.pbrMetallicRoughness;
    glm::vec4 colour(1.0f);
    for (size_t i = 0; i < 4 && i < pbr.baseColorFactor.size(); ++i) {
        colour[static_cast<int>(i)] = static_cast<float>(pbr.baseColorFactor[i]);
    }
    // Only a nearly opaque alpha is replaced: 1.0 becomes 0.45, while an exported 0.9 is kept as a
    // deliberate value.
    if (shading == Shading::Glass && colour.a > 0.95f) {
        colour.a = 0.45f;  // glass exported opaque still needs to be seen through
    }
    material->SetColour("_Color", colour);
    // Smoothness is the inverse of roughness: 0.3 gives 0.7. The clamp holds it between 0 and 1
    // for a factor outside that range.
    material->SetFloat("_Smoothness", std::clamp(1.0f - static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f));
    if (auto texture = ReadTexture(model, pbr.baseColorTexture.index, out.path)) {
        material->SetTexture("_MainTex", texture);
        out.textures.push_back(texture);
    }
    glm::vec4 emission(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < 3 && i < source.emissiveFactor.size(); ++i) {
        emission[static_cast<int>(i)] = static_cast<float>(source.emissiveFactor[i]);
    }
    // A black emission is the same as none, so neither property is set for it and `glowAlways` has
    // no effect without a colour.
    if (emission.r + emission.g + emission.b > 0.0f) {
        material->SetColour("_EmissionColor", emission);
        if (Extra<bool>(source.extras, "glowAlways").value_or(false)) {
            material->SetFloat("_Emission", 1.0f);
        }
    }
    // Lacquered paint: the clear coat's strength from the standard extension.
    if (auto coat = source.extensions.find("KHR_materials_clearcoat"); coat != source.extensions.end()) {
        if (auto factor = Extra<float>(coat->second, "clearcoatFactor")) {
            material->SetFloat("_ClearCoat", *factor);
        }
    }
    ReadMaterialExtras(source.extras, shading, *material);
    // The cutoff means something only for masked materials, so the other alpha modes do not get
    // the property at all.
    if (source.alphaMode == "MASK") {
        material->SetFloat("_Cutoff", static_cast<float>(source.alphaCutoff));
    }
    material->doubleSided = source.doubleSided;
    return material;
}

/// A primitive's `"blocks"` extras: the index counts of the runs of its triangles that lie together, in order.
void ReadBlocks(const tinygltf::Value& extras, const std::string& meshName, Mesh& mesh) {
    if (!extras.IsObject() || !extras.Has("blocks")) {
        return;
    }
    const tinygltf::Value& list = extras.Get("blocks");
    std::vector<uint32_t> counts;
    for (size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i) {
        const tinygltf::Value& count = list.Get(static_cast<int>(i));
        // Anything but a number becomes -1 and fails the next test together with real negatives.
        // That test also refuses fractions such as 2.5, and the limit of 4.0e9 keeps the value
        // inside 32 bits, whose end is 4294967296.
        const double value = count.IsNumber() ? count.GetNumberAsDouble() : -1.0;
        if (value < 0.0 || value > 4.0e9 || value != std::floor(value)) {
            throw BadModel(fmt::format("mesh {} has a block whose size is not a count of indices", meshName));
        }
        counts.push_back(static_cast<uint32_t>(value));
    }
    // The blocks belong to the submesh added last, so `ReadMesh` has to add that submesh before it
    // calls this. If the extras hold something other than a list, the loop above does not run and
    // the error comes from here.
    if (!list.IsArray() || !mesh.SetBlocks(counts)) {
        throw BadModel(fmt::format("mesh {} has blocks that are not whole triangles adding up to its {} indices", meshName,
                                   mesh.subMeshes.back().indexCount));
    }
}

/// Makes room in `mesh` for every vertex and index of the source's triangles at once: grown as they are read, its
/// lists would take up to twice their size, for as long as the mesh keeps them (a bus's or a figure's, all the run),
/// and hold the old and the new copy at each step of a cell's decoding.
void ReserveVertices(const tinygltf::Model& model, const tinygltf::Mesh& source, Mesh& mesh) {
    size_t vertices = 0;
    size_t indices = 0;
    // A missing accessor counts as 0 here instead of failing, since `ReadMesh` raises the error
    // when it reads it.
    auto countOf = [&model](int accessor) {
        return accessor >= 0 && accessor < static_cast<int>(model.accessors.size()) ? model.accessors[static_cast<size_t>(accessor)].count
                                                                                    : size_t{0};
    };
    bool colours = false;
    bool uvs = false;
    bool lamps = false;
    for (const auto& primitive : source.primitives) {
        auto position = primitive.attributes.find("POSITION");
        // The same choice of primitives as in `ReadMesh`, or the reserved sizes would not match
        // what is read. One without positions is passed over here and refused there.
        if ((primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) || position == primitive.attributes.end()) {
            continue;
        }
        const size_t count = countOf(position->second);
        vertices += count;
        // A primitive without an index list gets one index per vertex, as `ReadMesh` writes them
        // out.
        indices += primitive.indices >= 0 ? countOf(primitive.indices) : count;
        colours = colours || primitive.attributes.contains("COLOR_0");
        uvs = uvs || primitive.attributes.contains("TEXCOORD_0");
        lamps = lamps || primitive.attributes.contains("_LAMP");
    }
    size_t bytes = 0;
    for (const auto& buffer : model.buffers) {
        bytes += buffer.data.size();
    }
    // Giving up costs nothing but the growth of the lists while they are read. Going on with a
    // damaged count could ask for far more memory than the file has bytes.
    if (vertices > bytes || indices > bytes) {
        return;  // counts that no buffer holds: reading the accessors says which
    }
    mesh.positions.reserve(vertices);
    mesh.normals.reserve(vertices);
    mesh.colours.reserve(colours ? vertices : 0);
    mesh.uvs.reserve(uvs ? vertices : 0);
    mesh.lamps.reserve(lamps ? vertices : 0);
    mesh.indices.reserve(indices);
}

// Joins all triangle primitives of a source mesh into one `Mesh` with a submesh each. For every
// submesh it adds one material to `slots`, so the two lists run side by side by index. The
// materials in `out` must have been read already. Vertices are appended primitive by primitive,
// and `base` shifts each one's indices to where its vertices start.
std::shared_ptr<Mesh> ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& source, const Model& out,
                               std::vector<std::shared_ptr<Material>>& slots, const std::shared_ptr<Material>& fallback) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = source.name;
    ReserveVertices(model, source, *mesh);
    for (const auto& primitive : source.primitives) {
        // A mode of -1 means that the file names none, which stands for triangles. A skipped
        // primitive adds neither a submesh nor a slot, so the pairing of the two holds.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
            continue;  // points and lines have no place in our scenes
        }
        auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) {
            throw BadModel(fmt::format("mesh {} has a primitive without positions", source.name));
        }
        auto base = static_cast<uint32_t>(mesh->positions.size());
        auto p = ReadAccessor(model, position->second, 3);
        size_t count = p.size() / 3;
        for (size_t i = 0; i < count; ++i) {
            // The sign of x is turned here and for the normals. `ReadNode` mirrors positions and
            // rotations to match, and the swap of indices further down restores the facing;
            // changing one without the others turns models inside out or puts their parts in the
            // wrong place.
            mesh->positions.emplace_back(-p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
        }
        if (auto found = primitive.attributes.find("NORMAL"); found != primitive.attributes.end()) {
            auto n = ReadAccessor(model, found->second, 3);
            for (size_t i = 0; i < count && i * 3 + 2 < n.size(); ++i) {
                mesh->normals.emplace_back(-n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
            }
        }
        // Normals that are absent are filled with zero vectors, which serve as the mark that
        // `missingNormals` looks for at the end.
        mesh->normals.resize(mesh->positions.size(), glm::vec3(0.0f));
        if (auto found = primitive.attributes.find("COLOR_0"); found != primitive.attributes.end()) {
            // Colours come with three or four components. The accessor's own count decides how
            // many are read, and a colour without alpha gets 1. An index with no accessor makes
            // `at` throw, which `Model::Read` catches like the other errors.
            int components =
                tinygltf::GetNumComponentsInType(static_cast<uint32_t>(model.accessors.at(static_cast<size_t>(found->second)).type));
            auto c = ReadAccessor(model, found->second, components >= 4 ? 4 : 3);
            int k = components >= 4 ? 4 : 3;
            for (size_t i = 0; i < count && i * k + (k - 1) < c.size(); ++i) {
                mesh->colours.emplace_back(c[i * k], c[i * k + 1], c[i * k + 2], k == 4 ? c[i * k + 3] : 1.0f);
            }
        }
        if (!mesh->colours.empty() || base > 0) {
            mesh->colours.resize(mesh->positions.size(), glm::vec4(1.0f));
        }
        if (auto found = primitive.attributes.find("TEXCOORD_0"); found != primitive.attributes.end()) {
            auto uv = ReadAccessor(model, found->second, 2);
            for (size_t i = 0; i < count && i * 2 + 1 < uv.size(); ++i) {
                mesh->uvs.emplace_back(uv[i * 2], uv[i * 2 + 1]);
            }
        }
        if (!mesh->uvs.empty() || base > 0) {
            mesh->uvs.resize(mesh->positions.size(), glm::vec2(0.0f));
        }
        if (auto found = primitive.attributes.find("_LAMP"); found != primitive.attributes.end()) {
            auto lamp = ReadAccessor(model, found->second, 1);
            // Vertices of earlier primitives that had no lamps get 0, so that this primitive's
            // values start at its own first vertex. With 100 vertices before it, its first value
            // goes to place 100.
            mesh->lamps.resize(base, 0.0f);
            for (size_t i = 0; i < count && i < lamp.size(); ++i) {
                mesh->lamps.push_back(lamp[i]);
            }
        }
        if (!mesh->lamps.empty()) {
            mesh->lamps.resize(mesh->positions.size(), 0.0f);
        }
        auto first = static_cast<uint32_t>(mesh->indices.size());
        if (primitive.indices >= 0) {
            for (uint32_t index : ReadIndices(model, primitive.indices)) {
                // The file's indices count from the primitive's own first vertex, so they are
                // checked against its `count` before `base` is added. Checked afterwards, a bad
                // index could land unseen among another primitive's vertices.
                if (index >= count) {
                    throw BadModel(fmt::format("mesh {} has index {} past its {} vertices", source.name, index, count));
                }
                mesh->indices.push_back(base + index);
            }
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                mesh->indices.push_back(base + i);
            }
        }
        // Drops an unfinished triangle at the end: 8 new indices leave 8 / 3 * 3 = 6. Only this
        // primitive's share is counted, so those before it stay whole.
        mesh->indices.resize(first + (mesh->indices.size() - first) / 3 * 3);
        // The mirrored model looks the same as the original, so its anticlockwise fronts stay anticlockwise on
        // screen: turn them clockwise.
        for (size_t i = first; i + 2 < mesh->indices.size(); i += 3) {
            std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        }
        // Added after the trimming, so the submesh covers whole triangles only and the blocks are
        // held against that trimmed count.
        mesh->AddSubMesh(first, static_cast<uint32_t>(mesh->indices.size() - first));
        ReadBlocks(primitive.extras, source.name, *mesh);
        // A primitive with no material, or with one that does not exist, gets the fallback, so
        // that a slot is never left out.
        bool hasMaterial = primitive.material >= 0 && primitive.material < static_cast<int>(out.materials.size());
        slots.push_back(hasMaterial ? out.materials[static_cast<size_t>(primitive.material)] : fallback);
    }
    // Drop the colours of a mesh whose first primitive had none while later ones did not either.
    if (mesh->colours.size() != mesh->positions.size()) {
        mesh->colours.clear();
    }
    if (mesh->uvs.size() != mesh->positions.size()) {
        mesh->uvs.clear();
    }
    if (mesh->lamps.size() != mesh->positions.size()) {
        mesh->lamps.clear();
    }
    bool missingNormals = std::ranges::any_of(mesh->normals, [](const glm::vec3& n) { return n == glm::vec3(0.0f); });
    // A single zero normal anywhere is enough to have the normals of the whole mesh worked out
    // again, those of primitives that brought good ones included.
    if (missingNormals) {
        mesh->RecalculateNormals();
    }
    mesh->MarkChanged();
    return mesh;
}

/// A node's coarser levels, each a mesh (or -1 for none) and the distance it starts at, rising.
std::vector<Model::Level> ReadLevels(const tinygltf::Value& list, const std::string& node, int meshCount) {
    if (!list.IsArray()) {
        throw BadModel(fmt::format("node {} has distance levels that are not a list", node));
    }
    std::vector<Model::Level> levels;
    for (size_t i = 0; i < list.ArrayLen(); ++i) {
        const tinygltf::Value& entry = list.Get(static_cast<int>(i));
        // A level marked as seen through glass needs no distance of its own: `kSeenThroughGlass`
        // stands in for it below. It must be the last in the list, because the entries have to
        // rise.
        const bool glass = entry.IsObject() && entry.Has("seenThroughGlass") && entry.Get("seenThroughGlass").IsBool() &&
                           entry.Get("seenThroughGlass").Get<bool>();
        if (!entry.IsObject() || !entry.Has("mesh") || !entry.Get("mesh").IsInt() ||
            (!glass && (!entry.Has("distance") || !entry.Get("distance").IsNumber()))) {
            throw BadModel(fmt::format("node {} has a distance level {} without a mesh and a distance", node, i));
        }
        Model::Level level{entry.Get("mesh").Get<int>(),
                           glass ? kSeenThroughGlass : static_cast<float>(entry.Get("distance").GetNumberAsDouble())};
        // A mesh of -1 is allowed and means that the node draws nothing from this distance on.
        if (level.mesh < -1 || level.mesh >= meshCount) {
            throw BadModel(fmt::format("node {} has a distance level {} with a missing mesh {}", node, i, level.mesh));
        }
        if (glass && i + 1 != list.ArrayLen()) {
            throw BadModel(fmt::format("node {} has a level {} seen through glass that is not its last", node, i));
        }
        // A distance equal to the one before passes; only a smaller one is refused. Levels at 20,
        // 20 and 50 m are accepted, and where two start together `AddLevels` shows the later one.
        // Its search relies on the order checked here.
        if ((!glass && !std::isfinite(level.distance)) || level.distance < 0.0f ||
            (!levels.empty() && level.distance < levels.back().distance)) {
            throw BadModel(fmt::format("node {} has a distance level {} at {} m, not after the one before", node, i, level.distance));
        }
        levels.push_back(level);
    }
    return levels;
}

/// The numbers and lists of numbers among a node's extras; a list holding anything else is left out.
void ReadValues(const tinygltf::Value& extras, std::map<std::string, std::vector<float>, std::less<>>& values) {
    if (!extras.IsObject()) {
        return;
    }
    for (const std::string& key : extras.Keys()) {
        const tinygltf::Value& value = extras.Get(key);
        std::vector<float> numbers;
        if (value.IsNumber()) {
            numbers.push_back(static_cast<float>(value.GetNumberAsDouble()));
        } else if (value.IsArray()) {
            for (size_t i = 0; i < value.ArrayLen(); ++i) {
                if (!value.Get(static_cast<int>(i)).IsNumber()) {
                    // One wrong entry discards the whole list, so [1, 2, "a"] leaves no value
                    // rather than a shortened one. An empty list is not stored either, so a stored
                    // key has at least one number.
                    numbers.clear();
                    break;
                }
                numbers.push_back(static_cast<float>(value.Get(static_cast<int>(i)).GetNumberAsDouble()));
            }
        }
        if (!numbers.empty()) {
            values.emplace(key, std::move(numbers));
        }
    }
}

/// A node's `"openings"`: seven numbers each, x mirrored into the engine's frame.
std::vector<Opening> ReadOpenings(const tinygltf::Value& list, const std::string& nodeName) {
    // An empty list passes and gives no openings, while 8 numbers are refused as one opening and a
    // loose end.
    if (!list.IsArray() || list.ArrayLen() % 7 != 0) {
        throw BadModel(fmt::format("node {} has openings that are no list of seven numbers each", nodeName));
    }
    std::vector<Opening> openings;
    for (size_t first = 0; first < list.ArrayLen(); first += 7) {
        float n[7];
        for (size_t i = 0; i < 7; ++i) {
            const tinygltf::Value& value = list.Get(static_cast<int>(first + i));
            if (!value.IsNumber()) {
                throw BadModel(fmt::format("node {} has an opening with something other than a number in it", nodeName));
            }
            n[i] = static_cast<float>(value.GetNumberAsDouble());
        }
        // The first six numbers are the low corner and then the high one. Negating x swaps its
        // ends, so the old high end becomes the new low one: x from 1 to 3 turns into -3 to -1.
        // Taken straight across, the box would fail the next test.
        const Bounds box{{-n[3], n[1], n[2]}, {-n[0], n[4], n[5]}};
        if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z || n[6] < 0.0f || n[6] > 127.0f) {
            throw BadModel(fmt::format(
                "node {} has an opening whose corners are the wrong way round or whose faces are no six bits and a seventh", nodeName));
        }
        // Mirrored, the face on x's low side is the one on its high side.
        const auto faces = static_cast<uint32_t>(n[6]);
        // Swaps the two lowest bits and keeps the others: 5 (binary 101) becomes 4 | 2 = 6 (binary
        // 110).
        openings.push_back({box, (faces & ~3u) | ((faces & 1u) << 1) | ((faces & 2u) >> 1)});
    }
    return openings;
}

// Converts one node and its extras. A mesh index outside the list quietly becomes -1, a node
// without a mesh, whereas bad indices among the children, levels or the inside mesh are errors.
Model::Node ReadNode(const tinygltf::Node& node, int meshCount, int nodeCount) {
    Model::Node out;
    out.name = node.name;
    out.mesh = node.mesh >= 0 && node.mesh < meshCount ? node.mesh : -1;
    out.children = node.children;
    if (node.extras.IsObject() && node.extras.Has("castShadows") && node.extras.Get("castShadows").IsBool()) {
        out.castShadows = node.extras.Get("castShadows").Get<bool>();
    }
    if (node.extras.IsObject() && node.extras.Has("shadowsOnly") && node.extras.Get("shadowsOnly").IsBool()) {
        out.shadowsOnly = node.extras.Get("shadowsOnly").Get<bool>();
    }
    if (node.extras.IsObject() && node.extras.Has("shadowReach")) {
        const tinygltf::Value& reach = node.extras.Get("shadowReach");
        // Written as "not above 0" so that a value which compares with nothing is refused as well
        // as zero and negatives.
        if (!reach.IsNumber() || !(reach.GetNumberAsDouble() > 0.0)) {
            throw BadModel(fmt::format("node {} has a shadow reach that is no distance above 0 m", node.name));
        }
        out.shadowReach = static_cast<float>(reach.GetNumberAsDouble());
    }
    if (node.extras.IsObject() && node.extras.Has("coarseShadows") && node.extras.Get("coarseShadows").IsBool()) {
        out.coarseShadows = node.extras.Get("coarseShadows").Get<bool>();
    }
    if (node.extras.IsObject() && node.extras.Has("lods")) {
        out.lods = ReadLevels(node.extras.Get("lods"), node.name, meshCount);
    }
    if (node.extras.IsObject() && node.extras.Has("inside")) {
        const tinygltf::Value& inside = node.extras.Get("inside");
        // -1 is a valid answer: the node shows nothing to an eye inside the model. That differs
        // from leaving the key out, which keeps `inside` unset and gives the node no view of its
        // own from within.
        if (!inside.IsInt() || inside.Get<int>() < -1 || inside.Get<int>() >= meshCount) {
            throw BadModel(fmt::format("node {} has a missing mesh for the view from inside", node.name));
        }
        out.inside = inside.Get<int>();
    }
    if (node.extras.IsObject() && node.extras.Has("openings")) {
        out.openings = ReadOpenings(node.extras.Get("openings"), node.name);
    }
    ReadValues(node.extras, out.values);
    // `FindRoots`, `Build` and `ModelBounds` index the nodes by these numbers without looking
    // again, so a bad one has to stop here.
    for (int child : out.children) {
        if (child < 0 || child >= nodeCount) {
            throw BadModel(fmt::format("node {} has a missing child {}", node.name, child));
        }
    }
    glm::vec3 translation(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (node.matrix.size() == 16) {
        glm::mat4 m(1.0f);
        for (int i = 0; i < 16; ++i) {
            // The file lists a matrix column by column, as glm stores it: element 12 goes to
            // `m[3][0]`, the x of the translation.
            m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        }
        // Translation, the columns' lengths, and the rotation of the normalised columns.
        translation = glm::vec3(m[3]);
        out.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
        // The small floor keeps a column of length 0 from dividing by zero.
        rotation = glm::quat_cast(glm::mat3(glm::vec3(m[0]) / std::max(out.scale.x, 1e-8f), glm::vec3(m[1]) / std::max(out.scale.y, 1e-8f),
                                            glm::vec3(m[2]) / std::max(out.scale.z, 1e-8f)));
    } else {
        if (node.translation.size() == 3) {
            translation = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                           static_cast<float>(node.translation[2])};
        }
        if (node.rotation.size() == 4) {
            // The file stores a quaternion as x, y, z, w, while this constructor takes w first.
            rotation = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        }
        if (node.scale.size() == 3) {
            out.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]), static_cast<float>(node.scale[2])};
        }
    }
    // Mirroring x negates a translation's x and turns a rotation (x, y, z, w) into (x, -y, -z, w).
    out.position = {-translation.x, translation.y, translation.z};
    // A turn about x stays as it is, and one about y or z changes direction: 30 degrees about y
    // becomes -30. The scale needs no change, since mirroring an axis does not alter lengths along
    // it.
    out.rotation = glm::quat(rotation.w, rotation.x, -rotation.y, -rotation.z);
    return out;
}

/// The default scene's nodes, or every node that is nobody's child.
std::vector<int> FindRoots(const tinygltf::Model& source, const std::vector<Model::Node>& nodes) {
    std::vector<int> roots;
    // Without a default the first scene is used. A file with no scenes at all takes the second
    // branch.
    int sceneIndex = source.defaultScene >= 0 ? source.defaultScene : 0;
    if (sceneIndex < static_cast<int>(source.scenes.size())) {
        roots = source.scenes[static_cast<size_t>(sceneIndex)].nodes;
    } else {
        std::vector<bool> isChild(nodes.size(), false);
        for (const auto& node : nodes) {
            for (int child : node.children) {
                // Indexed without a check, as `ReadNode` has already refused children outside the
                // list.
                isChild[static_cast<size_t>(child)] = true;
            }
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!isChild[i]) {
                roots.push_back(static_cast<int>(i));
            }
        }
    }
    for (int root : roots) {
        if (root < 0 || root >= static_cast<int>(nodes.size())) {
            throw BadModel(fmt::format("the scene names a missing node {}", root));
        }
    }
    return roots;
}

}  // namespace

// Reads the file or throws an error whose text names it. Errors found while converting carry only
// their own part of the message and get the path in the catch below, which also takes the standard
// library's, such as that of `at`.
Model Model::Read(const std::string& path) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model source;
    std::string error;
    std::string warning;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw std::runtime_error(fmt::format("Cannot open the model {}", path));
    }
    bool binary = std::filesystem::path(path).extension() == ".glb";
    // Must outlive both the loading and the reading of the materials: the decoder writes to it
    // through a pointer, and its `held` list is what keeps skipped pictures alive until
    // `ReadTexture` has taken them.
    PictureLoad pictures{path, {}};
    loader.SetImageLoader(DecodePicture, &pictures);
    bool ok =
        binary ? loader.LoadBinaryFromFile(&source, &error, &warning, path) : loader.LoadASCIIFromFile(&source, &error, &warning, path);
    if (!ok) {
        throw std::runtime_error(fmt::format("The model {} is damaged: {}", path, error.empty() ? warning : error));
    }
    Model model;
    // Set before the materials are read, because `ReadMaterial` finds pictures relative to it.
    model.path = path;
    try {
        for (const auto& material : source.materials) {
            model.materials.push_back(ReadMaterial(source, material, model));
        }
        auto fallback = std::make_shared<Material>(Shading::Lit, "Default");
        for (const auto& mesh : source.meshes) {
            // The list is added first so that `back()` is this mesh's own. `meshes` and
            // `meshMaterials` thus share their index, which `AddRenderer` relies on.
            model.meshMaterials.emplace_back();
            model.meshes.push_back(ReadMesh(source, mesh, model, model.meshMaterials.back(), fallback));
        }
        for (const auto& node : source.nodes) {
            model.nodes.push_back(ReadNode(node, static_cast<int>(model.meshes.size()), static_cast<int>(source.nodes.size())));
        }
        model.roots = FindRoots(source, model.nodes);
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("The model {} is damaged: {}", path, e.what()));
    }
    return model;
}

// For callers that can do without the model: the error goes to the log and the result is empty.
std::optional<Model> Model::Load(const std::string& path) {
    try {
        return Read(path);
    } catch (const std::exception& e) {
        Log::Error("{}", e.what());
        return std::nullopt;
    }
}

namespace {

/// The renderers of an instance's distance levels, gathered while its nodes are built: for each node with levels,
/// its renderer (or none) from each distance on, the nearest at 0 m.
struct Levels {
    std::vector<std::vector<std::pair<float, Ref<MeshRenderer>>>> nodes;
    /// Casters drawn by the shadow pass alone that have no levels of their own: they stand in for the whole model
    /// at every level, and go with it once it is no longer drawn.
    std::vector<Ref<MeshRenderer>> everyLevel;
    bool coarseShadows = false;
    bool inside = false;            ///< some node draws otherwise for an eye inside the model
    std::vector<Opening> openings;  ///< the roots', in the instance's frame
    /// The groups of the nodes below the roots that have openings of their own: parts that turn apart from the root
    /// (an articulated bus's rear), which the instance's group draws and which enclose what rides in them.
    std::vector<Ref<LodGroup>> parts;
    float partsApartWithin = 0.0f;  ///< m, the most of the parts' `"apartWithin"`
};

/// m: where a node's own mesh takes over from what it shows inside. Any distance above 0 serves: the model's own
/// bounds, not the distance, tell an eye inside from one outside (see `AddLevels`).
constexpr float kOutsideFrom = 0.001f;

// Gives `object` a renderer for one of the model's meshes with the node's shadow settings. The
// mesh is the model's own and is not copied, so instances share its vertices. A node that is drawn
// for shadows only casts one even if its `castShadows` is off.
MeshRenderer& AddRenderer(const Model& model, int mesh, const Model::Node& node, Object& object) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = model.meshes[static_cast<size_t>(mesh)];
    renderer.materials = model.meshMaterials[static_cast<size_t>(mesh)];
    renderer.castShadows = node.castShadows || node.shadowsOnly;
    renderer.shadowsOnly = node.shadowsOnly;
    renderer.shadowReach = node.shadowReach;
    return renderer;
}

// Sets up `object` as the node at `index`, then does the same for its children, one depth further
// down. Renderers that take part in distance levels are noted in `levels` and not yet tied
// together: that waits for `AddLevels`, when the whole tree is known. A visible node with neither
// levels nor an inside mesh is noted nowhere and stays out of the group.
void Build(const Model& model, int index, Object& object, int depth, Levels& levels) {
    // `ReadNode` checks only that children exist, not that they form a tree. A node that is its
    // own ancestor would recurse until the stack ran out; this ends it.
    if (depth > 64) {
        throw std::runtime_error("its nodes nest too deep, or loop");
    }
    const Model::Node& node = model.nodes[static_cast<size_t>(index)];
    Transform& t = object.GetTransform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    // Distance levels and the inside mesh are taken up only for a node that has a mesh of its own.
    if (node.mesh >= 0) {
        MeshRenderer& renderer = AddRenderer(model, node.mesh, node, object);
        if (node.shadowsOnly && node.lods.empty() && !node.inside) {
            levels.everyLevel.emplace_back(renderer);
        } else if (!node.lods.empty() || node.inside) {
            auto& steps = levels.nodes.emplace_back();
            if (node.inside) {
                Ref<MeshRenderer> seen;
                if (*node.inside >= 0) {
                    seen = AddRenderer(model, *node.inside, node, object.AddChild(node.name + "Inside"));
                    seen->castShadows = false;  // the whole node casts, from whichever level the shadow pass draws
                }
                // `seen` may be empty here. The step is still needed, as it is what makes the node
                // draw nothing for an eye inside.
                steps.emplace_back(0.0f, seen);
                levels.inside = true;
            }
            steps.emplace_back(node.inside ? kOutsideFrom : 0.0f, renderer);
            // One node asking for coarse shadows is enough for the whole instance, since the group
            // has a single shadow level.
            levels.coarseShadows = levels.coarseShadows || node.coarseShadows;
            // Each coarser level on a child of its own, which moves with the node.
            for (size_t level = 0; level < node.lods.size(); ++level) {
                Ref<MeshRenderer> coarser;
                if (node.lods[level].mesh >= 0) {
                    // Numbered from 1, because the node's own mesh is the finest level: "body"
                    // gets "bodyLod1", then "bodyLod2".
                    Object& holder = object.AddChild(fmt::format("{}Lod{}", node.name, level + 1));
                    coarser = AddRenderer(model, node.lods[level].mesh, node, holder);
                }
                steps.emplace_back(node.lods[level].distance, coarser);
            }
        }
    }
    for (int child : node.children) {
        const auto& name = model.nodes[static_cast<size_t>(child)].name;
        Build(model, child, object.AddChild(name.empty() ? fmt::format("node{}", child) : name), depth + 1, levels);
    }
    // Runs after the children are built, so the search below finds the renderers of everything
    // that hangs on this part. The openings of the roots, at depth 0, are gathered by `BuildRoots`
    // instead.
    if (depth > 0 && !node.openings.empty()) {
        auto& part = object.AddComponent<LodGroup>();
        part.openings = node.openings;
        const glm::mat4 toOwn = t.WorldToLocal();
        for (const auto& renderer : object.GetComponentsInChildren<MeshRenderer>(true)) {
            renderer->lodPart = Ref<LodGroup>(part);
            if (renderer->mesh && !renderer->shadowsOnly) {
                // Each mesh's bounds go from its renderer's frame to the world and from there into
                // the part's own, so the shell turns with the part. Meshes drawn only for shadows
                // are left out, as nobody sees them.
                part.shell.Encapsulate(renderer->mesh->LocalBounds().Transformed(toOwn * renderer->GetTransform().LocalToWorld()));
            }
        }
        levels.parts.emplace_back(part);
        if (auto apart = node.values.find("apartWithin"); apart != node.values.end() && !apart->second.empty()) {
            // The instance's group has one value for all of its parts, so the largest wins: 15 and
            // 25 m give 25.
            levels.partsApartWithin = std::max(levels.partsApartWithin, apart->second.front());
        }
    }
}

/// One group on the instance's root, so that its parts change level together: a level begins at every distance at
/// which some node changes, and each node shows there the level it has reached.
void AddLevels(Object& root, const Levels& levels) {
    // With one node changing at 0, 20 and 60 m and another at 0 and 40, the group gets levels at
    // 0, 20, 40 and 60. At 40 the first node shows its level from 20 and the second the one from
    // 40.
    std::vector<float> distances;
    for (const auto& steps : levels.nodes) {
        for (const auto& [distance, renderer] : steps) {
            distances.push_back(distance);
        }
    }
    std::ranges::sort(distances);
    // Needs the sorted order, since `std::unique` drops only neighbours that are equal. Two nodes
    // that change at the same distance thus share a level.
    distances.erase(std::unique(distances.begin(), distances.end()), distances.end());
    if (distances.size() < 2) {
        return;
    }
    auto& group = root.AddComponent<LodGroup>();
    group.levels.resize(distances.size());
    for (size_t level = 0; level < distances.size(); ++level) {
        group.levels[level].distance = distances[level];
        for (const auto& steps : levels.nodes) {
            // Searched from the far end, so the first hit is the furthest step the node has
            // reached. This counts on the steps of a node rising.
            auto reached = std::find_if(steps.rbegin(), steps.rend(), [&](const auto& step) { return step.first <= distances[level]; });
            // An empty renderer is a level without a mesh: the node has reached it and adds
            // nothing.
            if (reached != steps.rend() && reached->second) {
                group.levels[level].renderers.push_back(reached->second);
            }
        }
        // The casters join only levels that draw something. At a last level with no meshes left,
        // the shadow goes together with the model.
        if (!group.levels[level].renderers.empty()) {
            std::ranges::copy(levels.everyLevel, std::back_inserter(group.levels[level].renderers));
        }
    }
    // The shadow of the coarsest level that draws: one seen only through glass may leave parts out.
    group.shadowLevel = levels.coarseShadows ? group.PlainestLevel() : -1;
    if (levels.inside) {
        // The nearest level is for an eye inside the model's own bounds only: from outside, however near, the next.
        group.enclosure = Ref<LodGroup>(group);
        group.enclosedLevel = 1;
    }
    group.openings = levels.openings;
    group.partsApartWithin = levels.partsApartWithin;
    for (const auto& part : levels.parts) {
        // What comes in through the joint of the one has come through the other.
        part->neighbour = Ref<LodGroup>(group);
        // Each part points back at the group, but the group has room for one neighbour: with
        // several parts it keeps the last.
        group.neighbour = part;
    }
    // Comes last, once the levels, the shadow level, the openings and the links to the parts are
    // all in place.
    group.Apply();
}

// Builds every root of the model as a child of `root`, then ties their levels together. One
// `Levels` is passed through all of them, so a model with several roots still changes level as a
// whole.
void BuildRoots(const Model& model, Object& root) {
    Levels levels;
    for (int index : model.roots) {
        const Model::Node& node = model.nodes[static_cast<size_t>(index)];
        // The root node's own placement in the instance: scaled first, then turned, then moved.
        // Its openings are given in the node's frame and are needed in that of `root`, where the
        // group sits.
        const glm::mat4 frame =
            glm::translate(glm::mat4(1.0f), node.position) * glm::mat4_cast(node.rotation) * glm::scale(glm::mat4(1.0f), node.scale);
        for (const Opening& opening : node.openings) {
            // A root is placed, not turned: a turn would put the faces on other axes.
            levels.openings.push_back({opening.box.Transformed(frame), opening.faces});
        }
        const auto& nodeName = node.name;
        // The path goes along because the error thrown in `Build` speaks of "its nodes" without
        // naming the model.
        CallLogged(model.path,
                   [&] { Build(model, index, root.AddChild(nodeName.empty() ? fmt::format("node{}", index) : nodeName), 0, levels); });
    }
    AddLevels(root, levels);
}

// An empty name falls back on the file's, without folder and extension: "models/bus.glb" gives
// "bus".
std::string DefaultName(const Model& model, std::string name) {
    if (name.empty()) {
        return std::filesystem::path(model.path).stem().string();
    }
    return name;
}

}  // namespace

// The object returned is an extra one above the model's own roots, so a caller can place it
// without overwriting the position, rotation or scale that the file gives those roots.
Object& Model::Instantiate(Scene& scene, std::string name) const {
    Object& root = scene.CreateObject(DefaultName(*this, std::move(name)));
    BuildRoots(*this, root);
    return root;
}

Object& Model::Instantiate(Object& parent, std::string name) const {
    Object& root = parent.AddChild(DefaultName(*this, std::move(name)));
    BuildRoots(*this, root);
    return root;
}

Bounds Model::ModelBounds() const { return ModelBounds({}); }

// The box around the nodes' own meshes in the model's frame, as if the instance stood unmoved.
// Coarser levels and inside meshes are not counted. A node named `leaveOut` is passed over with
// everything below it; an empty `leaveOut` leaves out nothing, not even nodes without a name.
Bounds Model::ModelBounds(std::string_view leaveOut) const {
    Bounds bounds;
    // A `std::function`, because the lambda has to call itself by name. Past the depth at which
    // `Build` throws, this walk just stops, so asking for the bounds does not fail.
    std::function<void(int, const glm::mat4&, int)> walk = [&](int index, const glm::mat4& parent, int depth) {
        if (depth > 64) {
            return;
        }
        const Node& node = nodes[static_cast<size_t>(index)];
        if (!leaveOut.empty() && node.name == leaveOut) {
            return;
        }
        glm::mat4 m = parent * glm::translate(glm::mat4(1.0f), node.position) * glm::mat4_cast(node.rotation) *
                      glm::scale(glm::mat4(1.0f), node.scale);
        if (node.mesh >= 0) {
            bounds.Encapsulate(meshes[static_cast<size_t>(node.mesh)]->LocalBounds().Transformed(m));
        }
        for (int child : node.children) {
            walk(child, m, depth + 1);
        }
    };
    for (int root : roots) {
        walk(root, glm::mat4(1.0f), 0);
    }
    return bounds;
}

// Counts each mesh of the file once, however many nodes use it, and includes those of the coarser
// levels. It is therefore a measure of what the model holds, not of what an instance draws.
size_t Model::TriangleCount() const {
    size_t count = 0;
    for (const auto& mesh : meshes) {
        count += mesh->TriangleCount();
    }
    return count;
}

}  // namespace Engine
