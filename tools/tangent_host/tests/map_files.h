// Normal maps and small meshes made by the tests of `tangent-host convert`,
// and what the tool wrote, read back.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_TESTS_MAP_FILES_H
#define VELBROOK_TOOLS_TANGENT_HOST_TESTS_MAP_FILES_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tools/tangent_host/convert/image.h"

namespace map_files {

using Vector = std::array<double, 3>;
using tangent_host::MapImage;
using tangent_host::SampleKind;

Vector Normalized(const Vector& v);

// The texture coordinates of the centre of texel (x, y): u to the right,
// v up the image (row 0 at the top).
double CentreU(int x, int width);
double CentreV(int y, int height);

// A map whose texel (x, y) holds normal(u, v) at the texel's centre, stored
// as code value round((n + 1) / 2 * (2^bits - 1)), or as floats.
MapImage MakeMap(int width, int height, SampleKind kind,
                 const std::function<Vector(double u, double v)>& normal);

// Written to a file of the test's own with the name given (its ending picks
// the format); returns the path.
std::string WriteMapFile(const std::string& name, const MapImage& image);

// The vector texel (x, y) stands for: 2c / (2^bits - 1) - 1, or the floats.
Vector TexelVector(const MapImage& image, int x, int y);

// One code value of the map's kind, as a difference of decoded vectors.
double OneCode(SampleKind kind);

// An OBJ text of quads, each given by its four corners' position, texture
// coordinate and normal (one object per entry of `objects`).
struct Corner {
    Vector position;
    std::array<double, 2> texcoord;
    Vector normal;
};
using Quad = std::array<Corner, 4>;
struct ObjObject {
    std::string name;
    std::vector<Quad> quads;
};
std::string ObjText(const std::vector<ObjObject>& objects);

}  // namespace map_files

#endif  // VELBROOK_TOOLS_TANGENT_HOST_TESTS_MAP_FILES_H
