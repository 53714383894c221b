// Copies what the calculation appended to the array mesh into the caller's
// arrays, one tangent and binormal per face corner in corner order.
#ifndef VELBROOK_CAPI_RESULT_COPY_H
#define VELBROOK_CAPI_RESULT_COPY_H

#include "capi/array_mesh.h"
#include "capi/mesh_checks.h"
#include "capi/message_text.h"
#include "velbrook/velbrook.h"

namespace velbrook::capi {

// Checks first that every face got its records and that every record names
// an appended vector, and writes nothing unless all do (returning false with
// the fault); then writes every corner.
bool CopyResults(const ArrayMesh& results, const CheckedMesh& mesh, const velbrook_output& output,
                 MessageText& fault);

}  // namespace velbrook::capi

#endif  // VELBROOK_CAPI_RESULT_COPY_H
