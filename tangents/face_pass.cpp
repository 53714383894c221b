#include "tangents/face_pass.h"

#include "math/vec3_ops.h"
#include "tangents/mesh_records.h"
#include "tangents/triangle_frame.h"

namespace velbrook {

namespace {

// The frame of the triangle (0, second, third) of a face: three positions,
// then three texture coordinates, each read in corner order.
TriangleFrame FrameOfTriangle(sdk::IMesh& mesh, const sdk::FaceIndices& positions,
                              const sdk::FaceIndices& texcoords, uint32_t second,
                              uint32_t third) {
    const Vec3 p[3] = {Position(mesh, IndexAt(positions, 0)),
                       Position(mesh, IndexAt(positions, second)),
                       Position(mesh, IndexAt(positions, third))};
    const TexCoord t[3] = {TexCoordAt(mesh, IndexAt(texcoords, 0)),
                           TexCoordAt(mesh, IndexAt(texcoords, second)),
                           TexCoordAt(mesh, IndexAt(texcoords, third))};
    return ComputeTriangleFrame(p, t);
}

void StoreTriangle(const TriangleFrame& a, FaceFrameStore& store) {
    const Vec3 tangents[3] = {a.tangent, a.tangent, a.tangent};
    const Vec3 binormals[3] = {a.binormal, a.binormal, a.binormal};
    store.AddFace(tangents, binormals);
}

// The corners the two triangles share, 0 and 2, carry both frames added up.
void StoreQuad(const TriangleFrame& a, const TriangleFrame& b, FaceFrameStore& store) {
    const Vec3 shared_tangent = Add(a.tangent, b.tangent);
    const Vec3 shared_binormal = Add(a.binormal, b.binormal);
    const Vec3 tangents[4] = {shared_tangent, a.tangent, shared_tangent, b.tangent};
    const Vec3 binormals[4] = {shared_binormal, a.binormal, shared_binormal, b.binormal};
    store.AddFace(tangents, binormals);
}

}  // namespace

void BuildFaceFrames(sdk::IMesh& mesh, uint32_t face_count, FaceFrameStore& store) {
    store.Reserve(face_count, size_t{face_count} * 3);
    for (uint32_t face = 0; face < face_count; ++face) {
        const sdk::FaceIndices positions = FacePositionIndices(mesh, face);
        const sdk::FaceIndices texcoords = FaceTexCoordIndices(mesh, face);
        // the corner count comes from the position record alone
        const TriangleFrame first = FrameOfTriangle(mesh, positions, texcoords, 1, 2);
        if (IsQuad(positions)) {
            const TriangleFrame second = FrameOfTriangle(mesh, positions, texcoords, 2, 3);
            StoreQuad(first, second, store);
        } else {
            StoreTriangle(first, store);
        }
    }
}

}  // namespace velbrook
