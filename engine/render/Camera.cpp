#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Validation.h"
#include "engine/render/RenderWorld.h"

namespace bistro {

Camera* Camera::main() {
    World* world = World::Current();
    RenderWorld* render = world ? world->FindSystem<RenderWorld>() : nullptr;
    return render ? render->MainCamera() : nullptr;
}

float Camera::aspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::TanHalfFov() const {
    // A non-finite angle becomes 60 before the clamp. The limits keep the tangent above zero,
    // since callers divide by it, and short of the blow-up at 180 degrees.
    const float fov = Mathf::Clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 0.001f, 179.0f);
    return std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

Ray Camera::ScreenPointToRay(Vec3 screenPosition) const {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const float tanHalf = TanHalfFov();
    // Maps pixels to -1..1 across the screen: at width 1920, x = 960 gives 0 and x = 1920 gives 1.
    const float nx = 2.0f * screenPosition.x / width - 1.0f;
    const float ny = 2.0f * screenPosition.y / height - 1.0f;
    // The point at unit forward distance that the pixel covers, in the camera's own space.
    const Vec3 local{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    const float nearPlane = std::max(nearClipPlane, 0.0f);
    // Since local.z is 1, scaling by nearPlane puts the origin on the near plane itself, not at
    // that distance along a slanted ray.
    return Ray(t.position() + rotation * (local * nearPlane), rotation * local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPosition) const {
    const Transform& t = transform();
    const Vec3 local = t.rotation().Inverse() * (worldPosition - t.position());
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const float tanHalf = TanHalfFov();
    // A point in the camera's own plane has no screen position; keep the division finite.
    const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
    const float nx = local.x / (z * tanHalf * aspect());
    const float ny = local.y / (z * tanHalf);
    // Depth is the unadjusted local.z, so its sign still tells callers whether the point lies
    // behind the camera.
    return Vec3{(nx + 1.0f) * 0.5f * width, (ny + 1.0f) * 0.5f * height, local.z};
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    return Mat4::Rotation(t.rotation().Inverse()) * Mat4::Translation(-t.position());
}

Mat4 Camera::ProjectionMatrix() const {
    const float tanHalf = TanHalfFov();
    const float n = std::max(nearClipPlane, 1e-5f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    Mat4 p;
    p(0, 0) = 1.0f / (tanHalf * aspect());
    p(1, 1) = 1.0f / tanHalf;
    // With n = 1 and f = 3 the two depth terms are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z =
    // 3 gives (6 - 3) / 3 = 1.
    p(2, 2) = (f + n) / (f - n);
    p(2, 3) = -2.0f * f * n / (f - n);
    p(3, 2) = 1.0f;
    p(3, 3) = 0.0f;
    return p;
}

void Camera::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void Camera::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void Camera::Reflect(Reflector<Camera>& r) {
    BISTRO_FIELDS(r, fieldOfView, nearClipPlane, farClipPlane, clearFlags, backgroundColor, depth);
    r.Check([](const Camera& c, ValidationReport& report) {
        if (!(c.fieldOfView > 0.0f && c.fieldOfView < 180.0f)) {
            report.Error("fieldOfView must lie between 0 and 180 degrees");
        }
        if (!(c.nearClipPlane > 0.0f && c.farClipPlane > c.nearClipPlane)) {
            report.Error("the clip planes need 0 < nearClipPlane < farClipPlane");
        }
    });
}

} // namespace bistro
