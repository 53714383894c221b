#include "tangents/mesh_records.h"

#include <stdexcept>
#include <string>

namespace velbrook {

void ThrowNoRecord(const char* query, std::uint32_t argument) {
    throw std::runtime_error(std::string("the mesh answered ") + query + "(" +
                             std::to_string(argument) + ") with no record");
}

}  // namespace velbrook
