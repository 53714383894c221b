/*
 * Names the failed query and its argument in the thrown message, as in GetNormal(7).
 */
#include "tangents/mesh_records.h"

#include "runtime/failure.h"

namespace velbrook {

void ThrowNoRecord(const char* query, uint32_t argument) {
    throw Failure("the mesh answered ").Append(query).Append("(").Append(argument).Append(
        ") with no record");
}

}  // namespace velbrook
