// An IMesh over plain vectors, as a host keeps one.  Every query is
// bounds-checked: an index or face number out of range raises MeshIndexError
// naming the query, never a read out of bounds.  The appends keep their
// records in append order, and the calls made on the mesh can be counted,
// recorded and made to throw.
#ifndef VELBROOK_HOST_MEMORY_MESH_H
#define VELBROOK_HOST_MEMORY_MESH_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/plugin_sdk.h"

namespace host {

using QuarvelC_SDK_105::FaceIndices;
using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;

// The operations of IMesh, in the order of its table.
enum class MeshOperation : std::uint8_t {
    GetName,
    IsReady,
    AddBinormal,
    ClearBinormals,
    AddTangent,
    ClearTangents,
    GetNumFaces,
    AddFaceTangentIndices,
    ClearFaceTangentIndices,
    AddFaceBinormalIndices,
    ClearFaceBinormalIndices,
    DelegateTargetA,
    DelegateTargetB,
    GetPosition,
    GetNormal,
    GetTexCoord,
    GetFacePositionIndices,
    GetFaceNormalIndices,
    GetFaceTexCoordIndices,
};
inline constexpr std::size_t kMeshOperationCount = 19;

std::string_view NameOf(MeshOperation operation);

// One call on the mesh: for queries the index or face number, for the
// delegate targets both values, for the appends the position the record got.
struct MeshCall {
    MeshOperation operation;
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    bool operator==(const MeshCall&) const = default;
};

class MeshIndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// What the host fills in before it calls Calculate.
struct MeshData {
    std::u16string name;
    std::int32_t ready = 1;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<TexCoord> texcoords;
    // one record per face each; GetNumFaces answers the position list's size
    std::vector<FaceIndices> face_position_indices;
    std::vector<FaceIndices> face_normal_indices;
    std::vector<FaceIndices> face_texcoord_indices;
};

// What the calculator wrote, in append order.
struct MeshOutput {
    std::vector<Vec3> tangents;
    std::vector<Vec3> binormals;
    std::vector<FaceIndices> face_tangent_indices;
    std::vector<FaceIndices> face_binormal_indices;
};

// A face record for indices of three or four corners: each index shifted
// left by one, bit 0 of entry 0 set for four corners.
FaceIndices MakeFaceIndices(const std::vector<std::uint32_t>& corners);

class MemoryMesh final : public QuarvelC_SDK_105::IMesh {
public:
    // Runs at the start of every operation, before it does anything; may throw.
    using Hook = std::function<void(const MeshCall&)>;

    MemoryMesh() = default;
    explicit MemoryMesh(MeshData data) : data_(std::move(data)) {}
    MemoryMesh(const MemoryMesh&) = delete;
    MemoryMesh& operator=(const MemoryMesh&) = delete;
    ~MemoryMesh() = default;

    MeshData& data() { return data_; }
    const MeshData& data() const { return data_; }
    const MeshOutput& output() const { return output_; }
    MeshOutput& output() { return output_; }

    // Adds a face whose position, normal and texture-coordinate indices are
    // the same three or four numbers.
    void AddFace(const std::vector<std::uint32_t>& corners);

    void set_hook(Hook hook) { hook_ = std::move(hook); }
    void set_recording(bool recording) { recording_ = recording; }
    const std::vector<MeshCall>& calls() const { return calls_; }
    std::uint64_t count(MeshOperation operation) const {
        return counts_[static_cast<std::size_t>(operation)];
    }
    void ClearCalls();

    // Makes one pointer-returning query answer null, as a faulty host might.
    void set_null_answer(std::optional<MeshOperation> operation) { null_answer_ = operation; }

    // The values DelegateTargetA and DelegateTargetB return.
    void set_delegate_results(std::uintptr_t a, std::uintptr_t b) {
        delegate_results_ = {a, b};
    }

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
    void Enter(MeshOperation operation, std::uint64_t first = 0, std::uint64_t second = 0);
    template <typename Record>
    const Record* Checked(const std::vector<Record>& list, std::uint32_t index,
                          MeshOperation operation, std::string_view what) const;

    MeshData data_;
    MeshOutput output_;
    Hook hook_;
    bool recording_ = false;
    std::vector<MeshCall> calls_;
    std::array<std::uint64_t, kMeshOperationCount> counts_{};
    std::array<std::uintptr_t, 2> delegate_results_{};
    std::optional<MeshOperation> null_answer_;
};

}  // namespace host

#endif  // VELBROOK_HOST_MEMORY_MESH_H
