// The frames of a mesh's faces computed from what ReadFaces kept, the same
// to the bit as those BuildFaceFrames stores: the same triangles, (0, 1, 2)
// and for a quad (0, 2, 3), from the same records, through the same batch.
#ifndef VELBROOK_TANGENTS_FRAMES_FROM_READS_H
#define VELBROOK_TANGENTS_FRAMES_FROM_READS_H

#include <stddef.h>
#include <stdint.h>

#include "math/vec3_ops.h"
#include "tangents/corner_reads.h"
#include "tangents/face_frame_store.h"
#include "tangents/triangle_frames.h"

namespace velbrook {

// A face's frames: one per corner, a quad's corners 0 and 2 carrying the sum
// of its two triangles' frames.
struct FaceFrames {
    uint32_t corner_count;
    QuarvelC_SDK_105::Vec3 tangents[4];
    QuarvelC_SDK_105::Vec3 binormals[4];
};

namespace frames_from_reads {

inline TriangleCorners TriangleOf(const CornerRead* face, uint32_t a, uint32_t b, uint32_t c) {
    return {{face[a].position, face[b].position, face[c].position},
            {face[a].texcoord, face[b].texcoord, face[c].texcoord}};
}

inline FaceFrames FramesOf(const TriangleFrameBatch& batch, uint32_t& triangle, bool quad) {
    const TriangleFrame& a = batch.Frame(triangle++);
    if (!quad) {
        return {3, {a.tangent, a.tangent, a.tangent, {}}, {a.binormal, a.binormal, a.binormal, {}}};
    }
    const TriangleFrame& b = batch.Frame(triangle++);
    const QuarvelC_SDK_105::Vec3 shared_tangent = Add(a.tangent, b.tangent);
    const QuarvelC_SDK_105::Vec3 shared_binormal = Add(a.binormal, b.binormal);
    return {4,
            {shared_tangent, a.tangent, shared_tangent, b.tangent},
            {shared_binormal, a.binormal, shared_binormal, b.binormal}};
}

}  // namespace frames_from_reads

// Calls visit(first_corner, frames) for every face in order, first_corner
// being the place of the face's corner 0 among all corners.  The frames of
// up to kTriangleBatch triangles are computed together.
template <typename Visit>
void ForEachFaceFrame(const CornerReads& reads, Visit&& visit) {
    const auto face_count = static_cast<uint32_t>(reads.corner_counts.size());
    const CornerRead* corner_reads = reads.of_corner.data();
    TriangleFrameBatch batch;
    size_t corner = 0;
    uint32_t face = 0;
    while (face < face_count) {
        batch.Clear();
        const uint32_t batch_start = face;
        size_t read = corner;
        while (face < face_count && batch.Count() + 2 <= kTriangleBatch) {
            const CornerRead* face_reads = corner_reads + read;
            batch.Add(frames_from_reads::TriangleOf(face_reads, 0, 1, 2));
            if (reads.corner_counts[face] == 4) {
                batch.Add(frames_from_reads::TriangleOf(face_reads, 0, 2, 3));
            }
            read += reads.corner_counts[face];
            ++face;
        }
        batch.Compute();
        uint32_t triangle = 0;
        for (uint32_t at = batch_start; at < face; ++at) {
            const bool quad = reads.corner_counts[at] == 4;
            visit(corner, frames_from_reads::FramesOf(batch, triangle, quad));
            corner += quad ? 4 : 3;
        }
    }
}

// Fills an empty store with the frames BuildFaceFrames would have stored.
inline void StoreFramesFromReads(const CornerReads& reads, FaceFrameStore& store) {
    store.Reserve(static_cast<uint32_t>(reads.corner_counts.size()));
    ForEachFaceFrame(reads, [&](size_t, const FaceFrames& frames) {
        if (frames.corner_count == 4) {
            store.AddFace<4>(frames.tangents, frames.binormals);
        } else {
            const QuarvelC_SDK_105::Vec3 tangents[3] = {frames.tangents[0], frames.tangents[1],
                                                        frames.tangents[2]};
            const QuarvelC_SDK_105::Vec3 binormals[3] = {frames.binormals[0], frames.binormals[1],
                                                         frames.binormals[2]};
            store.AddFace<3>(tangents, binormals);
        }
    });
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FRAMES_FROM_READS_H
