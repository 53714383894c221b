#ifndef VELBROOK_TANGENTS_FACE_FRAME_STORE_H
#define VELBROOK_TANGENTS_FACE_FRAME_STORE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/plugin_sdk.h"

namespace velbrook {

// One tangent and one binormal per corner of every face, addressed by face,
// then corner.  Each side is one contiguous block with the faces' corners one
// after another; face_starts_ holds where each face begins, plus the end.
// Lives for one calculation.
class FaceFrameStore {
public:
    using Vec3 = QuarvelC_SDK_105::Vec3;

    // Room for corner_count corners now; should the faces turn out to have
    // more, the blocks never grow past four corners a face, so a mesh with a
    // few quads among its triangles does not end up with blocks of twice the
    // size it needs.
    void Reserve(std::uint32_t face_count, std::size_t corner_count) {
        face_starts_.reserve(std::size_t{face_count} + 1);
        tangents_.reserve(corner_count);
        binormals_.reserve(corner_count);
        corner_limit_ = std::size_t{face_count} * 4;
    }

    // Appends face number FaceCount() with one frame per corner.
    template <std::size_t CornerCount>
    void AddFace(const Vec3 (&tangents)[CornerCount], const Vec3 (&binormals)[CornerCount]) {
        const std::size_t needed = tangents_.size() + CornerCount;
        if (needed > tangents_.capacity()) {
            const std::size_t grown = std::min(tangents_.capacity() * 2, corner_limit_);
            tangents_.reserve(std::max(needed, grown));
            binormals_.reserve(std::max(needed, grown));
        }
        tangents_.insert(tangents_.end(), tangents, tangents + CornerCount);
        binormals_.insert(binormals_.end(), binormals, binormals + CornerCount);
        face_starts_.push_back(tangents_.size());
    }

    std::uint32_t FaceCount() const {
        return static_cast<std::uint32_t>(face_starts_.size() - 1);
    }
    std::size_t CornerCount() const { return tangents_.size(); }
    std::uint32_t CornerCount(std::uint32_t face) const {
        return static_cast<std::uint32_t>(face_starts_[face + std::size_t{1}] - face_starts_[face]);
    }
    const Vec3& Tangent(std::uint32_t face, std::uint32_t corner) const {
        return tangents_[face_starts_[face] + corner];
    }
    const Vec3& Binormal(std::uint32_t face, std::uint32_t corner) const {
        return binormals_[face_starts_[face] + corner];
    }

    // By the corner's place among all corners, faces in order, then corners.
    const Vec3& TangentAt(std::size_t corner_index) const { return tangents_[corner_index]; }
    const Vec3& BinormalAt(std::size_t corner_index) const { return binormals_[corner_index]; }

private:
    std::vector<Vec3> tangents_;
    std::vector<Vec3> binormals_;
    std::vector<std::size_t> face_starts_{0};
    std::size_t corner_limit_ = 0;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FACE_FRAME_STORE_H
