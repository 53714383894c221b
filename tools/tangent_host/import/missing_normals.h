// Normals for the meshes a file stores none for, made by Assimp's own
// generators where the user asks for them (--normals smooth or flat).
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MISSING_NORMALS_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MISSING_NORMALS_H

#include <string>
#include <vector>

namespace Assimp {
class Importer;
}

namespace tangent_host {

enum class NormalMaking {
    Keep,     // make none: a mesh without normals is refused
    Smooth,   // Assimp's smooth normals, with its default crease angle
    Flat,     // Assimp's face normals: every corner of a face takes the face's
};

// "smooth" or "flat"; empty for Keep.
std::string NameOf(NormalMaking making);

struct MadeNormals {
    std::vector<bool> made;              // per mesh of the scene
    std::vector<std::string> obstacles;  // per mesh: why none could be made, or empty
};

// Gives every mesh of the importer's scene that has faces but no normals the
// normals of the chosen generator.  The other meshes are left exactly as they
// were; so are the faces and the data of the meshes that get normals, except
// that a vertex shared by several faces is first given one copy per face
// corner, as both generators need.  Throws InputError when Assimp's step
// fails, std::bad_alloc when memory runs out.
MadeNormals MakeMissingNormals(Assimp::Importer& importer, NormalMaking making);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MISSING_NORMALS_H
