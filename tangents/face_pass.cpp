#include "tangents/face_pass.h"

#include "math/vec3_ops.h"
#include "tangents/mesh_records.h"
#include "tangents/triangle_frame.h"

namespace velbrook {

namespace {

// The reads of a triangle (0, second, third) of a face: three positions,
// then three texture coordinates, each read in corner order.
struct TriangleReads {
    Vec3 p[3];
    TexCoord t[3];
};

TriangleReads ReadTriangle(sdk::IMesh& mesh, const sdk::FaceIndices& positions,
                           const sdk::FaceIndices& texcoords, uint32_t second,
                           uint32_t third) {
    return {{Position(mesh, IndexAt(positions, 0)), Position(mesh, IndexAt(positions, second)),
             Position(mesh, IndexAt(positions, third))},
            {TexCoordAt(mesh, IndexAt(texcoords, 0)), TexCoordAt(mesh, IndexAt(texcoords, second)),
             TexCoordAt(mesh, IndexAt(texcoords, third))}};
}

// Keeps what was read of the triangle's corner `at` as the next corner's.
void KeepRead(CornerReadRecorder* recorder, const TriangleReads& reads, uint32_t at,
              uint32_t face) {
    if (recorder != nullptr) {
        recorder->Add({reads.p[at], reads.t[at]}, face);
    }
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

// Without a recorder nothing is kept.  A quad's corners 0 and 2 are read
// twice, once for each triangle; what the first triangle read is kept.
void BuildFaceFramesKeeping(sdk::IMesh& mesh, uint32_t face_count, FaceFrameStore& store,
                            CornerReadRecorder* recorder) {
    store.Reserve(face_count);
    for (uint32_t face = 0; face < face_count; ++face) {
        const sdk::FaceIndices positions = FacePositionIndices(mesh, face);
        const sdk::FaceIndices texcoords = FaceTexCoordIndices(mesh, face);
        // the corner count comes from the position record alone
        const TriangleReads first_reads = ReadTriangle(mesh, positions, texcoords, 1, 2);
        const TriangleFrame first = ComputeTriangleFrame(first_reads.p, first_reads.t);
        for (uint32_t corner = 0; corner < 3; ++corner) {
            KeepRead(recorder, first_reads, corner, face);
        }
        if (IsQuad(positions)) {
            const TriangleReads second_reads = ReadTriangle(mesh, positions, texcoords, 2, 3);
            const TriangleFrame second = ComputeTriangleFrame(second_reads.p, second_reads.t);
            KeepRead(recorder, second_reads, 2, face);
            StoreQuad(first, second, store);
        } else {
            StoreTriangle(first, store);
        }
    }
}

}  // namespace

void BuildFaceFrames(sdk::IMesh& mesh, uint32_t face_count, FaceFrameStore& store) {
    BuildFaceFramesKeeping(mesh, face_count, store, nullptr);
}

void BuildFaceFrames(sdk::IMesh& mesh, uint32_t face_count, FaceFrameStore& store,
                     CornerReads& reads) {
    CornerReadRecorder recorder(face_count, reads);
    BuildFaceFramesKeeping(mesh, face_count, store, &recorder);
}

}  // namespace velbrook
