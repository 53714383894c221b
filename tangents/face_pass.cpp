#include "tangents/face_pass.h"

#include "math/vec3_ops.h"
#include "tangents/mesh_records.h"
#include "tangents/triangle_frames.h"

namespace velbrook {

namespace {

// Faces read but not yet stored: their triangles in reading order, and for
// each face whether it is a quad (two triangles) or a triangle.
struct FaceBatch {
    TriangleFrameBatch frames;
    bool quads[kTriangleBatch] = {};
    uint32_t face_count = 0;

    bool HasRoomForAFace() const { return frames.Count() + 2 <= kTriangleBatch; }
};

// Reads the triangle (0, second, third) of a face, three positions, then
// three texture coordinates, each in corner order, and adds it to the batch.
// Always inline: the compiler would keep it a call, which costs a triangle
// mesh some 6 % of the pass.
__attribute__((always_inline)) inline TriangleCorners ReadTriangle(
    sdk::IMesh& mesh, const sdk::FaceIndices& positions, const sdk::FaceIndices& texcoords,
    uint32_t second, uint32_t third, FaceBatch& batch) {
    TriangleCorners triangle{};
    triangle.positions[0] = Position(mesh, IndexAt(positions, 0));
    triangle.positions[1] = Position(mesh, IndexAt(positions, second));
    triangle.positions[2] = Position(mesh, IndexAt(positions, third));
    triangle.texcoords[0] = TexCoordAt(mesh, IndexAt(texcoords, 0));
    triangle.texcoords[1] = TexCoordAt(mesh, IndexAt(texcoords, second));
    triangle.texcoords[2] = TexCoordAt(mesh, IndexAt(texcoords, third));
    batch.frames.Add(triangle);
    return triangle;
}

// Keeps what was read of the triangle's corner `at` as the next corner's.
void KeepRead(CornerReadRecorder& recorder, const TriangleCorners& triangle, uint32_t at,
              uint32_t face) {
    recorder.Add({triangle.positions[at], triangle.texcoords[at]}, face);
}

// A quad's corners 0 and 2 are read twice, once for each triangle; what the
// first triangle read is kept.
void ReadFace(sdk::IMesh& mesh, uint32_t face, FaceBatch& batch,
              CornerReadRecorder& recorder) {
    const sdk::FaceIndices positions = FacePositionIndices(mesh, face);
    const sdk::FaceIndices texcoords = FaceTexCoordIndices(mesh, face);
    // the corner count comes from the position record alone
    const bool quad = IsQuad(positions);
    batch.quads[batch.face_count++] = quad;
    const TriangleCorners first = ReadTriangle(mesh, positions, texcoords, 1, 2, batch);
    for (uint32_t corner = 0; corner < 3; ++corner) {
        KeepRead(recorder, first, corner, face);
    }
    if (quad) {
        const TriangleCorners second = ReadTriangle(mesh, positions, texcoords, 2, 3, batch);
        KeepRead(recorder, second, 2, face);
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

// Computes the frames of the batch's triangles and stores its faces in order.
void StoreBatch(FaceBatch& batch, FaceFrameStore& store) {
    batch.frames.Compute();
    const TriangleFrameBatch& frames = batch.frames;
    uint32_t triangle = 0;
    for (uint32_t face = 0; face < batch.face_count; ++face) {
        if (batch.quads[face]) {
            StoreQuad(frames.Frame(triangle), frames.Frame(triangle + 1), store);
            triangle += 2;
        } else {
            StoreTriangle(frames.Frame(triangle), store);
            triangle += 1;
        }
    }
}

// The mesh is asked exactly what and when it would be if every triangle's
// frame were computed as soon as it is read: the frames depend on nothing
// else, and a failure of the mesh leaves the pass, whose store is then
// discarded.
void BuildFaceFramesKeeping(sdk::IMesh& mesh, uint32_t face_count, FaceFrameStore& store,
                            CornerReadRecorder& recorder) {
    store.Reserve(face_count);
    FaceBatch batch;
    uint32_t face = 0;
    while (face < face_count) {
        batch.frames.Clear();
        batch.face_count = 0;
        do {
            ReadFace(mesh, face, batch, recorder);
            ++face;
        } while (face < face_count && batch.HasRoomForAFace());
        StoreBatch(batch, store);
    }
}

}  // namespace

void BuildFaceFrames(sdk::IMesh& mesh, uint32_t face_count, FaceFrameStore& store,
                     CornerReads& reads) {
    CornerReadRecorder recorder(face_count, reads);
    BuildFaceFramesKeeping(mesh, face_count, store, recorder);
}

}  // namespace velbrook
