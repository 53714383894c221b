// One row per face corner of a calculated mesh: the corner's input
// attributes beside the tangent and binormal the calculator gave it.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_CORNER_ROWS_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_CORNER_ROWS_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/common/calculation.h"

namespace tangent_host {

using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;

struct CornerRow {
    std::uint32_t face;
    std::uint32_t corner;
    Vec3 position;
    TexCoord texcoord;
    Vec3 normal;
    Vec3 tangent;
    Vec3 binormal;
    std::uint32_t tangent_index;   // from the face's tangent index record
};

// The calculator's output does not line up with the mesh (a record missing,
// an index past the end of a list).
class OutputShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MeshRows {
    std::string label;
    std::vector<CornerRow> rows;
};

std::vector<CornerRow> CornerRowsOf(const CalculatedMesh& mesh);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_CORNER_ROWS_H
