// A deterministic mesh, the same bits wherever it is compiled, that keeps a
// 64-bit digest of everything a calculation writes into it.  Compiled into
// the Linux tests and into the test host built in MSVC's binary interface, so
// the two can check one module build against the other through the expected
// digests in expected_results.h.  Freestanding: it needs nothing but the
// fixed-width integer types, and its float arithmetic is plain single
// operations (the builds keep -ffp-contract=off).
#ifndef VELBROOK_TESTS_CROSS_ABI_GENERATED_MESH_H
#define VELBROOK_TESTS_CROSS_ABI_GENERATED_MESH_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"

namespace cross_abi {

namespace sdk = QuarvelC_SDK_105;

// A grid of cells_x by cells_y cells over a bumpy sheet; each cell is one quad
// or two triangles, some with mirrored texture coordinates, some with no
// texture area, a texture seam down the middle, and optionally one corner at
// a NaN position.
struct MeshShape {
    uint32_t cells_x;
    uint32_t cells_y;
    uint64_t seed;
    bool with_nan;
};

class GeneratedMesh final : public sdk::IMesh {
public:
    static constexpr uint32_t kMaxCells = 48;
    static constexpr uint32_t kMaxVertices = (kMaxCells + 1) * (kMaxCells + 1);
    static constexpr uint32_t kMaxFaces = 2 * kMaxCells * kMaxCells;

    explicit GeneratedMesh(const MeshShape& shape) { Generate(shape); }

    uint32_t face_count() const { return face_count_; }
    // Everything appended and every list emptied, in call order.
    uint64_t digest() const { return digest_; }
    uint32_t appended_tangents() const { return appended_tangents_; }

    const char16_t* GetName() override { return u"Generated"; }
    int32_t IsReady() override { return 1; }
    void AddBinormal(const sdk::Vec3* binormal) override { MixVector('b', *binormal); }
    void ClearBinormals() override { MixTag('B'); }
    void AddTangent(const sdk::Vec3* tangent) override {
        ++appended_tangents_;
        MixVector('t', *tangent);
    }
    void ClearTangents() override { MixTag('T'); }
    uint32_t GetNumFaces() override { return face_count_; }
    void AddFaceTangentIndices(const sdk::FaceIndices* indices) override {
        Mix('i', indices, sizeof(sdk::FaceIndices));
    }
    void ClearFaceTangentIndices() override { MixTag('I'); }
    void AddFaceBinormalIndices(const sdk::FaceIndices* indices) override {
        Mix('j', indices, sizeof(sdk::FaceIndices));
    }
    void ClearFaceBinormalIndices() override { MixTag('J'); }
    uintptr_t DelegateTargetA(uintptr_t first, uintptr_t second) override {
        return first * 3 + second;
    }
    uintptr_t DelegateTargetB(uintptr_t first, uintptr_t second) override {
        return first * 5 + second;
    }
    const sdk::Vec3* GetPosition(uint32_t index) override { return &positions_[index]; }
    const sdk::Vec3* GetNormal(uint32_t index) override { return &normals_[index]; }
    const sdk::TexCoord* GetTexCoord(uint32_t index) override { return &texcoords_[index]; }
    const sdk::FaceIndices* GetFacePositionIndices(uint32_t face) override {
        return &position_faces_[face];
    }
    const sdk::FaceIndices* GetFaceNormalIndices(uint32_t face) override {
        return &position_faces_[face];
    }
    const sdk::FaceIndices* GetFaceTexCoordIndices(uint32_t face) override {
        return &texcoord_faces_[face];
    }

private:
    // xorshift64*, 24 bits of it as a float in [0, 1): exact on every build
    float Unit() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 40;
        return static_cast<float>(bits) * (1.0f / 16777216.0f);
    }

    void Generate(const MeshShape& shape) {
        state_ = shape.seed | 1u;
        const uint32_t columns = shape.cells_x + 1;
        const uint32_t vertices = columns * (shape.cells_y + 1);
        for (uint32_t j = 0; j <= shape.cells_y; ++j) {
            for (uint32_t i = 0; i <= shape.cells_x; ++i) {
                const uint32_t v = j * columns + i;
                positions_[v] = {static_cast<float>(i) * 0.125f - 3.0f,
                                 static_cast<float>(j) * 0.125f - 3.0f, Unit() * 0.25f};
                normals_[v] = {Unit() - 0.5f, Unit() - 0.5f, 1.0f};
                const float u = static_cast<float>(i) / static_cast<float>(shape.cells_x);
                const float w = static_cast<float>(j) / static_cast<float>(shape.cells_y);
                texcoords_[v] = {u, w};
                texcoords_[vertices + v] = {1.0f - u, w};  // mirrored
                texcoords_[2 * vertices + v] = {u + 0.5f, w};  // across the seam
            }
        }
        if (shape.with_nan) {
            positions_[columns + 1].y = __builtin_nanf("");
        }
        for (uint32_t j = 0; j < shape.cells_y; ++j) {
            for (uint32_t i = 0; i < shape.cells_x; ++i) {
                const uint32_t corner[4] = {j * columns + i, j * columns + i + 1,
                                            (j + 1) * columns + i + 1, (j + 1) * columns + i};
                const uint32_t pick = static_cast<uint32_t>(Unit() * 64.0f);
                uint32_t texcoord_base = (pick & 7u) == 0 ? vertices : 0;
                if (i >= shape.cells_x / 2) {
                    texcoord_base = 2 * vertices;
                }
                const bool no_area = pick % 23u == 5u;
                if ((pick & 16u) != 0) {
                    AddFace(corner, 4, texcoord_base, no_area);
                } else {
                    const uint32_t first[3] = {corner[0], corner[1], corner[2]};
                    const uint32_t second[3] = {corner[0], corner[2], corner[3]};
                    AddFace(first, 3, texcoord_base, no_area);
                    AddFace(second, 3, texcoord_base, false);
                }
            }
        }
    }

    void AddFace(const uint32_t* corners, uint32_t count, uint32_t texcoord_base, bool no_area) {
        sdk::FaceIndices positions{{0, 0, 0, 0}};
        sdk::FaceIndices texcoords{{0, 0, 0, 0}};
        for (uint32_t c = 0; c < count; ++c) {
            positions.entries[c] = corners[c] << 1;
            texcoords.entries[c] = (texcoord_base + corners[no_area ? 0 : c]) << 1;
        }
        if (count == 4) {
            positions.entries[0] |= 1u;
            texcoords.entries[0] |= 1u;
        }
        position_faces_[face_count_] = positions;
        texcoord_faces_[face_count_] = texcoords;
        ++face_count_;
    }

    // Any NaN counts as the one quiet NaN: which NaN survives an operation
    // depends on the operand order a compiler picks.
    void MixVector(char tag, const sdk::Vec3& v) {
        const sdk::Vec3 kept{Canonical(v.x), Canonical(v.y), Canonical(v.z)};
        Mix(tag, &kept, sizeof(kept));
    }
    static float Canonical(float value) { return value != value ? __builtin_nanf("") : value; }

    // FNV-1a over a tag and the record's bytes
    void MixTag(char tag) { digest_ = (digest_ ^ static_cast<uint8_t>(tag)) * 0x100000001B3ull; }
    void Mix(char tag, const void* record, uint32_t bytes) {
        MixTag(tag);
        const auto* byte = static_cast<const uint8_t*>(record);
        for (uint32_t at = 0; at < bytes; ++at) {
            digest_ = (digest_ ^ byte[at]) * 0x100000001B3ull;
        }
    }

    uint64_t state_ = 0;
    uint64_t digest_ = 0xCBF29CE484222325ull;
    uint32_t appended_tangents_ = 0;
    uint32_t face_count_ = 0;
    sdk::Vec3 positions_[kMaxVertices]{};
    sdk::Vec3 normals_[kMaxVertices]{};
    sdk::TexCoord texcoords_[3 * kMaxVertices]{};
    sdk::FaceIndices position_faces_[kMaxFaces]{};
    sdk::FaceIndices texcoord_faces_[kMaxFaces]{};
};

}  // namespace cross_abi

#endif  // VELBROOK_TESTS_CROSS_ABI_GENERATED_MESH_H
