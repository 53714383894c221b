// HIGH's triangles in one Embree scene, built once, traced from any thread.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_RAY_SCENE_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_RAY_SCENE_H

#include <cstdint>
#include <stdexcept>

#include "tools/tangent_host/bake/high_surface.h"

// Embree's handles, kept out of the tool's headers.
struct RTCDeviceTy;
struct RTCSceneTy;

namespace tangent_host {

// Embree could not build the scene; the text is Embree's.
class RayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Ray {
    float origin[3];
    float direction[3];   // need not be of unit length
    float t_far;          // the ray runs from t = 0 to t_far
};

// Where a ray first met the surface: the triangle, and the weights of its
// corners 1 and 2 there (corner 0's is 1 - u - v).
struct RayHit {
    std::uint32_t triangle;
    float u;
    float v;
};

class RayScene {
public:
    // Builds on `threads` threads; the surface must outlive the scene.
    RayScene(const HighSurface& surface, unsigned threads);
    ~RayScene();
    RayScene(const RayScene&) = delete;
    RayScene& operator=(const RayScene&) = delete;

    // The first hit along the ray; false when it meets nothing.
    bool Trace(const Ray& ray, RayHit& hit) const;

    // HIGH's normal at a hit: its corners' normals weighted and made of unit
    // length.
    Vec3 NormalAt(const RayHit& hit) const;

private:
    const HighSurface& surface_;
    RTCDeviceTy* device_ = nullptr;
    RTCSceneTy* scene_ = nullptr;
};

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_RAY_SCENE_H
