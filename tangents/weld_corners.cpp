/*
 * Welds by brute force: for each corner, SumMatchingFrames rescans the whole mesh and adds up the
 * stored frames of the corners that match, then WeldCorners normalises the sums and appends them.
 * No result is reused, so corners that match still get separate entries.
 */
#include "tangents/weld_corners.h"

#include "math/normalize.h"
#include "math/vec3_ops.h"
#include "tangents/corner_match.h"
#include "tangents/weld_face_records.h"

namespace velbrook {

namespace {

struct FrameSums {
    Vec3 tangent{0.0f, 0.0f, 0.0f};
    Vec3 binormal{0.0f, 0.0f, 0.0f};
};

// Adds the frames of all matching corners in scan order: faces ascending,
// corners ascending, each candidate read from the mesh again.
FrameSums SumMatchingFrames(sdk::IMesh& mesh, uint32_t face_count,
                            const FaceFrameStore& store, const CornerAttributes& reference) {
    // Stays zero when nothing matches: a reference with a NaN component does not match even
    // itself.
    FrameSums sums;
    for (uint32_t face = 0; face < face_count; ++face) {
        const FaceRecords records = ReadFaceRecords(mesh, face, store);
        const uint32_t corners = CornerCountOf(records.positions);
        for (uint32_t corner = 0; corner < corners; ++corner) {
            if (CornersMatch(reference, ReadCorner(mesh, records, corner))) {
                // Float sums depend on the order of addition, so another scan order could change
                // the last bits.
                Accumulate(sums.tangent, store.Tangent(face, corner));
                Accumulate(sums.binormal, store.Binormal(face, corner));
            }
        }
    }
    return sums;
}

}  // namespace

void WeldCorners(sdk::IMesh& mesh, uint32_t face_count, const FaceFrameStore& store) {
    uint32_t running_index = 0;
    for (uint32_t face = 0; face < face_count; ++face) {
        const FaceRecords records = ReadFaceRecords(mesh, face, store);
        const uint32_t corners = CornerCountOf(records.positions);
        // entry 0 keeps the quad flag; a triangle's entry 3 stays 0
        sdk::FaceIndices output{{corners == 4 ? 1u : 0u, 0u, 0u, 0u}};
        for (uint32_t corner = 0; corner < corners; ++corner) {
            const CornerAttributes reference = ReadCorner(mesh, records, corner);
            FrameSums sums = SumMatchingFrames(mesh, face_count, store, reference);
            Normalize(sums.tangent);
            Normalize(sums.binormal);
            mesh.AddTangent(&sums.tangent);
            mesh.AddBinormal(&sums.binormal);
            // After one quad, the next quad's first corner has index 4 and stores (4 << 1) | 1 =
            // 9; its second stores 10.
            output.entries[corner] = (running_index << 1) | (output.entries[corner] & 1u);
            ++running_index;
        }
        // Tangents and binormals were appended in pairs, so one record serves both.
        mesh.AddFaceTangentIndices(&output);
        mesh.AddFaceBinormalIndices(&output);
    }
}

}  // namespace velbrook
