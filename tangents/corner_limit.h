// The most face corners a mesh may have.  A welded face's index record holds
// each corner's place among all corners shifted left by one, with the quad
// flag in bit 0, in 32 bits: a corner from 2^31 on would lose its top bit
// and point at another corner's tangent.
#ifndef VELBROOK_TANGENTS_CORNER_LIMIT_H
#define VELBROOK_TANGENTS_CORNER_LIMIT_H

#include <stddef.h>
#include <stdint.h>

namespace velbrook {

constexpr uint64_t kCornerLimit = 0x7FFFFFFF;

// Before the face pass: refuses a mesh whose faces alone, at three corners
// each, pass the limit, before any per-corner memory is taken.
void CheckFacesWithinCornerLimit(uint32_t face_count);

// After the face pass, before the welding pass takes its tables or writes a
// record: refuses a mesh whose faces stored more corners than the limit.
void CheckCornersWithinCornerLimit(size_t corner_count);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_LIMIT_H
