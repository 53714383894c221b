/*
 * Throws the Failure that stops a welding pass when a face's corner count differs from the stored
 * one, naming both.
 */
#include "tangents/weld_face_records.h"

#include "runtime/failure.h"

namespace velbrook {

void ThrowCornerCountChanged(uint32_t face, uint32_t now, uint32_t stored) {
    throw Failure("face ")
        .Append(face)
        .Append(" has ")
        .Append(now)
        .Append(" corners now but had ")
        .Append(stored)
        .Append(" when its frames were computed");
}

}  // namespace velbrook
