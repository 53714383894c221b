// How much room to make for the corners of a mesh whose corner count is
// known only once every face has been read.
#ifndef VELBROOK_TANGENTS_CORNER_ROOM_H
#define VELBROOK_TANGENTS_CORNER_ROOM_H

#include <stddef.h>
#include <stdint.h>

namespace velbrook {

// Room is first made for the corners of the first kSampleFaces faces at
// three a face.  When it runs out, the faces read so far tell how many
// corners a face the whole mesh has, so that a mesh of quads, or of
// triangles, grows once, by a copy of a few thousand corners, and never
// holds room for a corner it lacks; a mesh whose first faces mislead grows
// by doubling after that.  Never past four corners a face.
class CornerRoom {
public:
    static constexpr size_t kSampleFaces = 1024;

    explicit CornerRoom(uint32_t face_count, uint32_t sample_faces = kSampleFaces)
        : face_count_(face_count), sample_faces_(sample_faces) {}

    size_t First() const {
        const size_t faces = face_count_ < sample_faces_ ? face_count_ : sample_faces_;
        return faces * 3;
    }

    // The room to make once `corners` corners of the first `faces` faces
    // fill `room` and `needed` corners are wanted.
    size_t Grown(size_t corners, size_t faces, size_t room,
                      size_t needed) const {
        const size_t limit = size_t{face_count_} * 4;
        size_t grown = room * 2;
        if (faces > 0 && room <= First()) {
            // the corners per face so far, for every face
            const double per_face = static_cast<double>(corners) / static_cast<double>(faces);
            grown = static_cast<size_t>(per_face * static_cast<double>(face_count_)) + 4;
        }
        // a store filled without Reserve knows no face count to stop at
        if (face_count_ > 0 && grown > limit) {
            grown = limit;
        }
        return grown > needed ? grown : needed;
    }

private:
    uint32_t face_count_;
    uint32_t sample_faces_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_ROOM_H
