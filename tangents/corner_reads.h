// What the face pass read of each corner, kept for the indexed welding pass
// so that it need not ask the mesh for the same records again: the host
// promises that nothing in the mesh changes while Calculate runs.
#ifndef VELBROOK_TANGENTS_CORNER_READS_H
#define VELBROOK_TANGENTS_CORNER_READS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/plugin_sdk.h"

namespace velbrook {

struct CornerRead {
    QuarvelC_SDK_105::Vec3 position;
    QuarvelC_SDK_105::TexCoord texcoord;
};

// Every corner's read, faces and corners in order.  Kept as they come, one
// after another: numbering them as they come would cost a table look for
// every corner, which the welding pass pays once anyway for the corners'
// full attributes.
struct CornerReads {
    std::vector<CornerRead> of_corner;
};

// Fills CornerReads as the face pass reads corners: room for three corners
// a face at first, never grown past four, as the face frame store does.
class CornerReadRecorder {
public:
    CornerReadRecorder(std::uint32_t face_count, CornerReads& reads)
        : reads_(reads), corner_limit_(std::size_t{face_count} * 4) {
        reads_.of_corner.reserve(std::size_t{face_count} * 3);
    }

    void Add(const CornerRead& read) {
        if (reads_.of_corner.size() == reads_.of_corner.capacity()) {
            const std::size_t grown = reads_.of_corner.capacity() * 2;
            reads_.of_corner.reserve(grown < corner_limit_ ? grown : corner_limit_);
        }
        reads_.of_corner.push_back(read);
    }

private:
    CornerReads& reads_;
    std::size_t corner_limit_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_READS_H
