// What both welding passes read of a face: its three index records, checked
// against the corners the face pass stored for it, and its corners'
// attributes.
#ifndef VELBROOK_TANGENTS_WELD_FACE_RECORDS_H
#define VELBROOK_TANGENTS_WELD_FACE_RECORDS_H

#include <cstdint>
#include <stdexcept>
#include <string>

#include "tangents/corner_match.h"
#include "tangents/face_frame_store.h"
#include "tangents/mesh_records.h"

namespace velbrook {

struct FaceRecords {
    sdk::FaceIndices positions;
    sdk::FaceIndices texcoords;
    sdk::FaceIndices normals;
};

// Reads position, texture-coordinate and normal records of a face, in that
// order, and makes sure the face still has the corners the store holds for
// it, so the store is never read past a face's stored corners.
inline FaceRecords ReadFaceRecords(sdk::IMesh& mesh, std::uint32_t face,
                                   const FaceFrameStore& store) {
    FaceRecords records{FacePositionIndices(mesh, face), FaceTexCoordIndices(mesh, face),
                        FaceNormalIndices(mesh, face)};
    const std::uint32_t now = CornerCountOf(records.positions);
    const std::uint32_t stored = store.CornerCount(face);
    if (now != stored) {
        throw std::runtime_error("face " + std::to_string(face) + " has " + std::to_string(now) +
                                 " corners now but had " + std::to_string(stored) +
                                 " when its frames were computed");
    }
    return records;
}

// Position, texture coordinate, normal: always all three, in this order.
inline CornerAttributes ReadCorner(sdk::IMesh& mesh, const FaceRecords& face,
                                   std::uint32_t corner) {
    return {Position(mesh, IndexAt(face.positions, corner)),
            TexCoordAt(mesh, IndexAt(face.texcoords, corner)),
            Normal(mesh, IndexAt(face.normals, corner))};
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_FACE_RECORDS_H
