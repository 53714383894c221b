// What the face pass read of each corner, kept for the indexed welding pass
// so that it need not ask the mesh for the same records again: the host
// promises that nothing in the mesh changes while Calculate runs.
#ifndef VELBROOK_TANGENTS_CORNER_READS_H
#define VELBROOK_TANGENTS_CORNER_READS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/plugin_sdk.h"
#include "tangents/bit_numbering.h"
#include "tangents/recent_numbers.h"

namespace velbrook {

struct CornerRead {
    QuarvelC_SDK_105::Vec3 position;
    QuarvelC_SDK_105::TexCoord texcoord;
};

// Every corner, faces and corners in order, as a number into the list of
// distinct reads (identical to the bit), numbered as they first appear.
// Most meshes share each vertex among several corners, so this takes a
// fraction of the room of a read per corner.
struct CornerReads {
    std::vector<CornerRead> distinct;
    std::vector<std::uint32_t> of_corner;
};

// Fills CornerReads as the face pass reads corners.
class CornerReadRecorder {
public:
    // Room for three corners a face now, never grown past four, as the
    // face frame store does.
    CornerReadRecorder(std::uint32_t face_count, CornerReads& reads)
        : numbering_(std::size_t{face_count} / 2, reads.distinct),
          reads_(reads),
          corner_limit_(std::size_t{face_count} * 4) {
        reads_.of_corner.reserve(std::size_t{face_count} * 3);
    }

    void Add(const CornerRead& read, std::uint32_t position_index, std::uint32_t texcoord_index) {
        std::uint32_t number = recent_.Find(position_index, texcoord_index);
        if (number == RecentNumbers::kNone || !SameRecordBits(reads_.distinct[number], read)) {
            number = numbering_.Number(read);
            recent_.Remember(position_index, texcoord_index, number);
        }
        if (reads_.of_corner.size() == reads_.of_corner.capacity()) {
            const std::size_t grown = reads_.of_corner.capacity() * 2;
            reads_.of_corner.reserve(grown < corner_limit_ ? grown : corner_limit_);
        }
        reads_.of_corner.push_back(number);
    }

private:
    BitNumbering<CornerRead> numbering_;
    CornerReads& reads_;
    std::size_t corner_limit_;
    RecentNumbers recent_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_READS_H
