#include "bench/floor_pass.h"

#include <cstdint>

namespace bench_mesh {

namespace sdk = QuarvelC_SDK_105;

// Every query once per record, one tangent and one binormal appended per
// corner and two index records per face: what any pass that writes this
// output must do.
void RunFloor(sdk::IMesh& mesh) {
    mesh.ClearFaceTangentIndices();
    mesh.ClearFaceBinormalIndices();
    mesh.ClearTangents();
    mesh.ClearBinormals();
    const std::uint32_t faces = mesh.GetNumFaces();
    for (std::uint32_t face = 0; face < faces; ++face) {
        const sdk::FaceIndices positions = *mesh.GetFacePositionIndices(face);
        const sdk::FaceIndices texcoords = *mesh.GetFaceTexCoordIndices(face);
        const sdk::FaceIndices normals = *mesh.GetFaceNormalIndices(face);
        const std::uint32_t corners = 3 + (positions.entries[0] & 1u);
        for (std::uint32_t corner = 0; corner < corners; ++corner) {
            const sdk::Vec3 position = *mesh.GetPosition(positions.entries[corner] >> 1);
            const sdk::TexCoord texcoord = *mesh.GetTexCoord(texcoords.entries[corner] >> 1);
            const sdk::Vec3 normal = *mesh.GetNormal(normals.entries[corner] >> 1);
            const sdk::Vec3 tangent{position.x, texcoord.u, texcoord.v};
            mesh.AddTangent(&tangent);
            mesh.AddBinormal(&normal);
        }
        mesh.AddFaceTangentIndices(&positions);
        mesh.AddFaceBinormalIndices(&normals);
    }
}

}  // namespace bench_mesh
