// What the face pass read of each corner, kept for the indexed welding pass
// so that it need not ask the mesh for the same records again: the host
// promises that nothing in the mesh changes while Calculate runs.
#ifndef VELBROOK_TANGENTS_CORNER_READS_H
#define VELBROOK_TANGENTS_CORNER_READS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/array.h"
#include "sdk/plugin_sdk.h"
#include "tangents/corner_room.h"

namespace velbrook {

struct CornerRead {
    QuarvelC_SDK_105::Vec3 position;
    QuarvelC_SDK_105::TexCoord texcoord;
};

// Every corner's read, faces and corners in order.  Kept as they come, one
// after another: numbering them as they come would cost a table look for
// every corner, which the welding pass pays once anyway for the corners'
// full attributes.  ReadFaces also keeps each face's corner count (3 or 4),
// from which, with the reads, every face's frames can be computed again;
// BuildFaceFrames leaves the counts to its store.
struct CornerReads {
    CornerReads() = default;
    // Both lists' blocks from `memory`.
    explicit CornerReads(WorkMemory& memory) : of_corner(memory), corner_counts(memory) {}

    Array<CornerRead> of_corner;
    Array<uint8_t> corner_counts;
};

// Fills CornerReads as the face pass reads corners, making room as the face
// frame store does.
class CornerReadRecorder {
public:
    CornerReadRecorder(uint32_t face_count, CornerReads& reads,
                       uint32_t sample_faces = CornerRoom::kSampleFaces)
        : reads_(reads), room_(face_count, sample_faces) {
        reads_.of_corner.reserve(room_.First());
    }

    // Whether the next corner, of face `face`, or any of the corners after
    // it, up to a quad's, would find the list full.
    bool FullBefore() const {
        const Array<CornerRead>& list = reads_.of_corner;
        return list.capacity() - list.size() < 4;
    }

    // The room the list grows to when it is full before face `face`.
    size_t GrownRoom(uint32_t face) const {
        const Array<CornerRead>& list = reads_.of_corner;
        return room_.Grown(list.size(), face, list.capacity(), list.size() + 4);
    }

    // The read of the next corner, one of face `face`.
    void Add(const CornerRead& read, uint32_t face) {
        Array<CornerRead>& list = reads_.of_corner;
        if (list.size() == list.capacity()) {
            list.reserve(room_.Grown(list.size(), face, list.capacity(), list.size() + 1));
        }
        list.push_back(read);
    }

private:
    CornerReads& reads_;
    CornerRoom room_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_READS_H
