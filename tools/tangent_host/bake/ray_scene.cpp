/*
 * Builds an Embree scene from HIGH's triangles and answers questions about single rays. The
 * constructor does all the building: it creates the device, copies positions and corner indices
 * into Embree's buffers and commits the scene. After that Trace only reads the scene, and turns a
 * ray into a triangle number with two corner weights. NormalAt takes that result back to the
 * surface's own corner normals, which Embree is never given, so the surface has to stay alive and
 * unchanged as long as the scene.
 */
#include "tools/tangent_host/bake/ray_scene.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace tangent_host {

namespace {

// Embree reports its errors to this function, on the thread that caused
// them; the text is kept for the exception thrown once the call returns.
thread_local std::string last_error;

void KeepError(void*, RTCError code, const char* text) {
    last_error = text != nullptr && *text != '\0' ? text : "error " + std::to_string(code);
}

[[noreturn]] void ThrowDeviceError(RTCDevice device) {
    const RTCError code = rtcGetDeviceError(device);
    if (code == RTC_ERROR_OUT_OF_MEMORY) {
        throw std::bad_alloc();
    }
    throw RayError("Embree: " + (last_error.empty() ? "error " + std::to_string(code) : last_error));
}

void CheckDevice(RTCDevice device) {
    if (rtcGetDeviceError(device) != RTC_ERROR_NONE) {
        ThrowDeviceError(device);
    }
}

// Embree allocates and owns both buffers. Triangles keep their order, so the primitive number
// Embree reports for a hit is also the index into surface.triangles and surface.normals.
void FillBuffers(RTCDevice device, RTCGeometry geometry, const HighSurface& surface) {
    auto* vertices = static_cast<float*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                3 * sizeof(float), surface.positions.size()));
    auto* indices = static_cast<std::uint32_t*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                3 * sizeof(std::uint32_t), surface.triangles.size()));
    if (vertices == nullptr || indices == nullptr) {
        ThrowDeviceError(device);
    }
    for (std::size_t i = 0; i < surface.positions.size(); ++i) {
        const Vec3& p = surface.positions[i];
        vertices[3 * i] = p.x;
        vertices[3 * i + 1] = p.y;
        vertices[3 * i + 2] = p.z;
    }
    // The single memcpy is right only while a triangle is three packed 32-bit indices.
    static_assert(sizeof(surface.triangles[0]) == 3 * sizeof(std::uint32_t));
    std::memcpy(indices, surface.triangles.data(), surface.triangles.size() * 3 * sizeof(std::uint32_t));
}

void AttachTriangles(RTCDevice device, RTCScene scene, const HighSurface& surface) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    if (geometry == nullptr) {
        ThrowDeviceError(device);
    }
    // Until it is attached, the geometry is held by this function alone, so a failed fill must
    // release it before the exception goes on.
    try {
        FillBuffers(device, geometry, surface);
    } catch (...) {
        rtcReleaseGeometry(geometry);
        throw;
    }
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    // The scene took its own reference when the geometry was attached; dropping this one leaves
    // the scene as owner.
    rtcReleaseGeometry(geometry);
    CheckDevice(device);
}

// Embree takes a ray only with coordinates within about 1.8e18 (and stops
// the process on any other where it is built with its checks, as Debian's
// is); a ray from a position that is not finite, or with no direction,
// meets nothing.
bool Traceable(const Ray& ray) {
    constexpr float kLargest = 1.8e18f;
    float direction = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // The comparisons are negated so that a NaN, which fails every comparison, is refused
        // along with infinities and values too large.
        if (!(std::fabs(ray.origin[i]) <= kLargest) || !(std::fabs(ray.direction[i]) <= kLargest)) {
            return false;
        }
        direction = std::fmax(direction, std::fabs(ray.direction[i]));
    }
    // A NaN t_far fails here too, and a length of 1e30 is refused as beyond kLargest.
    return direction > 0.0f && ray.t_far >= 0.0f && ray.t_far <= kLargest;
}

}  // namespace

RayScene::RayScene(const HighSurface& surface, unsigned threads) : surface_(surface) {
    // Text left on this thread by an earlier scene must not turn up in this one's exception.
    last_error.clear();
    // set_affinity=0: the cores are the tool's to hand out, not Embree's
    const std::string config = "threads=" + std::to_string(threads) + ",set_affinity=0";
    device_ = rtcNewDevice(config.c_str());
    if (device_ == nullptr) {
        // No device exists to ask, and Embree keeps the error of a failed rtcNewDevice under the
        // null device.
        ThrowDeviceError(nullptr);
    }
    try {
        rtcSetDeviceErrorFunction(device_, KeepError, nullptr);
        scene_ = rtcNewScene(device_);
        if (scene_ == nullptr) {
            ThrowDeviceError(device_);
        }
        // robust: a ray through a shared edge or corner meets one of the
        // faces there rather than slipping between them
        rtcSetSceneFlags(scene_, RTC_SCENE_FLAG_ROBUST);
        // With no triangles the scene is committed empty, and every ray misses.
        if (!surface.triangles.empty()) {
            AttachTriangles(device_, scene_, surface);
        }
        // The commit builds the structure that rays are traced through, so the flags and the
        // geometry have to be in place before it.
        rtcCommitScene(scene_);
        CheckDevice(device_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so whatever was made so far is
        // released here; scene_ is still null if rtcNewScene failed.
        if (scene_ != nullptr) {
            rtcReleaseScene(scene_);
        }
        rtcReleaseDevice(device_);
        throw;
    }
}

RayScene::~RayScene() {
    rtcReleaseScene(scene_);
    rtcReleaseDevice(device_);
}

bool RayScene::Trace(const Ray& ray, RayHit& hit) const {
    if (!Traceable(ray)) {
        return false;
    }
    // Context and query live on the caller's stack, so concurrent calls share nothing but the
    // committed scene.
    RTCIntersectContext context{};
    rtcInitIntersectContext(&context);
    RTCRayHit query{};
    query.ray.org_x = ray.origin[0];
    query.ray.org_y = ray.origin[1];
    query.ray.org_z = ray.origin[2];
    query.ray.dir_x = ray.direction[0];
    query.ray.dir_y = ray.direction[1];
    query.ray.dir_z = ray.direction[2];
    query.ray.tnear = 0.0f;
    query.ray.tfar = ray.t_far;
    query.ray.mask = std::numeric_limits<unsigned>::max();
    // Embree writes the geometry number only on a hit, so the invalid value set here is what tells
    // a miss afterwards.
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(scene_, &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
        return false;
    }
    hit = {query.hit.primID, query.hit.u, query.hit.v};
    return true;
}

// The hit must come from Trace on this same scene, as its triangle number is used unchecked. With
// u = 0.25 and v = 0.5, corner 0 weighs 0.25.
Vec3 RayScene::NormalAt(const RayHit& hit) const {
    const std::array<Vec3, 3>& n = surface_.normals[hit.triangle];
    const double w1 = hit.u;
    const double w2 = hit.v;
    const double w0 = 1.0 - w1 - w2;
    const double x = (w0 * n[0].x + w1 * n[1].x) + w2 * n[2].x;
    const double y = (w0 * n[0].y + w1 * n[1].y) + w2 * n[2].y;
    const double z = (w0 * n[0].z + w1 * n[1].z) + w2 * n[2].z;
    const double length = std::sqrt((x * x + y * y) + z * z);
    // Corner normals that cancel out, or a NaN among them, give the zero vector instead of a
    // division by zero; callers can tell it from a real normal by its length.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {0.0f, 0.0f, 0.0f};
    }
    const double inverse = 1.0 / length;
    return {static_cast<float>(x * inverse), static_cast<float>(y * inverse),
            static_cast<float>(z * inverse)};
}

}  // namespace tangent_host
