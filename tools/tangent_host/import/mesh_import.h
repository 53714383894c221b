// Reads a mesh file with Assimp and turns each of its meshes into the mesh
// data a host hands to the calculator.  The file's data is kept as it is: no
// triangulation (quads stay quads), no welding, and no texture coordinates
// made up where the file has none; normals are made only where the file has
// none and the user asks for them.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MESH_IMPORT_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MESH_IMPORT_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "tools/tangent_host/import/missing_normals.h"

namespace tangent_host {

// The file as a whole cannot be used: missing, unreadable, empty, not a mesh
// file Assimp reads, or without any mesh to work on.  The text says what is
// wrong, without the file name.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FaceCounts {
    std::uint64_t triangles = 0;           // as sent to the calculator, fan triangles included
    std::uint64_t quads = 0;
    std::uint64_t split_polygons = 0;      // polygons of five or more corners
    std::uint64_t fan_triangles = 0;       // the triangles they were split into
    std::uint64_t skipped_points = 0;
    std::uint64_t skipped_lines = 0;
};

struct ImportedMesh {
    std::string label;        // the mesh's name, made unique within the file
    host::MeshData data;      // data.name is the label
    FaceCounts counts;
    NormalMaking made_normals = NormalMaking::Keep;   // Keep: the file's own normals
};

struct RefusedMesh {
    std::string label;
    std::string reason;
    std::string advice;   // how the user may get it calculated; may be empty
};

struct ImportedFile {
    std::vector<ImportedMesh> meshes;       // in the file's order
    std::vector<RefusedMesh> refused;
    std::vector<std::string> warnings;      // each about one mesh, label first
};

struct ImportSettings {
    NormalMaking normals = NormalMaking::Keep;   // for the meshes without
    std::uint64_t memory_limit = 0;              // bytes the import may take; 0: no bound
    // --verbose: what the import child printed is shown as it printed it
    // (ImportInOwnProcess), whatever the outcome
    bool show_library_output = false;
    // false: a mesh without texture coordinates (normals) is kept, with none
    bool texcoords_needed = true;
    bool normals_needed = true;
};

// The import in this process, without a memory limit of its own (the
// settings' limit is for ImportInOwnProcess, import_process.h).  Throws
// InputError when the file cannot be used at all, std::bad_alloc when memory
// runs out.
ImportedFile ImportMeshFile(const std::string& path, const ImportSettings& settings);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MESH_IMPORT_H
