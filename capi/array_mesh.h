// The caller's arrays presented to the calculation as a host's mesh, so that
// the plain-array call runs exactly the code the plug-in's Calculate runs.
// The mesh reads the caller's floats in place (no copy) and keeps what the
// calculation appends until the results are copied out.
#ifndef VELBROOK_CAPI_ARRAY_MESH_H
#define VELBROOK_CAPI_ARRAY_MESH_H

#include "capi/mesh_checks.h"
#include "runtime/array.h"
#include "sdk/plugin_sdk.h"

namespace velbrook::capi {

class ArrayMesh final : public QuarvelC_SDK_105::IMesh {
public:
    // The mesh must outlive this object and have passed CheckMesh.
    explicit ArrayMesh(const CheckedMesh& mesh) noexcept : mesh_(mesh) {}
    ArrayMesh(const ArrayMesh&) = delete;
    ArrayMesh& operator=(const ArrayMesh&) = delete;
    ~ArrayMesh() = default;

    // Room for every entry the calculation appends (one tangent and binormal
    // a corner, two records a face), so that appending never moves them.
    void ReserveOutput();

    const Array<QuarvelC_SDK_105::Vec3>& tangents() const { return tangents_; }
    const Array<QuarvelC_SDK_105::Vec3>& binormals() const { return binormals_; }
    const Array<QuarvelC_SDK_105::FaceIndices>& face_tangent_indices() const {
        return face_tangent_indices_;
    }
    const Array<QuarvelC_SDK_105::FaceIndices>& face_binormal_indices() const {
        return face_binormal_indices_;
    }

    const char16_t* GetName() override { return u""; }
    int32_t IsReady() override { return 1; }
    void AddBinormal(const QuarvelC_SDK_105::Vec3* binormal) override;
    void ClearBinormals() override { binormals_.clear(); }
    void AddTangent(const QuarvelC_SDK_105::Vec3* tangent) override;
    void ClearTangents() override { tangents_.clear(); }
    uint32_t GetNumFaces() override { return mesh_.face_count; }
    void AddFaceTangentIndices(const QuarvelC_SDK_105::FaceIndices* indices) override;
    void ClearFaceTangentIndices() override { face_tangent_indices_.clear(); }
    void AddFaceBinormalIndices(const QuarvelC_SDK_105::FaceIndices* indices) override;
    void ClearFaceBinormalIndices() override { face_binormal_indices_.clear(); }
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

    const CheckedMesh& mesh_;
    Array<QuarvelC_SDK_105::Vec3> tangents_;
    Array<QuarvelC_SDK_105::Vec3> binormals_;
    Array<QuarvelC_SDK_105::FaceIndices> face_tangent_indices_;
    Array<QuarvelC_SDK_105::FaceIndices> face_binormal_indices_;
    // a record handed out stays valid until the next query of its kind
    QuarvelC_SDK_105::FaceIndices position_record_{};
    QuarvelC_SDK_105::FaceIndices normal_record_{};
    QuarvelC_SDK_105::FaceIndices texcoord_record_{};
};

}  // namespace velbrook::capi

#endif  // VELBROOK_CAPI_ARRAY_MESH_H
