/*
 * Keeps each object's pose relative to its parent and derives the world pose on demand. Setters
 * store local values and then call Changed, which marks the cached matrices of the object and its
 * descendants stale. LocalToWorld rebuilds a stale matrix, bringing the parents up to date first.
 * This upholds the rule the caching rests on: below a dirty transform, everything is dirty too.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Maths.h"
#include "engine/scene/Object.h"

namespace Engine {

void Transform::SetLocalPosition(const glm::vec3& position) {
    localPosition = position;
    Changed();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    // Rotations are stored at unit length, which the matrix conversion and the quaternion products
    // rely on.
    localRotation = glm::normalize(rotation);
    Changed();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
    localScale = scale;
    Changed();
}

void Transform::SetLocalPose(const glm::vec3& position, const glm::quat& rotation) {
    localPosition = position;
    localRotation = glm::normalize(rotation);
    Changed();
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const {
    // Multiplies local rotations up to the root instead of reading the matrix, so scale has no
    // influence. A child turned 30 degrees about y under a parent turned 90 about y gives 120.
    glm::quat rotation = localRotation;
    for (Object* parent = owner->ParentPointer(); parent != nullptr; parent = parent->ParentPointer()) {
        rotation = parent->GetTransform().localRotation * rotation;
    }
    return rotation;
}

void Transform::SetPosition(const glm::vec3& position) {
    Object* parent = owner->ParentPointer();
    // Undoes the parent's scale as well: under an unrotated parent at x = 10 with scale 2, world x
    // = 14 becomes local x = 2.
    localPosition = parent ? parent->GetTransform().InverseTransformPoint(position) : position;
    Changed();
}

void Transform::SetRotation(const glm::quat& rotation) {
    Object* parent = owner->ParentPointer();
    // World rotation is parent * local, so the parent's inverse goes on the left; swapping the
    // factors gives another result whenever the two do not commute.
    localRotation = glm::normalize(parent ? glm::inverse(parent->GetTransform().Rotation()) * rotation : rotation);
    Changed();
}

// Writes both parts before a single Changed, so the version rises by one, not two.
void Transform::SetPose(const glm::vec3& position, const glm::quat& rotation) {
    Object* parent = owner->ParentPointer();
    if (parent) {
        localPosition = parent->GetTransform().InverseTransformPoint(position);
        localRotation = glm::normalize(glm::inverse(parent->GetTransform().Rotation()) * rotation);
    } else {
        localPosition = position;
        localRotation = glm::normalize(rotation);
    }
    Changed();
}

glm::vec3 Transform::LocalEulerAngles() const { return Maths::EulerAngles(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Maths::Euler(degrees)); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

const glm::mat4& Transform::LocalToWorld() const {
    if (dirty) {
        // Scale applies first, then rotation, then translation: with scale 2, no rotation and
        // position x = 5, local x = 1 lands at 7.
        glm::mat4 local =
            glm::translate(glm::mat4(1.0f), localPosition) * glm::toMat4(localRotation) * glm::scale(glm::mat4(1.0f), localScale);
        Object* parent = owner->ParentPointer();
        // The recursion cleans every ancestor before this one, so a clean transform never sits
        // below a dirty one. The returned reference is to the cache, which a later rebuild
        // overwrites.
        world = parent ? parent->GetTransform().LocalToWorld() * local : local;
        dirty = false;
    }
    return world;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }
// Uses rotation alone, so a direction keeps its length and ignores position and scale, unlike
// TransformPoint.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const { return glm::vec3(WorldToLocal() * glm::vec4(point, 1.0f)); }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const { return glm::inverse(Rotation()) * direction; }

void Transform::MarkDirty() {
    if (dirty) {
        return;  // children are dirty already
    }
    dirty = true;
    for (size_t i = 0; i < owner->ChildCount(); ++i) {
        owner->Child(i).GetTransform().MarkDirty();
    }
}

void Transform::Changed() {
    // Counts writes to this transform only; a moved parent dirties its children without raising
    // their versions.
    ++version;
    dirty = false;  // so MarkDirty walks the children
    MarkDirty();
}

}  // namespace Engine
