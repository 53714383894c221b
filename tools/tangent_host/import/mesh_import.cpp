#include "tools/tangent_host/import/mesh_import.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fstream>
#include <map>

#include "host/text.h"
#include "tools/tangent_host/import/file_check.h"
#include "tools/tangent_host/import/memory_limit.h"

namespace tangent_host {

namespace {

static_assert(sizeof(ai_real) == sizeof(float), "Assimp built with single-precision reals");

// Only what keeps the file's data as it is: every post-processing step that
// triangulates, welds or generates normals or texture coordinates stays off
// here; normals are made afterwards, for the meshes without, on request.
constexpr unsigned kImportFlags = 0;

void CheckReadable(const std::string& path) {
    if (const std::string problem = ReadProblem(path, "a mesh file"); !problem.empty()) {
        throw InputError(problem);
    }
    if (std::ifstream(path, std::ios::binary).peek() == std::ifstream::traits_type::eof()) {
        throw InputError("is empty");
    }
}

void ReadScene(Assimp::Importer& importer, const std::string& path) {
    // Some readers build a stand-in mesh from a skeleton when a file has no
    // mesh; that would be geometry the file does not hold.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFile(path, kImportFlags);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw InputError(std::string("Assimp cannot read it: ") + error.what());
    }
    if (scene == nullptr) {
        const std::string reason = importer.GetErrorString();
        ThrowIfAllocationFailure(importer.GetException(), reason);
        throw InputError("Assimp cannot read it: " +
                         (reason.empty() ? std::string("no reason given") : reason));
    }
    if (scene->mNumMeshes == 0 || scene->mMeshes == nullptr) {
        throw InputError("holds no meshes");
    }
}

std::string MeshLabel(const std::string& label) { return "mesh '" + label + "'"; }

std::string NameOf(const aiMesh& mesh) { return std::string(mesh.mName.C_Str()); }

// Each mesh's name, or "name#index" where the name is empty or shared.
std::vector<std::string> UniqueLabels(const aiScene& scene) {
    std::map<std::string, unsigned> uses;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        if (scene.mMeshes[i] != nullptr) {
            ++uses[NameOf(*scene.mMeshes[i])];
        }
    }
    std::vector<std::string> labels;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        const std::string name = scene.mMeshes[i] != nullptr ? NameOf(*scene.mMeshes[i]) : "";
        if (!name.empty() && uses[name] == 1) {
            labels.push_back(name);
        } else {
            labels.push_back((name.empty() ? "mesh" : name) + "#" + std::to_string(i));
        }
    }
    return labels;
}

// What the mesh lacks that the calculator needs; empty when nothing.  A
// surface that is only traced (a bake's high mesh) needs no texture
// coordinates, and a bake's cage no normals either.
std::string MissingAttributes(const aiMesh& mesh, const ImportSettings& settings) {
    const bool positions = mesh.mVertices != nullptr;
    const bool normals = !settings.normals_needed || mesh.mNormals != nullptr;
    const bool texcoords = !settings.texcoords_needed || mesh.mTextureCoords[0] != nullptr;
    std::vector<std::string> missing;
    if (!positions) missing.emplace_back("positions");
    if (!normals) missing.emplace_back("normals");
    if (!texcoords) missing.emplace_back("texture coordinates");
    if (missing.empty()) {
        return {};
    }
    std::string text = "has no " + missing[0];
    for (std::size_t i = 1; i < missing.size(); ++i) {
        text += (i + 1 == missing.size() ? " and no " : ", no ") + missing[i];
    }
    return text;
}

// Some readers hand back faces whose indices run past the mesh's vertices,
// and not the same ones on every run (memory they never wrote).  Such a file
// is refused as a whole, before anything is made of it, so that the answer
// does not depend on what the indices happen to be.
void CheckFaceIndices(const aiScene& scene, const std::vector<std::string>& labels) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr || mesh->mFaces == nullptr) {
            continue;
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mIndices == nullptr) {
                continue;
            }
            for (unsigned i = 0; i < face.mNumIndices; ++i) {
                if (face.mIndices[i] >= mesh->mNumVertices) {
                    throw InputError(MeshLabel(labels[m]) + ": face " + std::to_string(f) +
                                     " names vertex " + std::to_string(face.mIndices[i]) +
                                     ", past the mesh's " +
                                     std::to_string(mesh->mNumVertices) + " vertices");
                }
            }
        }
    }
}

void CopyVertices(const aiMesh& mesh, host::MeshData& data) {
    data.positions.reserve(mesh.mNumVertices);
    data.normals.reserve(mesh.mNumVertices);
    data.texcoords.reserve(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D& p = mesh.mVertices[i];
        data.positions.push_back({p.x, p.y, p.z});
        if (mesh.mNormals != nullptr) {
            const aiVector3D& n = mesh.mNormals[i];
            data.normals.push_back({n.x, n.y, n.z});
        }
        if (mesh.mTextureCoords[0] != nullptr) {
            const aiVector3D& t = mesh.mTextureCoords[0][i];
            data.texcoords.push_back({t.x, t.y});
        }
    }
}

void AddFace(host::MeshData& data, const std::vector<std::uint32_t>& corners) {
    // one vertex list per attribute, so the three records are the same
    const host::FaceIndices record = host::MakeFaceIndices(corners);
    data.face_position_indices.push_back(record);
    data.face_normal_indices.push_back(record);
    data.face_texcoord_indices.push_back(record);
}

// Triangles and quads as they are; larger polygons as a fan of triangles
// around their first corner; points and lines counted and left out.  The
// indices have been checked against the mesh's vertices (CheckFaceIndices).
void CopyFaces(const aiMesh& mesh, ImportedMesh& imported) {
    FaceCounts& counts = imported.counts;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices > 0 && face.mIndices == nullptr) {
            throw InputError("face " + std::to_string(f) + " has no indices");
        }
        const unsigned* index = face.mIndices;
        if (face.mNumIndices < 2) {
            ++counts.skipped_points;
        } else if (face.mNumIndices == 2) {
            ++counts.skipped_lines;
        } else if (face.mNumIndices == 3) {
            AddFace(imported.data, {index[0], index[1], index[2]});
            ++counts.triangles;
        } else if (face.mNumIndices == 4) {
            AddFace(imported.data, {index[0], index[1], index[2], index[3]});
            ++counts.quads;
        } else {
            for (unsigned corner = 1; corner + 1 < face.mNumIndices; ++corner) {
                AddFace(imported.data, {index[0], index[corner], index[corner + 1]});
                ++counts.fan_triangles;
                ++counts.triangles;
            }
            ++counts.split_polygons;
        }
    }
}

std::string SkippedText(const FaceCounts& counts) {
    std::string text;
    if (counts.skipped_points > 0) {
        text = std::to_string(counts.skipped_points) + " points";
    }
    if (counts.skipped_lines > 0) {
        text += (text.empty() ? "" : " and ") + std::to_string(counts.skipped_lines) + " lines";
    }
    return text;
}

void AddWarnings(const ImportedMesh& imported, std::vector<std::string>& warnings) {
    const FaceCounts& counts = imported.counts;
    if (counts.skipped_points > 0 || counts.skipped_lines > 0) {
        warnings.push_back(MeshLabel(imported.label) + ": skipped " + SkippedText(counts));
    }
    if (counts.split_polygons > 0) {
        warnings.push_back(MeshLabel(imported.label) + ": split " +
                           std::to_string(counts.split_polygons) +
                           " polygons of more than four corners into " +
                           std::to_string(counts.fan_triangles) + " triangles");
    }
}

// What the user may do about a mesh refused for what it lacks: made
// normals help only a mesh that lacks nothing else.
std::string AdviceFor(const aiMesh& mesh, NormalMaking normals, const std::string& obstacle) {
    if (mesh.mNormals != nullptr || mesh.mVertices == nullptr ||
        mesh.mTextureCoords[0] == nullptr) {
        return {};
    }
    if (normals == NormalMaking::Keep) {
        return "--normals smooth or --normals flat makes normals";
    }
    return obstacle.empty() ? std::string() : "no normals could be made: " + obstacle;
}

// Converts one mesh, or says why it cannot be used.
void ImportMesh(const aiMesh* mesh, const std::string& label, const ImportSettings& settings,
                const MadeNormals& made, unsigned index, ImportedFile& file) {
    if (mesh == nullptr) {
        file.refused.push_back({label, "is missing from the file", ""});
        return;
    }
    ImportedMesh imported;
    imported.label = label;
    imported.data.name = host::ToUtf16(label);
    if (mesh->mNumFaces > 0 && mesh->mFaces == nullptr) {
        file.refused.push_back({label, "has no face list", ""});
        return;
    }
    try {
        CopyFaces(*mesh, imported);
    } catch (const InputError& error) {
        file.refused.push_back({label, error.what(), ""});
        return;
    }
    if (imported.data.face_position_indices.empty()) {
        const std::string skipped = SkippedText(imported.counts);
        file.warnings.push_back(MeshLabel(label) + ": skipped, no faces of three or more corners" +
                                (skipped.empty() ? "" : " (only " + skipped + ")"));
        return;
    }
    const std::string missing = MissingAttributes(*mesh, settings);
    if (!missing.empty()) {
        file.refused.push_back(
            {label, missing, AdviceFor(*mesh, settings.normals, made.obstacles[index])});
        return;
    }
    if (made.made[index]) {
        imported.made_normals = settings.normals;
    }
    CopyVertices(*mesh, imported.data);
    AddWarnings(imported, file.warnings);
    file.meshes.push_back(std::move(imported));
}

}  // namespace

ImportedFile ImportMeshFile(const std::string& path, const ImportSettings& settings) {
    CheckReadable(path);
    Assimp::Importer importer;
    ReadScene(importer, path);
    const std::vector<std::string> labels = UniqueLabels(*importer.GetScene());
    CheckFaceIndices(*importer.GetScene(), labels);
    const MadeNormals made = MakeMissingNormals(importer, settings.normals);
    const aiScene* scene = importer.GetScene();

    ImportedFile file;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        ImportMesh(scene->mMeshes[i], labels[i], settings, made, i, file);
    }
    if (file.meshes.empty() && file.refused.empty()) {
        throw InputError("holds no mesh with faces of three or more corners");
    }
    return file;
}

}  // namespace tangent_host
