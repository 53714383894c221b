/*
 * Builds test meshes as flat float and index arrays, from OBJ text or a seeded generator, and
 * calculates them by two routes with the same result layout. One route copies the arrays into the
 * reference host's mesh, calls the module's table and follows the face records back to corners;
 * the other hands velbrook_calculate a view of the arrays. Rows run face by face in corner order,
 * so a row number means the same corner in both results and in the index arrays. Problems are
 * recorded as non-fatal test failures, and the functions still return a value to their caller.
 */
#include "capi/tests/plain_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "host/reporters.h"
#include "test_support/module_under_test.h"

namespace capi_testing {

namespace {

using QuarvelC_SDK_105::FaceIndices;
using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;

// Regroups flat floats into records by copying bytes, so Record must be trivially copyable and no
// larger than Width floats. A remainder is dropped: 7 floats at Width 3 give 2 records.
template <typename Record, std::size_t Width>
std::vector<Record> Records(const std::vector<float>& values) {
    std::vector<Record> records(values.size() / Width);
    for (std::size_t at = 0; at < records.size(); ++at) {
        std::memcpy(&records[at], &values[at * Width], sizeof(Record));
    }
    return records;
}

std::vector<std::uint32_t> FaceCorners(const std::vector<velbrook_uint32>& indices,
                                       std::size_t start, std::uint32_t count) {
    // Iterators do not convert to integers, so the braces select the range constructor, not a list
    // of two elements. Start 3 with count 4 copies entries 3 to 6; the caller keeps that range
    // inside the array.
    return {indices.begin() + static_cast<std::ptrdiff_t>(start),
            indices.begin() + static_cast<std::ptrdiff_t>(start + count)};
}

void AppendVector(const Vec3& vector, std::vector<float>& to) {
    to.insert(to.end(), {vector.x, vector.y, vector.z});
}

}  // namespace

// The view borrows the vectors' storage, so it holds only while this object lives and its vectors
// are not resized. Counts are in elements, not floats: 12 position floats and 8 texture coordinate
// floats both give 4.
velbrook_mesh PlainMesh::View() const {
    velbrook_mesh mesh{};
    mesh.positions = {positions.data(), positions.size() / 3, 0};
    mesh.texcoords = {texcoords.data(), texcoords.size() / 2, 0};
    mesh.normals = {normals.data(), normals.size() / 3, 0};
    mesh.face_count = corner_counts.size();
    mesh.corner_counts = corner_counts.data();
    mesh.position_indices = position_indices.data();
    mesh.texcoord_indices = texcoord_indices.data();
    mesh.normal_indices = normal_indices.data();
    return mesh;
}

// Attributes replace what the mesh held, but face records are appended, so the mesh should come in
// without faces.
void FillMemoryMesh(const PlainMesh& plain, host::MemoryMesh& mesh) {
    host::MeshData& data = mesh.data();
    data.positions = Records<Vec3, 3>(plain.positions);
    data.texcoords = Records<TexCoord, 2>(plain.texcoords);
    data.normals = Records<Vec3, 3>(plain.normals);
    // Offset of the current face's first corner, the sum of the counts before it: counts 3, 4, 3
    // start at 0, 3 and 7.
    std::size_t start = 0;
    for (const velbrook_uint32 count : plain.corner_counts) {
        data.face_position_indices.push_back(
            host::MakeFaceIndices(FaceCorners(plain.position_indices, start, count)));
        data.face_texcoord_indices.push_back(
            host::MakeFaceIndices(FaceCorners(plain.texcoord_indices, start, count)));
        data.face_normal_indices.push_back(
            host::MakeFaceIndices(FaceCorners(plain.normal_indices, start, count)));
        start += count;
    }
}

CornerResults TableResults(const PlainMesh& plain) {
    host::MemoryMesh mesh;
    FillMemoryMesh(plain, mesh);
    host::RecordingErrorReporter errors;
    testing_module::Calculator().Calculate(&mesh, nullptr, &errors, nullptr);
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(errors.errors().empty()) << errors.errors().front();
    CornerResults results;
    const host::MeshOutput& output = mesh.output();
    for (std::size_t face = 0; face < plain.corner_counts.size(); ++face) {
        for (std::uint32_t corner = 0; corner < plain.corner_counts[face]; ++corner) {
            // The lowest bit of an entry is not part of the index, so 6 and 7 both mean record 3.
            const std::uint32_t tangent = output.face_tangent_indices.at(face).entries[corner] >> 1;
            const std::uint32_t binormal =
                output.face_binormal_indices.at(face).entries[corner] >> 1;
            AppendVector(output.tangents.at(tangent), results.tangents);
            AppendVector(output.binormals.at(binormal), results.binormals);
            // The tangent index alone serves as the welded index; the binormal index is used just
            // to fetch its vector.
            results.welded.push_back(tangent);
        }
    }
    return results;
}

// The vectors are sized before their addresses are taken, and must not grow until the call is
// over. The capacity is passed in corners, not floats, so it has to cover the sum of the mesh's
// corner counts.
CornerResults CApiResults(const velbrook_mesh& mesh, std::size_t corners) {
    CornerResults results;
    results.tangents.resize(corners * 3);
    results.binormals.resize(corners * 3);
    results.welded.resize(corners);
    const velbrook_output output{results.tangents.data(), results.binormals.data(),
                                 results.welded.data(), corners};
    // Starts as a non-empty text so that the comparison with "" below proves that a successful
    // call cleared it.
    char message[256] = "unchanged";
    EXPECT_EQ(velbrook_calculate(&mesh, &output, nullptr, nullptr, message, sizeof message),
              VELBROOK_OK)
        << message;
    EXPECT_STREQ(message, "");
    return results;
}

CornerResults CApiResults(const PlainMesh& plain) {
    return CApiResults(plain.View(), plain.corners());
}

// An unreadable file or malformed corner records a failure and yields an empty mesh, not a partly
// filled one. Lines of other kinds are skipped.
PlainMesh ReadObj(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    PlainMesh mesh;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        float value = 0;
        if (kind == "v" || kind == "vn") {
            std::vector<float>& to = kind == "v" ? mesh.positions : mesh.normals;
            for (int axis = 0; axis < 3 && words >> value; ++axis) {
                to.push_back(value);
            }
        } else if (kind == "vt") {
            for (int axis = 0; axis < 2 && words >> value; ++axis) {
                mesh.texcoords.push_back(value);
            }
        } else if (kind == "f") {
            std::string corner;
            velbrook_uint32 count = 0;
            while (words >> corner) {
                unsigned v = 0, vt = 0, vn = 0;
                // All three numbers are required: "5/2" converts two and "5//2" only one, so both
                // are rejected.
                if (std::sscanf(corner.c_str(), "%u/%u/%u", &v, &vt, &vn) != 3) {
                    ADD_FAILURE() << path << ": corner " << corner << " is not v/vt/vn";
                    return {};
                }
                // OBJ indices count from 1 and the arrays from 0, so "1/1/1" becomes 0, 0, 0.
                mesh.position_indices.push_back(v - 1);
                mesh.texcoord_indices.push_back(vt - 1);
                mesh.normal_indices.push_back(vn - 1);
                ++count;
            }
            mesh.corner_counts.push_back(count);
        }
    }
    return mesh;
}

// The mesh depends on the order of draws from one generator, so adding, removing or reordering a
// draw changes the mesh every seed gives. At least one vertex is needed, since the index range
// ends at vertices - 1, which would wrap for 0.
PlainMesh RandomMesh(std::uint32_t seed, const RandomMeshShape& shape) {
    std::mt19937 random(seed);
    // values on a coarse grid, so that equal and near-equal corners occur
    std::uniform_int_distribution<int> grid(-4, 4);
    // Gives nine values from -1 to 1 in steps of 0.25, all exact in float, so equal draws compare
    // equal.
    const auto value = [&] { return static_cast<float>(grid(random)) * 0.25f; };
    constexpr std::array<float, 6> kSpecial = {std::numeric_limits<float>::quiet_NaN(),
                                               std::numeric_limits<float>::infinity(),
                                               -std::numeric_limits<float>::infinity(),
                                               -0.0f, 1e-30f, 3e38f};
    std::uniform_int_distribution<std::size_t> special(0, kSpecial.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    const auto component = [&] {
        // About 3 components in 100 become special. With the option off, the percentage is not
        // drawn at all, so the same seed gives different ordinary values too.
        return shape.special_values && percent(random) < 3 ? kSpecial[special(random)] : value();
    };
    PlainMesh mesh;
    for (std::uint32_t vertex = 0; vertex < shape.vertices; ++vertex) {
        // Braced lists are evaluated left to right, which fixes the order of the draws; function
        // arguments would not.
        mesh.positions.insert(mesh.positions.end(), {component(), component(), component()});
        mesh.texcoords.insert(mesh.texcoords.end(), {component(), component()});
        mesh.normals.insert(mesh.normals.end(), {component(), component(), component()});
    }
    std::uniform_int_distribution<velbrook_uint32> index(0, shape.vertices - 1);
    for (std::uint32_t face = 0; face < shape.faces; ++face) {
        const velbrook_uint32 count = shape.quads && percent(random) < 50 ? 4 : 3;
        mesh.corner_counts.push_back(count);
        for (velbrook_uint32 corner = 0; corner < count; ++corner) {
            // mostly shared indices, as most meshes have, sometimes apart
            const velbrook_uint32 shared = index(random);
            const bool apart = percent(random) < 20;
            mesh.position_indices.push_back(shared);
            // A corner that is apart draws separate texture coordinate and normal indices, which
            // may still happen to equal the shared one.
            mesh.texcoord_indices.push_back(apart ? index(random) : shared);
            mesh.normal_indices.push_back(apart ? index(random) : shared);
        }
    }
    return mesh;
}

}  // namespace capi_testing
