/*
 * Counts the corners with a zero tangent or binormal and warns when that count equals the number
 * of tangents. The warning is a single line on the console and stops nothing.
 */
#include "tools/tangent_host/common/zero_frames.h"

#include <algorithm>

namespace tangent_host {

namespace {

// Negative zero compares equal and counts as zero; a NaN does not.
bool IsZero(const QuarvelC_SDK_105::Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

std::uint64_t ZeroFrameCount(const CalculatedMesh& mesh) {
    const std::vector<QuarvelC_SDK_105::Vec3>& tangents = mesh.output.tangents;
    const std::vector<QuarvelC_SDK_105::Vec3>& binormals = mesh.output.binormals;
    // The longer list sets the range: with 3 tangents and 2 binormals, the third corner is judged
    // by its tangent alone.
    const std::size_t corners = std::max(tangents.size(), binormals.size());
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < corners; ++i) {
        // a list shorter than the other is the calculator's fault, reported
        // elsewhere; its missing entries count as not zero
        const bool zero_tangent = i < tangents.size() && IsZero(tangents[i]);
        const bool zero_binormal = i < binormals.size() && IsZero(binormals[i]);
        count += (zero_tangent || zero_binormal) ? 1 : 0;
    }
    return count;
}

void WarnIfEveryFrameIsZero(const std::string& file, const CalculatedMesh& mesh, Console& console) {
    const std::size_t corners = mesh.output.tangents.size();
    // An empty mesh would otherwise match as 0 == 0, and a mesh with errors has been reported
    // already.
    if (corners == 0 || !mesh.errors.empty() || ZeroFrameCount(mesh) != corners) {
        return;
    }
    console.Warning(file + ": mesh '" + mesh.label + "': all " + std::to_string(corners) +
                    (corners == 1 ? " corner has" : " corners have") +
                    " a zero frame: its texture coordinates span no area on any face (one "
                    "texture coordinate for the whole mesh?), so it has no tangent space");
}

}  // namespace tangent_host
