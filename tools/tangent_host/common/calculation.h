// One mesh run through the calculator's Calculate, as the host calls it:
// with an error reporter and a progress reporter that speak on the console.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_CALCULATION_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_CALCULATION_H

#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

struct CalculatedMesh {
    std::string label;
    host::MeshData data;
    host::MeshOutput output;
    FaceCounts counts;
    NormalMaking made_normals = NormalMaking::Keep;
    std::vector<std::string> errors;   // every text the error reporter received
    double seconds = 0.0;              // the Calculate call alone
};

// `file` names the mesh file in the error reporter's lines.
CalculatedMesh Calculate(QuarvelC_SDK_105::ITangentBasisCalculator& calculator,
                         ImportedMesh mesh, const std::string& file, Console& console);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_CALCULATION_H
