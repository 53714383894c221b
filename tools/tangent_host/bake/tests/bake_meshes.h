// Meshes the bake's tests make: grids over the unit square (a plane, a
// height field, a ridge) and a bumpy sphere, written as OBJ files of the
// test's own.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_TESTS_BAKE_MESHES_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_TESTS_BAKE_MESHES_H

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace bake_meshes {

using Vector = std::array<double, 3>;

// One mesh: per vertex a position, and where given a texture coordinate and
// a normal; faces of three or four vertex numbers, each attribute by the
// same number.
struct Mesh {
    std::vector<Vector> positions;
    std::vector<std::array<double, 2>> texcoords;   // empty: none in the file
    std::vector<Vector> normals;                    // empty: none in the file
    std::vector<std::vector<int>> faces;
};

std::string ObjText(const Mesh& mesh);
std::string WriteObj(const std::string& name, const Mesh& mesh);

// An n x n grid of quads over x, y in [x0, x1] x [0, 1] at height(x, y),
// each vertex with texture coordinate (x, y) and the height field's normal
// normalised (-dh/dx, -dh/dy, 1).
using Height = std::function<double(double x, double y)>;
using Gradient = std::function<std::array<double, 2>(double x, double y)>;
Mesh HeightField(int n, double x0, double x1, const Height& height, const Gradient& gradient);

// The flat plane z = z0 over the unit square as n x n quads, normal +z.
Mesh Plane(int n, double z0);

// The band of a sphere between 18 degrees from either pole (theta from 0.1 pi
// to 0.9 pi), of radius 1 + bump sin(5 theta) sin(4 phi), segments x rings
// quads facing outwards, without normals; texture coordinates (phi / 2pi,
// 1 - j / rings), a seam at phi = 0.
Mesh BumpySphere(int segments, int rings, double bump);

}  // namespace bake_meshes

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_TESTS_BAKE_MESHES_H
