#ifndef VELBROOK_TANGENTS_TRIANGLE_FRAMES_H
#define VELBROOK_TANGENTS_TRIANGLE_FRAMES_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"

namespace velbrook {

// The tangent and binormal of one triangle, the same for its three corners.
//
// The tangent is the unit direction in which u grows while v stays constant.
// When the texture coordinates span no area it falls back to the edge from
// corner 0 to 1 (if u changes along it), then to the edge from corner 0 to 2,
// then to zero.  The binormal is face normal x tangent, flipped so that it
// points where v grows (also for mirrored texture coordinates), normalised.
// Degenerate, infinite and NaN input flows through the arithmetic; there are
// no checks and no failures.
struct TriangleFrame {
    QuarvelC_SDK_105::Vec3 tangent;
    QuarvelC_SDK_105::Vec3 binormal;
};

// What a triangle's frame is computed from.
struct TriangleCorners {
    QuarvelC_SDK_105::Vec3 positions[3];
    QuarvelC_SDK_105::TexCoord texcoords[3];
};

// The most triangles one TriangleFrameBatch takes.
constexpr uint32_t kTriangleBatch = 32;

// The frames of up to kTriangleBatch triangles, each the same to the bit as
// if it were computed alone, one step after another.  (Where two NaNs meet in
// a product, which one survives depends on the order of the factors, which
// the compiler may swap.)
//
// Add does the single-precision steps of a triangle as it comes, so that a
// caller reading triangles from the host has that work done between its
// reads.  Compute then takes the triangles through the normalisations one
// step at a time, every triangle's tangent and face normal, then every
// binormal: the divisions and square roots of different triangles depend on
// nothing of each other and overlap, two vectors at a time in packed double
// precision where the target has it.
class TriangleFrameBatch {
public:
    void Clear() { count_ = 0; }
    uint32_t Count() const { return count_; }

    // Takes the next triangle; at most kTriangleBatch between clears.
    void Add(const TriangleCorners& triangle);

    // Computes the frames of the triangles added.
    void Compute();

    // The frame of triangle i, in the order added, once computed.
    const TriangleFrame& Frame(uint32_t i) const { return frames_[i]; }

private:
    uint32_t count_ = 0;
    // as columns: x, y, z; triangle i's tangent at 2i and its face normal at
    // 2i + 1, so that the two are normalised together
    float tangents_and_normals_[3][2 * kTriangleBatch] = {};
    float binormals_[3][kTriangleBatch] = {};
    bool flips_[kTriangleBatch] = {};
    TriangleFrame frames_[kTriangleBatch] = {};
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_TRIANGLE_FRAMES_H
