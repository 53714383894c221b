// What both welding passes read of a face: its three index records, checked
// against the corners the face pass stored for it, and its corners'
// attributes.
#ifndef VELBROOK_TANGENTS_WELD_FACE_RECORDS_H
#define VELBROOK_TANGENTS_WELD_FACE_RECORDS_H

#include <stdint.h>

#include "tangents/corner_match.h"
#include "tangents/face_frame_store.h"
#include "tangents/mesh_records.h"

namespace velbrook {

struct FaceRecords {
    sdk::FaceIndices positions;
    sdk::FaceIndices texcoords;
    sdk::FaceIndices normals;
};

// Out of line, like ThrowNoRecord, to keep the reading small.
[[noreturn]] void ThrowCornerCountChanged(uint32_t face, uint32_t now,
                                          uint32_t stored);

// Reads position, texture-coordinate and normal records of a face, in that
// order, and makes sure the face still has the corners the store holds for
// it, so the store is never read past a face's stored corners.
inline FaceRecords ReadFaceRecords(sdk::IMesh& mesh, uint32_t face,
                                   const FaceFrameStore& store) {
    FaceRecords records{FacePositionIndices(mesh, face), FaceTexCoordIndices(mesh, face),
                        FaceNormalIndices(mesh, face)};
    const uint32_t now = CornerCountOf(records.positions);
    const uint32_t stored = store.CornerCount(face);
    if (now != stored) [[unlikely]] {
        ThrowCornerCountChanged(face, now, stored);
    }
    return records;
}

// Position, texture coordinate, normal: always all three, in this order.
inline CornerAttributes ReadCorner(sdk::IMesh& mesh, const FaceRecords& face,
                                   uint32_t corner) {
    return {Position(mesh, IndexAt(face.positions, corner)),
            TexCoordAt(mesh, IndexAt(face.texcoords, corner)),
            Normal(mesh, IndexAt(face.normals, corner))};
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_FACE_RECORDS_H
