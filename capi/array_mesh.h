// The caller's arrays presented to the calculation as a host's mesh, so that
// the plain-array call runs exactly the code the plug-in's Calculate runs.
// The mesh reads the caller's floats in place and writes each tangent and
// binormal straight into the caller's result arrays (no copy): the
// calculation gives every corner entries of its own, in corner order, and
// each face a record naming them, which the mesh checks as it arrives.
#ifndef VELBROOK_CAPI_ARRAY_MESH_H
#define VELBROOK_CAPI_ARRAY_MESH_H

#include "capi/mesh_checks.h"
#include "runtime/array.h"
#include "sdk/plugin_sdk.h"

namespace velbrook::capi {

class ArrayMesh final : public QuarvelC_SDK_105::IMesh {
public:
    // The mesh must outlive this object and have passed CheckMesh, the output
    // CheckOutput.
    ArrayMesh(const CheckedMesh& mesh, const velbrook_output& output) noexcept
        : mesh_(mesh), output_(output) {}
    ArrayMesh(const ArrayMesh&) = delete;
    ArrayMesh& operator=(const ArrayMesh&) = delete;
    ~ArrayMesh() = default;

    // Whether every corner got its tangent and binormal and every face its two
    // records, each naming the face's own corners' entries.
    bool Complete() const {
        return tangents_ == mesh_.corner_count && binormals_ == mesh_.corner_count &&
               tangent_records_ == mesh_.face_count && binormal_records_ == mesh_.face_count;
    }

    const char16_t* GetName() override { return u""; }
    int32_t IsReady() override { return 1; }
    void AddBinormal(const QuarvelC_SDK_105::Vec3* binormal) override;
    void ClearBinormals() override { binormals_ = 0; }
    void AddTangent(const QuarvelC_SDK_105::Vec3* tangent) override;
    void ClearTangents() override { tangents_ = 0; }
    uint32_t GetNumFaces() override { return mesh_.face_count; }
    void AddFaceTangentIndices(const QuarvelC_SDK_105::FaceIndices* indices) override;
    void ClearFaceTangentIndices() override { tangent_records_ = 0; }
    void AddFaceBinormalIndices(const QuarvelC_SDK_105::FaceIndices* indices) override;
    void ClearFaceBinormalIndices() override { binormal_records_ = 0; }
    uintptr_t DelegateTargetA(uintptr_t, uintptr_t) override { return 0; }
    uintptr_t DelegateTargetB(uintptr_t, uintptr_t) override { return 0; }
    const QuarvelC_SDK_105::Vec3* GetPosition(uint32_t index) override;
    const QuarvelC_SDK_105::Vec3* GetNormal(uint32_t index) override;
    const QuarvelC_SDK_105::TexCoord* GetTexCoord(uint32_t index) override;
    const QuarvelC_SDK_105::FaceIndices* GetFacePositionIndices(uint32_t face) override;
    const QuarvelC_SDK_105::FaceIndices* GetFaceNormalIndices(uint32_t face) override;
    const QuarvelC_SDK_105::FaceIndices* GetFaceTexCoordIndices(uint32_t face) override;

private:
    // The face's record built from the per-corner indices into `record`, or
    // null for a face past the end.
    const QuarvelC_SDK_105::FaceIndices* FaceRecord(const velbrook_uint32* indices, uint32_t face,
                                                    QuarvelC_SDK_105::FaceIndices& record) const;

    // Counts the record of the next face, or throws unless it names that
    // face's corners in order.
    void CheckRecord(const QuarvelC_SDK_105::FaceIndices& record, uint32_t& records) const;

    // Writes the vector as entry `count` of `to`, or throws past the last
    // corner.
    void Write(const QuarvelC_SDK_105::Vec3& vector, float* to, size_t& count) const;

    const CheckedMesh& mesh_;
    const velbrook_output& output_;
    size_t tangents_ = 0;
    size_t binormals_ = 0;
    uint32_t tangent_records_ = 0;
    uint32_t binormal_records_ = 0;
    // a record handed out stays valid until the next query of its kind
    QuarvelC_SDK_105::FaceIndices position_record_{};
    QuarvelC_SDK_105::FaceIndices normal_record_{};
    QuarvelC_SDK_105::FaceIndices texcoord_record_{};
};

}  // namespace velbrook::capi

#endif  // VELBROOK_CAPI_ARRAY_MESH_H
