/*
 * Turns a model into a glTF 2.0 scene on disk: a JSON file and, where there is geometry, a .bin
 * file beside it. Materials go first and are given indices by name, since the mesh parts look
 * their material up in that table. The node tree is then walked from the root, and the writer
 * class turns mesh sets into primitives whose bytes all land in one shared buffer. Meshes with
 * equal content are stored once, so several nodes may carry the same mesh index. Data that glTF
 * has no field for, such as coarser levels and index blocks, travels in extras. Both files are
 * checked after writing, and a failed write throws.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>
#include <tiny_gltf.h>

#include "kit/Model.h"
#include "kit/Output.h"

namespace Bake {

namespace {

// Converts by recursion, one call for each array element or object member, so the nesting of the
// extras is kept. Whole numbers become int and fractions double, because tinygltf keeps the two as
// separate kinds of value.
tinygltf::Value ToValue(const nlohmann::ordered_json& json) {
    switch (json.type()) {
        case nlohmann::ordered_json::value_t::boolean:
            return tinygltf::Value(json.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
            return tinygltf::Value(json.get<int>());
        case nlohmann::ordered_json::value_t::number_float:
            return tinygltf::Value(json.get<double>());
        case nlohmann::ordered_json::value_t::string:
            return tinygltf::Value(json.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            tinygltf::Value::Array array;
            for (const auto& item : json)
                array.push_back(ToValue(item));
            return tinygltf::Value(std::move(array));
        }
        case nlohmann::ordered_json::value_t::object: {
            tinygltf::Value::Object object;
            for (const auto& [key, item] : json.items())
                object[key] = ToValue(item);
            return tinygltf::Value(std::move(object));
        }
        // JSON null ends here and becomes an empty value.
        default:
            return {};
    }
}

/// Builds the one buffer of the file and its views and accessors.
class Writer {
public:
    // Buffer 0 must exist before the first accessor, as the views are all made against that index.
    // Its real file name is filled in by WriteGltf once the geometry is complete.
    explicit Writer(tinygltf::Model& out) : out(out) {
        out.buffers.emplace_back();
        out.buffers[0].uri = "";
    }

    // Appends the values to the buffer as raw bytes and returns the index of the new accessor.
    // `count` is in elements, not in entries of `values`: ten VEC3 positions arrive as 30 floats
    // with a count of 10 and fill 120 bytes.
    template <class T>
    int Accessor(const std::vector<T>& values, int componentType, int type, int count, int target, bool normalised = false) {
        auto& data = out.buffers[0].data;
        // glTF wants vertex data to start on a multiple of four bytes. Three 16-bit indices take 6
        // bytes, so two zeros follow them and the next view starts at 8. The padding is added
        // before the offset is taken and belongs to no view.
        while (data.size() % 4 != 0)
            data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(T);
        view.target = target;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        data.insert(data.end(), bytes, bytes + view.byteLength);
        out.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(out.bufferViews.size() - 1);
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = static_cast<size_t>(count);
        accessor.normalized = normalised;
        out.accessors.push_back(accessor);
        return static_cast<int>(out.accessors.size() - 1);
    }

    // Returns the index of a mesh with this content, or -1 when the set has nothing to draw. The
    // key is made of the raw bytes of the vertices and indices, so parts count as alike only when
    // they match bit for bit under the same material names. A shared mesh keeps the name it was
    // first made with.
    int MeshOf(const std::string& name, const MeshSet& set, const std::map<std::string, int>& materialIds) {
        // Parts that are alike (two wheels, a row of buttons) share one mesh, so the renderer draws them in one call.
        std::string key;
        for (const auto& [materialName, part] : set) {
            key += materialName;
            // Ends the name, so that its last letters cannot run into the vertex bytes that
            // follow.
            key.push_back('\0');
            key.append(reinterpret_cast<const char*>(part.vertices.data()), part.vertices.size() * sizeof(Vertex));
            key.append(reinterpret_cast<const char*>(part.indices.data()), part.indices.size() * sizeof(uint32_t));
        }
        if (auto found = shared.find(key); found != shared.end())
            return found->second;
        int index = NewMesh(name, set, materialIds);
        // A result of -1 is remembered too, so a set without geometry is not gone through again.
        shared.emplace(std::move(key), index);
        return index;
    }

private:
    // Makes one primitive for each part that has geometry, as a glTF primitive has a single
    // material. A material name that is missing from `materialIds` throws from `at`.
    int NewMesh(const std::string& name, const MeshSet& set, const std::map<std::string, int>& materialIds) {
        tinygltf::Mesh mesh;
        mesh.name = name;
        for (const auto& [materialName, part] : set) {
            if (part.Empty())
                continue;
            mesh.primitives.push_back(Primitive(part, materialIds.at(materialName)));
        }
        // glTF does not allow a mesh without primitives, so none is added and the caller gets -1,
        // which tinygltf takes as no mesh.
        if (mesh.primitives.empty())
            return -1;
        out.meshes.push_back(std::move(mesh));
        return static_cast<int>(out.meshes.size() - 1);
    }

    // Splits the interleaved vertices into one tight array per attribute, then stores each through
    // Accessor. All the attributes are given the same count, as glTF demands within a primitive.
    tinygltf::Primitive Primitive(const Mesh& part, int material) {
        std::vector<float> positions, normals, uvs, lamps;
        std::vector<uint8_t> colours;
        // The bounds start inside out, so the first vertex sets both of them.
        glm::vec3 lo(1e30f), hi(-1e30f);
        bool hasLamps = false;
        for (const Vertex& v : part.vertices) {
            positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
            uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
            // Occlusion is baked into the colour and leaves alpha alone. A channel of 0.8 under an
            // occlusion of 0.5 becomes 0.4 and is stored as 102; the accessor is marked
            // normalised, so a reader gets 0.4 back.
            glm::vec3 shaded = glm::vec3(v.colour) * v.occlusion;
            for (int k = 0; k < 3; ++k)
                colours.push_back(static_cast<uint8_t>(std::lround(std::clamp(shaded[k], 0.0f, 1.0f) * 255.0f)));
            colours.push_back(static_cast<uint8_t>(std::lround(std::clamp(v.colour.a, 0.0f, 1.0f) * 255.0f)));
            lamps.push_back(v.lamp);
            // One lit vertex is enough to keep the lamp values of the whole part.
            hasLamps = hasLamps || v.lamp != 0.0f;
        }
        int count = static_cast<int>(part.vertices.size());
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.material = material;
        int position = Accessor(positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, TINYGLTF_TARGET_ARRAY_BUFFER);
        // glTF requires the bounds on the position accessor. They are set through the index, since
        // `out.accessors` may move in memory as further accessors are added.
        out.accessors[position].minValues = {lo.x, lo.y, lo.z};
        out.accessors[position].maxValues = {hi.x, hi.y, hi.z};
        primitive.attributes["POSITION"] = position;
        primitive.attributes["NORMAL"] =
            Accessor(normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.attributes["TEXCOORD_0"] =
            Accessor(uvs, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count, TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.attributes["COLOR_0"] =
            Accessor(colours, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, count, TINYGLTF_TARGET_ARRAY_BUFFER, true);
        // The leading underscore marks an attribute of the application's own, as glTF prescribes.
        // A part whose lamp values are all zero goes without it and saves four bytes a vertex.
        if (hasLamps)
            primitive.attributes["_LAMP"] =
                Accessor(lamps, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, count, TINYGLTF_TARGET_ARRAY_BUFFER);
        int indexCount = static_cast<int>(part.indices.size());
        // With at most 65535 vertices the highest index is 65534. That fits 16 bits and stays
        // clear of 65535, which glTF forbids as an index because it restarts primitives.
        if (part.vertices.size() < 65536) {
            std::vector<uint16_t> small(part.indices.begin(), part.indices.end());
            primitive.indices = Accessor(small, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, indexCount,
                                         TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        } else {
            primitive.indices = Accessor(part.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indexCount,
                                         TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        }
        if (!part.blocks.empty()) {
            // The blocks divide the index list into runs that must cover it exactly: blocks of 180
            // and 120 need 300 indices. Any other sum stops the bake here, before a file is
            // written.
            if (std::accumulate(part.blocks.begin(), part.blocks.end(), size_t{0}) != part.indices.size())
                throw std::logic_error(fmt::format("the blocks of a mesh hold {} of its {} indices",
                                                   std::accumulate(part.blocks.begin(), part.blocks.end(), size_t{0}),
                                                   part.indices.size()));
            tinygltf::Value::Array blocks;
            for (uint32_t count : part.blocks)
                blocks.emplace_back(static_cast<int>(count));
            tinygltf::Value::Object extras;
            extras["blocks"] = tinygltf::Value(std::move(blocks));
            primitive.extras = tinygltf::Value(std::move(extras));
        }
        return primitive;
    }

    // A reference, so the model must outlive the writer. WriteGltf goes on adding materials and
    // nodes to the same model.
    tinygltf::Model& out;
    // From the content key made in MeshOf to the mesh index, or -1 for a set with no geometry.
    std::map<std::string, int> shared;
};

}  // namespace

// Writes `path` and a .bin of the same stem. Throws when the scene cannot be written, when a mesh
// names a material the model lacks or when its blocks do not add up.
void WriteGltf(const Model& model, const std::filesystem::path& path) {
    tinygltf::Model out;
    out.asset.version = "2.0";
    out.asset.generator = "kelvor-bake";
    Writer writer(out);

    std::map<std::string, int> materialIds;
    std::map<std::string, int> textureIds;
    for (const auto& [name, material] : model.materials) {
        tinygltf::Material m;
        m.name = name;
        m.pbrMetallicRoughness.baseColorFactor = {material.baseColour.r, material.baseColour.g, material.baseColour.b,
                                                  material.baseColour.a};
        m.pbrMetallicRoughness.metallicFactor = material.metallic;
        m.pbrMetallicRoughness.roughnessFactor = material.roughness;
        m.emissiveFactor = {material.emissive.r, material.emissive.g, material.emissive.b};
        // Blending wins over a cutoff. Without blending, a cutoff above zero gives a masked
        // material and zero an opaque one.
        m.alphaMode = material.blend ? "BLEND" : (material.alphaCutoff > 0.0f ? "MASK" : "OPAQUE");
        if (material.alphaCutoff > 0.0f)
            m.alphaCutoff = material.alphaCutoff;
        m.doubleSided = material.doubleSided;
        if (material.unlit) {
            // The extension has no settings: an empty object is what switches it on. glTF also
            // wants its name in `extensionsUsed`, once, however many materials use it.
            m.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
            if (std::find(out.extensionsUsed.begin(), out.extensionsUsed.end(), "KHR_materials_unlit") == out.extensionsUsed.end())
                out.extensionsUsed.push_back("KHR_materials_unlit");
        }
        if (material.clearCoat > 0.0f) {
            tinygltf::Value::Object coat;
            coat["clearcoatFactor"] = tinygltf::Value(static_cast<double>(material.clearCoat));
            coat["clearcoatRoughnessFactor"] = tinygltf::Value(0.05);
            m.extensions["KHR_materials_clearcoat"] = tinygltf::Value(coat);
            if (std::find(out.extensionsUsed.begin(), out.extensionsUsed.end(), "KHR_materials_clearcoat") == out.extensionsUsed.end())
                out.extensionsUsed.push_back("KHR_materials_clearcoat");
        }
        if (!material.texture.empty()) {
            // The next free texture index is offered; `try_emplace` keeps the old one if the
            // picture is already known. Materials that name the same picture thus share one
            // texture, and the first of them settles its sampler.
            auto [place, inserted] = textureIds.try_emplace(material.texture, static_cast<int>(out.textures.size()));
            if (inserted) {
                tinygltf::Image image;
                image.uri = material.texture;
                out.images.push_back(image);
                tinygltf::Texture texture;
                texture.source = static_cast<int>(out.images.size() - 1);
                // These indices point to samplers that are added only after the loop: 0 is the
                // smooth one and 1 the exact one, so the order of the two below must stay.
                texture.sampler = material.palette ? 1 : 0;
                out.textures.push_back(texture);
            }
            m.pbrMetallicRoughness.baseColorTexture.index = place->second;
        }
        if (!material.extras.empty())
            m.extras = ToValue(material.extras);
        materialIds[name] = static_cast<int>(out.materials.size());
        out.materials.push_back(std::move(m));
    }
    if (!out.textures.empty()) {
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        out.samplers.push_back(sampler);
        // A palette's texels are colours side by side: each is read whole, never blended with its neighbours.
        tinygltf::Sampler exact;
        exact.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
        exact.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
        exact.wrapS = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        exact.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        out.samplers.push_back(exact);
    }

    // Adds a node with everything below it and returns its index. It is a `std::function` because
    // a lambda held in `auto` could not call itself by name here.
    std::function<int(const Node&)> add = [&](const Node& node) {
        tinygltf::Node n;
        n.name = node.name;
        // Translation, rotation and scale are written only where they differ from glTF's defaults,
        // which a reader fills in by itself.
        if (node.translation != glm::vec3(0.0f))
            n.translation = {node.translation.x, node.translation.y, node.translation.z};
        if (node.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            n.rotation = {node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w};
        if (node.scale != glm::vec3(1.0f))
            n.scale = {node.scale.x, node.scale.y, node.scale.z};
        n.mesh = writer.MeshOf(node.name, node.meshes, materialIds);
        // A copy, since the levels and the inside mesh are added to the node's own extras.
        nlohmann::ordered_json extras = node.extras;
        if (!node.lods.empty() && n.mesh >= 0) {
            // The nearer level is the node's own mesh; the coarser ones are listed with the distance they start at.
            auto& levels = extras["lods"] = nlohmann::ordered_json::array();
            for (size_t level = 0; level < node.lods.size(); ++level) {
                int mesh = writer.MeshOf(fmt::format("{}Lod{}", node.name, level + 1), node.lods[level].second, materialIds);
                const float from = node.lods[level].first;
                // JSON has no way to write infinity, so a level with an infinite distance is
                // marked with a flag in place of a number.
                if (std::isinf(from))
                    levels.push_back({{"mesh", mesh}, {"seenThroughGlass", true}});
                else
                    levels.push_back({{"mesh", mesh}, {"distance", from}});
            }
        }
        if (node.inside && n.mesh >= 0)
            extras["inside"] = writer.MeshOf(node.name + "Inside", *node.inside, materialIds);
        if (!extras.empty())
            n.extras = ToValue(extras);
        auto index = static_cast<int>(out.nodes.size());
        // The parent is stored before its children, so the root gets index 0.
        out.nodes.push_back(n);
        for (const auto& child : node.children) {
            // The child is added in a statement of its own because that may move `out.nodes` in
            // memory; the parent is looked up by index only afterwards.
            int id = add(child);
            out.nodes[static_cast<size_t>(index)].children.push_back(id);
        }
        return index;
    };
    tinygltf::Scene scene;
    scene.name = model.name;
    scene.nodes.push_back(add(model.root));
    out.scenes.push_back(scene);
    out.defaultScene = 0;

    std::filesystem::path bin = path;
    bin.replace_extension(".bin");
    // Only the file name, so the pair can be moved together: glTF resolves it relative to the JSON
    // file.
    out.buffers[0].uri = bin.filename().string();
    // A model with nothing drawn, as the distant level of a cell that holds only a few shrubs, has no buffer: an
    // empty one is a file that no reader takes.
    if (out.buffers[0].data.empty()) {
        out.buffers.clear();
        // Takes away a .bin left by an earlier bake of the same path. It is no error if there is
        // none.
        std::filesystem::remove(bin);
    }
    tinygltf::TinyGLTF gltf;
    // The pictures stay plain references by URI; without an image writer, tinygltf writes no
    // picture files.
    gltf.SetImageWriter(nullptr, nullptr);
    std::filesystem::create_directories(path.parent_path());
    if (!gltf.WriteGltfSceneToFile(&out, path.string(), false, false, true, false))
        throw std::runtime_error(fmt::format("cannot write {}", path.string()));
    // The writer reports a file it could open as written, however much of it reached the disk.
    CheckWrittenJson(path);
    // The size is compared with the buffer in memory, and there is nothing to compare once the
    // empty buffer has been dropped.
    if (!out.buffers.empty())
        CheckWritten(bin, out.buffers[0].data.size());
}

}  // namespace Bake
