// Reading the host's mesh: every record is copied the moment the query
// returns, since the host keeps it valid only until its next call.
#ifndef VELBROOK_TANGENTS_MESH_RECORDS_H
#define VELBROOK_TANGENTS_MESH_RECORDS_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"

namespace velbrook {

namespace sdk = QuarvelC_SDK_105;

// The failure for a query answered with no record, built out of line so
// that the copy below, run for every record, stays small enough to inline.
[[noreturn]] void ThrowNoRecord(const char* query, uint32_t argument);

// The host promises a record for every query; a null answer would otherwise
// be dereferenced, so it becomes a failure that names the query.
template <typename Record>
Record CopyRecord(const Record* record, const char* query, uint32_t argument) {
    if (record == nullptr) [[unlikely]] {
        ThrowNoRecord(query, argument);
    }
    return *record;
}

inline bool IsQuad(const sdk::FaceIndices& face) { return (face.entries[0] & 1u) != 0; }

inline uint32_t CornerCountOf(const sdk::FaceIndices& face) {
    return 3u + (face.entries[0] & 1u);
}

// Entries carry the index shifted left by one; bit 0 of entry 0 is the quad flag.
inline uint32_t IndexAt(const sdk::FaceIndices& face, uint32_t corner) {
    return face.entries[corner] >> 1;
}

inline sdk::FaceIndices FacePositionIndices(sdk::IMesh& mesh, uint32_t face) {
    return CopyRecord(mesh.GetFacePositionIndices(face), "GetFacePositionIndices", face);
}

inline sdk::FaceIndices FaceTexCoordIndices(sdk::IMesh& mesh, uint32_t face) {
    return CopyRecord(mesh.GetFaceTexCoordIndices(face), "GetFaceTexCoordIndices", face);
}

inline sdk::FaceIndices FaceNormalIndices(sdk::IMesh& mesh, uint32_t face) {
    return CopyRecord(mesh.GetFaceNormalIndices(face), "GetFaceNormalIndices", face);
}

inline sdk::Vec3 Position(sdk::IMesh& mesh, uint32_t index) {
    return CopyRecord(mesh.GetPosition(index), "GetPosition", index);
}

inline sdk::TexCoord TexCoordAt(sdk::IMesh& mesh, uint32_t index) {
    return CopyRecord(mesh.GetTexCoord(index), "GetTexCoord", index);
}

inline sdk::Vec3 Normal(sdk::IMesh& mesh, uint32_t index) {
    return CopyRecord(mesh.GetNormal(index), "GetNormal", index);
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_MESH_RECORDS_H
