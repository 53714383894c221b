#ifndef VELBROOK_TANGENTS_FACE_FRAME_STORE_H
#define VELBROOK_TANGENTS_FACE_FRAME_STORE_H

#include <cstddef>
#include <cstdint>
#include <vector>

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
    void Reserve(std::uint32_t face_count) {
        face_starts_.reserve(std::size_t{face_count} + 1);
        room_ = CornerRoom(face_count);
        frames_.reserve(room_.First());
    }

    // Appends face number FaceCount() with one frame per corner.
    template <std::size_t CornerCount>
    void AddFace(const Vec3 (&tangents)[CornerCount], const Vec3 (&binormals)[CornerCount]) {
        const std::size_t needed = frames_.size() + CornerCount;
        if (needed > frames_.capacity()) {
            frames_.reserve(
                room_.Grown(frames_.size(), FaceCount(), frames_.capacity(), needed));
        }
        for (std::size_t corner = 0; corner < CornerCount; ++corner) {
            frames_.push_back({tangents[corner], binormals[corner]});
        }
        face_starts_.push_back(frames_.size());
    }

    std::uint32_t FaceCount() const {
        return static_cast<std::uint32_t>(face_starts_.size() - 1);
    }
    std::size_t CornerCount() const { return frames_.size(); }
    std::uint32_t CornerCount(std::uint32_t face) const {
        return static_cast<std::uint32_t>(face_starts_[face + std::size_t{1}] - face_starts_[face]);
    }
    const Vec3& Tangent(std::uint32_t face, std::uint32_t corner) const {
        return frames_[face_starts_[face] + corner].tangent;
    }
    const Vec3& Binormal(std::uint32_t face, std::uint32_t corner) const {
        return frames_[face_starts_[face] + corner].binormal;
    }

    // By the corner's place among all corners, faces in order, then corners.
    const Vec3& TangentAt(std::size_t corner_index) const { return frames_[corner_index].tangent; }
    const Vec3& BinormalAt(std::size_t corner_index) const {
        return frames_[corner_index].binormal;
    }

private:
    struct Frame {
        Vec3 tangent;
        Vec3 binormal;
    };

    std::vector<Frame> frames_;
    std::vector<std::size_t> face_starts_{0};
    CornerRoom room_{0};
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FACE_FRAME_STORE_H
