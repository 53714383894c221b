#ifndef VELBROOK_TANGENTS_FACE_FRAME_STORE_H
#define VELBROOK_TANGENTS_FACE_FRAME_STORE_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/array.h"
#include "sdk/plugin_sdk.h"
#include "tangents/corner_room.h"

namespace velbrook {

// One tangent and one binormal per corner of every face, addressed by face,
// then corner.  One contiguous block holds the faces' corners one after
// another, each corner's tangent beside its binormal, since the welding pass
// reads the two together from scattered corners; face_starts_ holds where
// each face begins, plus the end.  Lives for one calculation.
class FaceFrameStore {
public:
    using Vec3 = QuarvelC_SDK_105::Vec3;

    // Room for the corners of a mesh of face_count faces, made as
    // CornerRoom says.
    void Reserve(uint32_t face_count) {
        face_starts_.reserve(size_t{face_count} + 1);
        room_ = CornerRoom(face_count);
        frames_.reserve(room_.First());
    }

    // Appends face number FaceCount() with one frame per corner.
    template <size_t CornerCount>
    void AddFace(const Vec3 (&tangents)[CornerCount], const Vec3 (&binormals)[CornerCount]) {
        const size_t needed = frames_.size() + CornerCount;
        if (needed > frames_.capacity()) {
            frames_.reserve(
                room_.Grown(frames_.size(), FaceCount(), frames_.capacity(), needed));
        }
        for (size_t corner = 0; corner < CornerCount; ++corner) {
            frames_.push_back({tangents[corner], binormals[corner]});
        }
        face_starts_.push_back(frames_.size());
    }

    uint32_t FaceCount() const {
        return static_cast<uint32_t>(face_starts_.size() - 1);
    }
    size_t CornerCount() const { return frames_.size(); }
    uint32_t CornerCount(uint32_t face) const {
        return static_cast<uint32_t>(face_starts_[face + size_t{1}] - face_starts_[face]);
    }
    const Vec3& Tangent(uint32_t face, uint32_t corner) const {
        return frames_[face_starts_[face] + corner].tangent;
    }
    const Vec3& Binormal(uint32_t face, uint32_t corner) const {
        return frames_[face_starts_[face] + corner].binormal;
    }

    // By the corner's place among all corners, faces in order, then corners.
    const Vec3& TangentAt(size_t corner_index) const { return frames_[corner_index].tangent; }
    const Vec3& BinormalAt(size_t corner_index) const {
        return frames_[corner_index].binormal;
    }

private:
    struct Frame {
        Vec3 tangent;
        Vec3 binormal;
    };

    Array<Frame> frames_;
    Array<size_t> face_starts_ = Array<size_t>(1, 0);
    CornerRoom room_{0};
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FACE_FRAME_STORE_H
