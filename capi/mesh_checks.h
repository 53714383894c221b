// The checks a caller's mesh passes before the calculation sees it, so that
// nothing the calculation reads lies outside the caller's arrays and no
// count or offset wraps around.  Each check names the first fault it finds.
#ifndef VELBROOK_CAPI_MESH_CHECKS_H
#define VELBROOK_CAPI_MESH_CHECKS_H

#include <stddef.h>

#include "capi/message_text.h"
#include "velbrook/velbrook.h"
#include "runtime/array.h"

namespace velbrook::capi {

// One attribute array as the mesh reads it: element i at bytes + i * stride.
struct AttributeView {
    const unsigned char* bytes = nullptr;
    size_t count = 0;
    size_t stride = 0;
};

// The caller's mesh once it passed every check.
struct CheckedMesh {
    AttributeView positions;
    AttributeView texcoords;
    AttributeView normals;
    uint32_t face_count = 0;
    size_t corner_count = 0;
    const velbrook_uint32* corner_counts = nullptr;
    const velbrook_uint32* position_indices = nullptr;
    const velbrook_uint32* texcoord_indices = nullptr;
    const velbrook_uint32* normal_indices = nullptr;
    // face_starts[f] is the first corner of face f, in all three index arrays
    Array<size_t> face_starts;
};

// Fills `checked` from the mesh and returns true, or returns false with the
// fault in `fault`.  May throw the platform's allocation failure.
bool CheckMesh(const velbrook_mesh& mesh, CheckedMesh& checked, MessageText& fault);

// Whether the output has room for every corner of the checked mesh.
bool CheckOutput(const velbrook_output& output, const CheckedMesh& mesh, MessageText& fault);

}  // namespace velbrook::capi

#endif  // VELBROOK_CAPI_MESH_CHECKS_H
