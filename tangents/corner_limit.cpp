/*
 * Throws a Failure that states the mesh's counts when its face corners exceed kCornerLimit; a
 * count equal to the limit passes.
 */
#include "tangents/corner_limit.h"

#include "runtime/failure.h"

namespace velbrook {

namespace {

[[noreturn]] void ThrowPastTheLimit(Failure failure) {
    throw failure.Append(", more than the ")
        .Append(kCornerLimit)
        .Append(" its tangent index records can hold");
}

}  // namespace

void CheckFacesWithinCornerLimit(uint32_t face_count) {
    // Widened before multiplying: in 32 bits, 1431655766 faces would wrap to 2 corners and pass.
    const uint64_t fewest_corners = uint64_t{face_count} * 3;
    if (fewest_corners > kCornerLimit) {
        ThrowPastTheLimit(Failure("the mesh has ")
                              .Append(face_count)
                              .Append(" faces, so at least ")
                              .Append(fewest_corners)
                              .Append(" face corners"));
    }
}

// Catches what the three-corner minimum lets through: 600000000 quads count as 1800000000 there
// but store 2400000000 corners.
void CheckCornersWithinCornerLimit(size_t corner_count) {
    if (corner_count > kCornerLimit) {
        ThrowPastTheLimit(
            Failure("the mesh has ").Append(uint64_t{corner_count}).Append(" face corners"));
    }
}

}  // namespace velbrook
