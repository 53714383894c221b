#include "tools/tangent_host/import/missing_normals.h"

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "tools/tangent_host/import/memory_limit.h"
#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

namespace {

unsigned StepOf(NormalMaking making) {
    return making == NormalMaking::Smooth ? aiProcess_GenSmoothNormals : aiProcess_GenNormals;
}

bool LacksNormals(const aiMesh* mesh) {
    return mesh != nullptr && mesh->mNormals == nullptr && mesh->mNumFaces > 0 &&
           mesh->mFaces != nullptr && mesh->mVertices != nullptr;
}

// Why the generators cannot be run on the mesh; empty when they can.  They
// index the vertices with every face's indices unchecked, and the copy per
// corner needs a vertex number for each.
std::string ObstacleOf(const aiMesh& mesh) {
    std::uint64_t corners = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices > 0 && face.mIndices == nullptr) {
            return "face " + std::to_string(f) + " has no indices";
        }
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            if (face.mIndices[i] >= mesh.mNumVertices) {
                return "face " + std::to_string(f) + " has vertex index " +
                       std::to_string(face.mIndices[i]) + ", past the mesh's " +
                       std::to_string(mesh.mNumVertices) + " vertices";
            }
        }
        corners += face.mNumIndices;
    }
    if (corners > std::numeric_limits<unsigned>::max()) {
        return "has too many face corners to give each a vertex of its own";
    }
    return {};
}

bool SharesVertices(const aiMesh& mesh) {
    std::vector<bool> used(mesh.mNumVertices, false);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            if (used[face.mIndices[i]]) {
                return true;
            }
            used[face.mIndices[i]] = true;
        }
    }
    return false;
}

template <typename T>
std::unique_ptr<T[]> CopyPerCorner(const T* values, const std::vector<unsigned>& sources) {
    if (values == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<T[]>(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        copy[i] = values[sources[i]];
    }
    return copy;
}

template <typename T>
void Replace(T*& array, std::unique_ptr<T[]> copy) {
    delete[] array;
    array = copy.release();
}

// Both generators write a normal per vertex from each face that uses it, so a
// vertex shared by faces would keep only one of their normals.  Each face
// corner gets a vertex of its own instead; the faces keep their corner counts
// and their order, and every per-vertex list that the tool reads is copied
// alike.  Bones and animation meshes keep the old numbering: nothing reads
// them afterwards.  Every copy is made before any list is replaced, so running
// out of memory leaves the mesh as it was.
void GiveEachCornerItsOwnVertex(aiMesh& mesh) {
    std::vector<unsigned> sources;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        sources.insert(sources.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    auto positions = CopyPerCorner(mesh.mVertices, sources);
    auto tangents = CopyPerCorner(mesh.mTangents, sources);
    auto bitangents = CopyPerCorner(mesh.mBitangents, sources);
    std::unique_ptr<aiColor4D[]> colors[AI_MAX_NUMBER_OF_COLOR_SETS];
    for (unsigned c = 0; c < AI_MAX_NUMBER_OF_COLOR_SETS; ++c) {
        colors[c] = CopyPerCorner(mesh.mColors[c], sources);
    }
    std::unique_ptr<aiVector3D[]> texcoords[AI_MAX_NUMBER_OF_TEXTURECOORDS];
    for (unsigned t = 0; t < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++t) {
        texcoords[t] = CopyPerCorner(mesh.mTextureCoords[t], sources);
    }

    Replace(mesh.mVertices, std::move(positions));
    Replace(mesh.mTangents, std::move(tangents));
    Replace(mesh.mBitangents, std::move(bitangents));
    for (unsigned c = 0; c < AI_MAX_NUMBER_OF_COLOR_SETS; ++c) {
        Replace(mesh.mColors[c], std::move(colors[c]));
    }
    for (unsigned t = 0; t < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++t) {
        Replace(mesh.mTextureCoords[t], std::move(texcoords[t]));
    }
    unsigned corner = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            face.mIndices[i] = corner++;
        }
    }
    mesh.mNumVertices = corner;
}

// While Assimp's step runs, the scene holds only the meshes that are to get
// normals, so no other mesh can be touched by it whatever the step does.  The
// scene's meshes are put back in their order afterwards; where the step
// failed, Assimp has deleted the scene with the meshes it held, and the
// others are deleted here.
class ShownMeshes {
public:
    ShownMeshes(Assimp::Importer& importer, aiScene& scene, const std::vector<bool>& shown)
        : importer_(importer),
          scene_(scene),
          all_(scene.mMeshes, scene.mMeshes + scene.mNumMeshes),
          flags_(scene.mFlags) {
        unsigned at = 0;
        for (std::size_t i = 0; i < all_.size(); ++i) {
            if (shown[i]) {
                scene.mMeshes[at++] = all_[i];
            } else {
                hidden_.push_back(all_[i]);
            }
        }
        scene.mNumMeshes = at;
        std::copy(hidden_.begin(), hidden_.end(), scene.mMeshes + at);
        // The shown meshes now have a vertex per face corner, which is what
        // this flag's absence promises; both generators refuse a scene with it.
        scene.mFlags &= ~static_cast<unsigned>(AI_SCENE_FLAGS_NON_VERBOSE_FORMAT);
    }
    ~ShownMeshes() {
        if (importer_.GetScene() == &scene_) {
            std::copy(all_.begin(), all_.end(), scene_.mMeshes);
            scene_.mNumMeshes = static_cast<unsigned>(all_.size());
            scene_.mFlags = flags_;
        } else {
            for (aiMesh* mesh : hidden_) {
                delete mesh;
            }
        }
    }
    ShownMeshes(const ShownMeshes&) = delete;
    ShownMeshes& operator=(const ShownMeshes&) = delete;

private:
    Assimp::Importer& importer_;
    aiScene& scene_;
    std::vector<aiMesh*> all_;
    std::vector<aiMesh*> hidden_;
    unsigned flags_;
};

// Assimp's step catches what it raises and deletes the scene.
[[noreturn]] void ThrowStepFailure(const Assimp::Importer& importer) {
    const std::string reason = importer.GetErrorString();
    ThrowIfAllocationFailure(importer.GetException(), reason);
    throw InputError("Assimp cannot make its normals: " +
                     (reason.empty() ? std::string("no reason given") : reason));
}

}  // namespace

std::string NameOf(NormalMaking making) {
    switch (making) {
    case NormalMaking::Smooth:
        return "smooth";
    case NormalMaking::Flat:
        return "flat";
    case NormalMaking::Keep:
        break;
    }
    return {};
}

MadeNormals MakeMissingNormals(Assimp::Importer& importer, NormalMaking making) {
    // Assimp's own scene, which its post-processing steps change in place.
    auto* scene = const_cast<aiScene*>(importer.GetScene());
    const unsigned mesh_count = scene->mNumMeshes;
    MadeNormals result{std::vector<bool>(mesh_count, false),
                       std::vector<std::string>(mesh_count)};
    if (making == NormalMaking::Keep) {
        return result;
    }

    // pick the meshes to get normals, each with a vertex per face corner
    std::vector<bool> shown(mesh_count, false);
    for (unsigned i = 0; i < mesh_count; ++i) {
        aiMesh* mesh = scene->mMeshes[i];
        if (!LacksNormals(mesh)) {
            continue;
        }
        result.obstacles[i] = ObstacleOf(*mesh);
        if (!result.obstacles[i].empty()) {
            continue;
        }
        if (SharesVertices(*mesh)) {
            GiveEachCornerItsOwnVertex(*mesh);
        }
        shown[i] = true;
    }

    // run the generator on those meshes alone
    if (std::find(shown.begin(), shown.end(), true) == shown.end()) {
        return result;
    }
    bool generated = false;
    {
        const ShownMeshes only_these(importer, *scene, shown);
        generated = importer.ApplyPostProcessing(StepOf(making)) != nullptr;
    }
    if (!generated) {
        ThrowStepFailure(importer);
    }
    for (unsigned i = 0; i < mesh_count; ++i) {
        result.made[i] = shown[i] && scene->mMeshes[i]->mNormals != nullptr;
    }
    return result;
}

}  // namespace tangent_host
