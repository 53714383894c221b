/*
 * Test normal maps go from a function of u and v to stored samples, then to a file, and single
 * texels decode back to vectors for comparison. Encoding and decoding share one scale, so they
 * must change together. The OBJ writer stands apart and only builds text.
 */
#include "tools/tangent_host/tests/map_files.h"

#include <cmath>
#include <sstream>

#include "tools/tangent_host/tests/tool_run.h"

namespace map_files {

namespace {

// Float would get 65535 here too, so callers test for it first.
double LargestCode(SampleKind kind) { return kind == SampleKind::Code8 ? 255.0 : 65535.0; }

}  // namespace

// A zero vector divides by zero and yields NaNs.
Vector Normalized(const Vector& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

double CentreU(int x, int width) { return (x + 0.5) / width; }
double CentreV(int y, int height) { return 1.0 - (y + 0.5) / height; }

MapImage MakeMap(int width, int height, SampleKind kind,
                 const std::function<Vector(double u, double v)>& normal) {
    MapImage image;
    image.width = width;
    image.height = height;
    image.channels = 3;
    image.kind = kind;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vector n = normal(CentreU(x, width), CentreV(y, height));
            for (const double c : n) {
                // Nothing is clamped, so components must lie within -1 to 1. In Code8 a 0 becomes
                // 127.5, rounds to 128 and decodes as about 0.0039, not 0.
                image.samples.push_back(
                    kind == SampleKind::Float
                        ? static_cast<float>(c)
                        : static_cast<float>(std::round((c + 1.0) / 2.0 * LargestCode(kind))));
            }
        }
    }
    return image;
}

std::string WriteMapFile(const std::string& name, const MapImage& image) {
    std::string path = tool_run::WriteTempFile(name, "");
    tangent_host::WriteMap(path, image);
    return path;
}

Vector TexelVector(const MapImage& image, int x, int y) {
    const float* samples = &image.samples[image.Offset(x, y)];
    Vector v{};
    for (std::size_t c = 0; c < 3; ++c) {
        v[c] = image.kind == SampleKind::Float ? samples[c]
                                               : 2.0 * samples[c] / LargestCode(image.kind) - 1.0;
    }
    return v;
}

// Floats skip the rounding to codes, hence 0; Code8 gives 2 / 255, about 0.0078.
double OneCode(SampleKind kind) { return kind == SampleKind::Float ? 0.0 : 2.0 / LargestCode(kind); }

std::string ObjText(const std::vector<ObjObject>& objects) {
    std::ostringstream text;
    text.precision(9);
    // OBJ indices start at 1 and run on through the whole file, so this is not reset per object:
    // the second quad uses 5 to 8.
    int base = 1;
    for (const ObjObject& object : objects) {
        text << "o " << object.name << "\n";
        for (const Quad& quad : object.quads) {
            for (const Corner& c : quad) {
                text << "v " << c.position[0] << " " << c.position[1] << " " << c.position[2]
                     << "\nvt " << c.texcoord[0] << " " << c.texcoord[1] << "\nvn "
                     << c.normal[0] << " " << c.normal[1] << " " << c.normal[2] << "\n";
            }
            text << "f";
            for (int i = 0; i < 4; ++i) {
                // Each corner writes its own v, vt and vn, so one index serves all three.
                text << " " << base + i << "/" << base + i << "/" << base + i;
            }
            text << "\n";
            base += 4;
        }
    }
    return text.str();
}

}  // namespace map_files
