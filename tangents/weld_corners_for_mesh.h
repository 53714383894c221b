#ifndef VELBROOK_TANGENTS_WELD_CORNERS_FOR_MESH_H
#define VELBROOK_TANGENTS_WELD_CORNERS_FOR_MESH_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/work_memory.h"
#include "sdk/plugin_sdk.h"
#include "tangents/corner_reads.h"

namespace velbrook {

// Where the two passes cost about the same, a microsecond: below it the
// all-pairs pass, with its literal pattern of mesh queries, is the cheaper
// (the indexed pass has tables to set up), above it its quadratic cost soon
// outgrows the indexed pass's.
inline constexpr size_t kAllPairsCornerLimit = 12;

// Welds with WeldCorners, on frames computed from the reads, or with
// WeldCornersFromReads, which append the same, chosen by the number of
// corners read, so the choice costs no mesh query.  `reads` is what
// ReadFaces kept; the indexed pass releases it once it is done with it, and
// takes its tables from `memory`.
void WeldCornersForMesh(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        CornerReads&& reads, WorkMemory& memory);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_CORNERS_FOR_MESH_H
