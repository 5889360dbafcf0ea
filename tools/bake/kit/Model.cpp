/*
 * Grows and searches the node tree of a model and counts the triangles drawn at one distance
 * level.
 */
#include "kit/Model.h"

#include <functional>

namespace Bake {

Node& Node::Child(std::string childName, glm::vec3 at) {
    Node node;
    node.name = std::move(childName);
    node.translation = at;
    // The children lie in a vector, so adding another child to the same node can invalidate
    // references returned earlier.
    children.push_back(std::move(node));
    return children.back();
}

Node* Node::Find(std::string_view wanted) {
    if (name == wanted)
        return this;
    // Searches depth first, so of several nodes with the same name the first in tree order is
    // found.
    for (auto& child : children)
        if (Node* found = child.Find(wanted))
            return found;
    return nullptr;
}

const Node* Node::Find(std::string_view wanted) const { return const_cast<Node*>(this)->Find(wanted); }

size_t Model::TriangleCount(int lod) const {
    size_t count = 0;
    // Levels past the last one count as the last: with two entries in `lods`, level 1 reads entry
    // 0 and level 5 reads entry 1. A node left out for its shadows still has its children visited.
    std::function<void(const Node&)> visit = [&](const Node& node) {
        if (node.extras.value("shadowsOnly", false))
            ;  // no camera draws it
        else if (lod == 0 || node.lods.empty())
            count += Bake::TriangleCount(node.meshes);
        else
            count += Bake::TriangleCount(node.lods[std::min<size_t>(static_cast<size_t>(lod), node.lods.size()) - 1].second);
        for (const auto& child : node.children)
            visit(child);
    };
    visit(root);
    return count;
}

}  // namespace Bake
