/*
 * Makes grid meshes from formulas and writes them as OBJ text. HeightField and BumpySphere both
 * lay their vertices out row by row, one more each way than there are quads, and AddGridFaces
 * relies on that layout to work out vertex numbers. Plane is a HeightField of constant height.
 * WriteObj passes a mesh through ObjText into a temporary file.
 */
#include "tools/tangent_host/bake/tests/bake_meshes.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "tools/tangent_host/tests/tool_run.h"

namespace bake_meshes {

std::string ObjText(const Mesh& mesh) {
    std::ostringstream text;
    // Nine significant digits are enough to bring any 32-bit float back exactly.
    text.precision(9);
    for (const Vector& p : mesh.positions) {
        text << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
    for (const auto& t : mesh.texcoords) {
        text << "vt " << t[0] << " " << t[1] << "\n";
    }
    for (const Vector& n : mesh.normals) {
        text << "vn " << n[0] << " " << n[1] << " " << n[2] << "\n";
    }
    // An attribute is written for all corners or for none, so a list that is not empty needs an
    // entry for each vertex the faces use.
    const bool texcoords = !mesh.texcoords.empty();
    const bool normals = !mesh.normals.empty();
    for (const auto& face : mesh.faces) {
        text << "f";
        for (const int v : face) {
            // OBJ counts from 1. Vertex 0 becomes "1/1/1" with both attributes, "1/1" with texture
            // coordinates alone, "1//1" with normals alone and "1" with neither.
            const int i = v + 1;
            text << " " << i;
            if (texcoords || normals) {
                text << "/" << (texcoords ? std::to_string(i) : "");
            }
            if (normals) {
                text << "/" << i;
            }
        }
        text << "\n";
    }
    return text.str();
}

std::string WriteObj(const std::string& name, const Mesh& mesh) {
    return tool_run::WriteTempFile(name, ObjText(mesh));
}

namespace {

Vector Unit(const Vector& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Counter-clockwise seen from where the grid's i runs right and j up.
void AddGridFaces(int columns, int rows, bool reversed, Mesh& mesh) {
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // A row holds columns + 1 vertices. With 4 columns, i = 2 and j = 1 give a = 7 and the
            // face 7, 8, 13, 12, or 7, 12, 13, 8 when reversed.
            const int a = j * (columns + 1) + i;
            if (reversed) {
                mesh.faces.push_back({a, a + columns + 1, a + columns + 2, a + 1});
            } else {
                mesh.faces.push_back({a, a + 1, a + columns + 2, a + columns + 1});
            }
        }
    }
}

}  // namespace

// The normals come from gradient alone and are not checked against height, so the two must belong
// together; n must be at least 1.
Mesh HeightField(int n, double x0, double x1, const Height& height, const Gradient& gradient) {
    Mesh mesh;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + (x1 - x0) * i / n;
            const double y = static_cast<double>(j) / n;
            const auto g = gradient(x, y);
            mesh.positions.push_back({x, y, height(x, y)});
            mesh.texcoords.push_back({x, y});
            mesh.normals.push_back(Unit({-g[0], -g[1], 1.0}));
        }
    }
    AddGridFaces(n, n, false, mesh);
    return mesh;
}

Mesh Plane(int n, double z0) {
    return HeightField(
        n, 0.0, 1.0, [z0](double, double) { return z0; },
        [](double, double) { return std::array<double, 2>{0.0, 0.0}; });
}

Mesh BumpySphere(int segments, int rings, double bump) {
    Mesh mesh;
    const double pi = std::numbers::pi;
    for (int j = 0; j <= rings; ++j) {
        for (int i = 0; i <= segments; ++i) {
            // Stopping short of the poles keeps each ring's radius above zero, so no quad shrinks
            // to a triangle there.
            const double theta = pi * (0.1 + 0.8 * j / rings);
            // The last column lies where the first does but has u = 1 instead of 0. Sharing those
            // vertices would make the last quads run backwards across the whole texture.
            const double phi = 2 * pi * i / segments;
            const double r = 1.0 + bump * std::sin(5 * theta) * std::sin(4 * phi);
            mesh.positions.push_back(
                {r * std::sin(theta) * std::cos(phi), r * std::cos(theta), -r * std::sin(theta) * std::sin(phi)});
            mesh.texcoords.push_back({static_cast<double>(i) / segments, 1.0 - static_cast<double>(j) / rings});
        }
    }
    // theta grows downwards: reversed, so that the faces look outwards
    AddGridFaces(segments, rings, true, mesh);
    return mesh;
}

}  // namespace bake_meshes
