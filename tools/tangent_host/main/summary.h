// The summary printed when no rows are asked for.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_MAIN_SUMMARY_H
#define VELBROOK_TOOLS_TANGENT_HOST_MAIN_SUMMARY_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/common/corner_rows.h"

namespace tangent_host {

struct MeshStats {
    std::string label;
    std::uint64_t triangles = 0;
    std::uint64_t quads = 0;
    std::uint64_t corners = 0;
    std::uint64_t distinct_tangents = 0;   // by bit pattern, within the mesh
    std::uint64_t zero_frames = 0;         // tangent or binormal (0, 0, 0)
    std::uint64_t non_finite_frames = 0;   // a NaN or infinite component in either
    NormalMaking made_normals = NormalMaking::Keep;
    double seconds = 0.0;
};

MeshStats StatsOf(const CalculatedMesh& mesh, const std::vector<CornerRow>& rows);

struct RunSummary {
    std::string file;
    std::vector<MeshStats> meshes;       // calculated without an error
    std::vector<std::string> failed;     // the calculator reported an error
    std::vector<std::string> refused;    // not calculated
    double total_seconds = 0.0;          // import, calculation and the rest
};

void PrintSummary(std::FILE* out, const RunSummary& summary);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_MAIN_SUMMARY_H
