#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class Object;

/// Where an object stands, relative to its parent. Metres, left-handed: x right, y up, z forward.
/// Every write bumps `Version`, which is how physics tells a teleport from its own motion.
class Transform {
public:
    explicit Transform(Object& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] const glm::vec3& LocalPosition() const { return localPosition; }
    [[nodiscard]] const glm::quat& LocalRotation() const { return localRotation; }
    [[nodiscard]] const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    /// Both at once, for the engine's own per-step writes.
    void SetLocalPose(const glm::vec3& position, const glm::quat& rotation);

    [[nodiscard]] glm::vec3 Position() const;
    [[nodiscard]] glm::quat Rotation() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    void SetPose(const glm::vec3& position, const glm::quat& rotation);

    /// Euler angles in degrees, applied z, then x, then y; read back as 0 to 360.
    [[nodiscard]] glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    [[nodiscard]] glm::vec3 Forward() const;
    [[nodiscard]] glm::vec3 Right() const;
    [[nodiscard]] glm::vec3 Up() const;

    [[nodiscard]] const glm::mat4& LocalToWorld() const;
    [[nodiscard]] glm::mat4 WorldToLocal() const;
    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    [[nodiscard]] uint32_t Version() const { return version; }
    [[nodiscard]] Object& Owner() const { return *owner; }

    /// Called when the parent moves or changes.
    void MarkDirty();

private:
    void Changed();

    Object* owner;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    mutable glm::mat4 world{1.0f};
    mutable bool dirty = true;
    uint32_t version = 0;
};

}  // namespace Engine
