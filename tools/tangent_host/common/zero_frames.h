// A mesh whose every frame is zero: its texture coordinates span no area on
// any face (most often one texture coordinate for the whole mesh), so it has
// no tangent space at all.  Calculated without an error, it would pass
// unnoticed; both commands warn about it.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_ZERO_FRAMES_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_ZERO_FRAMES_H

#include <cstdint>
#include <string>

#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/common/console.h"

namespace tangent_host {

// The corners whose tangent or binormal is (0, 0, 0).
std::uint64_t ZeroFrameCount(const CalculatedMesh& mesh);

// One warning, naming the file, the mesh and the count, when every corner
// of the mesh has a zero frame.
void WarnIfEveryFrameIsZero(const std::string& file, const CalculatedMesh& mesh, Console& console);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_ZERO_FRAMES_H
