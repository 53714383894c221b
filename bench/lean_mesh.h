// A mesh as lean as a real host keeps one: plain arrays, each query one
// virtual call returning a pointer into them, appends into lists with room
// reserved beforehand.  No bounds checks, no counting, no hooks: the
// benchmarks' floor and Calculate both run on it, so the ratio between them
// is not flattered by a dear mesh.
#ifndef VELBROOK_BENCH_LEAN_MESH_H
#define VELBROOK_BENCH_LEAN_MESH_H

#include <cstdint>
#include <vector>

#include "host/memory_mesh.h"
#include "sdk/plugin_sdk.h"

namespace bench_mesh {

class LeanMesh final : public QuarvelC_SDK_105::IMesh {
public:
    using FaceIndices = QuarvelC_SDK_105::FaceIndices;
    using TexCoord = QuarvelC_SDK_105::TexCoord;
    using Vec3 = QuarvelC_SDK_105::Vec3;

    // Takes the records and reserves room for one output entry per corner.
    explicit LeanMesh(host::MeshData data);
    LeanMesh(const LeanMesh&) = delete;
    LeanMesh& operator=(const LeanMesh&) = delete;
    ~LeanMesh() = default;

    const host::MeshData& data() const { return data_; }
    const host::MeshOutput& output() const { return output_; }

    // Defined out of line, so that no caller can see through the calls.
    const char16_t* GetName() override;
    std::int32_t IsReady() override;
    void AddBinormal(const Vec3* binormal) override;
    void ClearBinormals() override;
    void AddTangent(const Vec3* tangent) override;
    void ClearTangents() override;
    std::uint32_t GetNumFaces() override;
    void AddFaceTangentIndices(const FaceIndices* indices) override;
    void ClearFaceTangentIndices() override;
    void AddFaceBinormalIndices(const FaceIndices* indices) override;
    void ClearFaceBinormalIndices() override;
    std::uintptr_t DelegateTargetA(std::uintptr_t first, std::uintptr_t second) override;
    std::uintptr_t DelegateTargetB(std::uintptr_t first, std::uintptr_t second) override;
    const Vec3* GetPosition(std::uint32_t index) override;
    const Vec3* GetNormal(std::uint32_t index) override;
    const TexCoord* GetTexCoord(std::uint32_t index) override;
    const FaceIndices* GetFacePositionIndices(std::uint32_t face) override;
    const FaceIndices* GetFaceNormalIndices(std::uint32_t face) override;
    const FaceIndices* GetFaceTexCoordIndices(std::uint32_t face) override;

private:
    host::MeshData data_;
    host::MeshOutput output_;
};

}  // namespace bench_mesh

#endif  // VELBROOK_BENCH_LEAN_MESH_H
