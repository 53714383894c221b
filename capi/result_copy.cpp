/*
 * Moves finished tangents and binormals from the calculation's indexed records to flat per-corner
 * arrays. Both sets of records are validated in full before the first write, so a failure leaves
 * the output untouched. The mesh and output must have passed CheckMesh and CheckOutput, as the
 * copy relies on their face starts, corner counts and room without testing them again.
 */
#include "capi/result_copy.h"

namespace velbrook::capi {

namespace {

namespace sdk = QuarvelC_SDK_105;

// The size is compared first, so records[face] stays in range; a triangle's unused fourth entry is
// not looked at.
bool RecordsCover(const Array<sdk::FaceIndices>& records, size_t vector_count,
                  const CheckedMesh& mesh) {
    if (records.size() != mesh.face_count) {
        return false;
    }
    for (uint32_t face = 0; face < mesh.face_count; ++face) {
        for (uint32_t corner = 0; corner < mesh.corner_counts[face]; ++corner) {
            if (records[face].entries[corner] >> 1 >= vector_count) {
                return false;
            }
        }
    }
    return true;
}

void CopyVector(const sdk::Vec3& vector, float* to) { __builtin_memcpy(to, &vector, sizeof vector); }

}  // namespace

bool CopyResults(const ArrayMesh& results, const CheckedMesh& mesh, const velbrook_output& output,
                 MessageText& fault) {
    if (!RecordsCover(results.face_tangent_indices(), results.tangents().size(), mesh) ||
        !RecordsCover(results.face_binormal_indices(), results.binormals().size(), mesh)) {
        fault = MessageText("the calculation left a face corner without a tangent or binormal");
        return false;
    }
    for (uint32_t face = 0; face < mesh.face_count; ++face) {
        const sdk::FaceIndices& tangent_record = results.face_tangent_indices()[face];
        const sdk::FaceIndices& binormal_record = results.face_binormal_indices()[face];
        const size_t start = mesh.face_starts[face];
        for (uint32_t corner = 0; corner < mesh.corner_counts[face]; ++corner) {
            // The second corner of a face starting at 3 is corner 4, whose floats begin at 12.
            const size_t at = start + corner;
            const uint32_t tangent = tangent_record.entries[corner] >> 1;
            CopyVector(results.tangents()[tangent], output.tangents + at * 3);
            CopyVector(results.binormals()[binormal_record.entries[corner] >> 1],
                       output.binormals + at * 3);
            if (output.welded_indices != nullptr) {
                output.welded_indices[at] = tangent;
            }
        }
    }
    return true;
}

}  // namespace velbrook::capi
