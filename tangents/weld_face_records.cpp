#include "tangents/weld_face_records.h"

#include <stdexcept>
#include <string>

namespace velbrook {

void ThrowCornerCountChanged(std::uint32_t face, std::uint32_t now, std::uint32_t stored) {
    throw std::runtime_error("face " + std::to_string(face) + " has " + std::to_string(now) +
                             " corners now but had " + std::to_string(stored) +
                             " when its frames were computed");
}

}  // namespace velbrook
