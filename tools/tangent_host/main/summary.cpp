/*
 * Boils the corner rows of a run down to counts and prints them as text. StatsOf reduces one
 * mesh's rows to a MeshStats, and PrintSummary works from those alone, so the rows need not be
 * kept for it. Its closing figures are sums over the meshes. Tangents are told apart within one
 * mesh, so one that occurs in two meshes counts twice in the total of distinct tangents.
 */
#include "tools/tangent_host/main/summary.h"

#include <bit>
#include <cmath>
#include <set>
#include <tuple>

#include "tools/tangent_host/common/console.h"

namespace tangent_host {

namespace {

using Bits = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// Bit patterns have a strict order, which std::set needs and floats lose once a NaN is among them.
// It follows that 0.0 and -0.0 count as two tangents, and that NaNs count as one where their bits
// agree.
Bits BitsOf(const Vec3& v) {
    return {std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
            std::bit_cast<std::uint32_t>(v.z)};
}

// Compares by value, so -0.0 is zero here although BitsOf tells it from 0.0. A NaN component makes
// the answer false.
bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Milliseconds(double seconds) {
    char text[32];
    // 0.0123456 seconds gives "12.346 ms". A text too long for the buffer is cut, not written past
    // its end.
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1000.0);
    return text;
}

MeshStats Totals(const std::vector<MeshStats>& meshes) {
    // label and made_normals keep their defaults, as neither can be summed. With no meshes every
    // figure stays 0.
    MeshStats total;
    for (const MeshStats& mesh : meshes) {
        total.triangles += mesh.triangles;
        total.quads += mesh.quads;
        total.corners += mesh.corners;
        total.distinct_tangents += mesh.distinct_tangents;
        total.zero_frames += mesh.zero_frames;
        total.non_finite_frames += mesh.non_finite_frames;
        total.seconds += mesh.seconds;
    }
    return total;
}

// "12 (4 triangles, 8 quads)"
std::string FaceCount(const MeshStats& stats) {
    return std::to_string(stats.triangles + stats.quads) + " (" +
           std::to_string(stats.triangles) + " triangles, " + std::to_string(stats.quads) +
           " quads)";
}

// Three meshes and nothing amiss give "3"; three calculated and one refused give "3 calculated, 1
// refused".
std::string MeshCount(const RunSummary& summary) {
    std::string text = std::to_string(summary.meshes.size());
    if (summary.failed.empty() && summary.refused.empty()) {
        return text;
    }
    text += " calculated";
    if (!summary.failed.empty()) {
        text += ", " + std::to_string(summary.failed.size()) + " failed";
    }
    if (!summary.refused.empty()) {
        text += ", " + std::to_string(summary.refused.size()) + " refused";
    }
    return text;
}

// ", smooth normals made" where the importer made the mesh's normals.
std::string MadeNormalsText(const MeshStats& mesh) {
    return mesh.made_normals == NormalMaking::Keep
               ? std::string()
               : ", " + NameOf(mesh.made_normals) + " normals made";
}

void PrintMeshLine(std::FILE* out, const MeshStats& mesh) {
    // The casts match %llu on platforms where std::uint64_t is unsigned long. The temporary
    // strings live until the call returns, so their c_str() pointers hold.
    std::fprintf(out,
                 "  %s: faces %s, %llu corners, %llu distinct tangents, %llu zero frames%s, %s\n",
                 Printable(mesh.label).c_str(), FaceCount(mesh).c_str(),
                 static_cast<unsigned long long>(mesh.corners),
                 static_cast<unsigned long long>(mesh.distinct_tangents),
                 static_cast<unsigned long long>(mesh.zero_frames),
                 MadeNormalsText(mesh).c_str(), Milliseconds(mesh.seconds).c_str());
}

// One line per mesh where there are several, or where a mesh's normals were
// made, which its line tells.
bool PrintsMeshLines(const RunSummary& summary) {
    if (summary.meshes.size() > 1) {
        return true;
    }
    for (const MeshStats& mesh : summary.meshes) {
        if (mesh.made_normals != NormalMaking::Keep) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The face counts come from the mesh but the corner count from rows, so rows must hold the rows of
// this whole mesh and of no other.
MeshStats StatsOf(const CalculatedMesh& mesh, const std::vector<CornerRow>& rows) {
    MeshStats stats;
    stats.label = mesh.label;
    stats.triangles = mesh.counts.triangles;
    stats.quads = mesh.counts.quads;
    stats.corners = rows.size();
    stats.made_normals = mesh.made_normals;
    stats.seconds = mesh.seconds;
    std::set<Bits> tangents;
    for (const CornerRow& row : rows) {
        tangents.insert(BitsOf(row.tangent));
        // A corner counts once here even when both its vectors are zero. It can count below as
        // well: a zero tangent beside a NaN binormal raises both figures.
        if (IsZero(row.tangent) || IsZero(row.binormal)) {
            ++stats.zero_frames;
        }
        if (!IsFinite(row.tangent) || !IsFinite(row.binormal)) {
            ++stats.non_finite_frames;
        }
    }
    stats.distinct_tangents = tangents.size();
    return stats;
}

void PrintSummary(std::FILE* out, const RunSummary& summary) {
    const MeshStats total = Totals(summary.meshes);
    std::fprintf(out, "file: %s\n", Printable(summary.file).c_str());
    std::fprintf(out, "meshes: %s\n", MeshCount(summary).c_str());
    // A single mesh with its own normals gets no line, since the totals below would repeat its
    // figures.
    if (PrintsMeshLines(summary)) {
        for (const MeshStats& mesh : summary.meshes) {
            PrintMeshLine(out, mesh);
        }
    }
    std::fprintf(out, "faces: %s\n", FaceCount(total).c_str());
    std::fprintf(out, "corners: %llu\n", static_cast<unsigned long long>(total.corners));
    std::fprintf(out, "distinct tangents: %llu\n",
                 static_cast<unsigned long long>(total.distinct_tangents));
    std::fprintf(out, "corners with a zero frame: %llu\n",
                 static_cast<unsigned long long>(total.zero_frames));
    std::fprintf(out, "corners with a non-finite frame: %llu\n",
                 static_cast<unsigned long long>(total.non_finite_frames));
    std::fprintf(out, "time: %s calculating, %s in all\n", Milliseconds(total.seconds).c_str(),
                 Milliseconds(summary.total_seconds).c_str());
}

}  // namespace tangent_host
