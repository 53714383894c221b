// The host's mesh and progress reporter as a calculation sees them: each
// operation runs the host's code in the host's own floating-point mode and
// the calculation's in the default one (runtime/float_mode.h).  The passes
// take these in place of the host's objects and need not know about modes.
#ifndef VELBROOK_TANGENTS_HOST_IN_ITS_MODE_H
#define VELBROOK_TANGENTS_HOST_IN_ITS_MODE_H

#include <stdint.h>

#include "runtime/float_mode.h"
#include "sdk/plugin_sdk.h"

namespace velbrook {

// Kept out of line, so that no arithmetic of a caller is ever scheduled
// between the switch to the host's mode and the call itself.
#define VELBROOK_HOST_CALL [[gnu::noinline]]

// kForeign: whether the host called in another mode than the default.  In
// the default mode the module's arithmetic may run in the host's own word,
// so the way to the host only puts the host's flags back and then jumps to
// the host's operation (a tail call: the host returns straight to the pass).
// In another mode the way back also switches to the default mode again.
template <bool kForeign>
class MeshInItsMode final : public QuarvelC_SDK_105::IMesh {
public:
    using IMesh = QuarvelC_SDK_105::IMesh;
    using Vec3 = QuarvelC_SDK_105::Vec3;
    using TexCoord = QuarvelC_SDK_105::TexCoord;
    using FaceIndices = QuarvelC_SDK_105::FaceIndices;

    MeshInItsMode(IMesh* mesh, const DefaultFloatMode& mode) noexcept : mesh_(mesh), mode_(mode) {}
    MeshInItsMode(const MeshInItsMode&) = delete;
    MeshInItsMode& operator=(const MeshInItsMode&) = delete;
    ~MeshInItsMode() = default;

    VELBROOK_HOST_CALL const char16_t* GetName() override { return Forward(&IMesh::GetName); }
    VELBROOK_HOST_CALL int32_t IsReady() override { return Forward(&IMesh::IsReady); }
    VELBROOK_HOST_CALL void AddBinormal(const Vec3* binormal) override {
        return Forward(&IMesh::AddBinormal, binormal);
    }
    VELBROOK_HOST_CALL void ClearBinormals() override { return Forward(&IMesh::ClearBinormals); }
    VELBROOK_HOST_CALL void AddTangent(const Vec3* tangent) override {
        return Forward(&IMesh::AddTangent, tangent);
    }
    VELBROOK_HOST_CALL void ClearTangents() override { return Forward(&IMesh::ClearTangents); }
    VELBROOK_HOST_CALL uint32_t GetNumFaces() override { return Forward(&IMesh::GetNumFaces); }
    VELBROOK_HOST_CALL void AddFaceTangentIndices(const FaceIndices* indices) override {
        return Forward(&IMesh::AddFaceTangentIndices, indices);
    }
    VELBROOK_HOST_CALL void ClearFaceTangentIndices() override {
        return Forward(&IMesh::ClearFaceTangentIndices);
    }
    VELBROOK_HOST_CALL void AddFaceBinormalIndices(const FaceIndices* indices) override {
        return Forward(&IMesh::AddFaceBinormalIndices, indices);
    }
    VELBROOK_HOST_CALL void ClearFaceBinormalIndices() override {
        return Forward(&IMesh::ClearFaceBinormalIndices);
    }
    VELBROOK_HOST_CALL uintptr_t DelegateTargetA(uintptr_t first, uintptr_t second) override {
        return Forward(&IMesh::DelegateTargetA, first, second);
    }
    VELBROOK_HOST_CALL uintptr_t DelegateTargetB(uintptr_t first, uintptr_t second) override {
        return Forward(&IMesh::DelegateTargetB, first, second);
    }
    VELBROOK_HOST_CALL const Vec3* GetPosition(uint32_t index) override {
        return Forward(&IMesh::GetPosition, index);
    }
    VELBROOK_HOST_CALL const Vec3* GetNormal(uint32_t index) override {
        return Forward(&IMesh::GetNormal, index);
    }
    VELBROOK_HOST_CALL const TexCoord* GetTexCoord(uint32_t index) override {
        return Forward(&IMesh::GetTexCoord, index);
    }
    VELBROOK_HOST_CALL const FaceIndices* GetFacePositionIndices(uint32_t face) override {
        return Forward(&IMesh::GetFacePositionIndices, face);
    }
    VELBROOK_HOST_CALL const FaceIndices* GetFaceNormalIndices(uint32_t face) override {
        return Forward(&IMesh::GetFaceNormalIndices, face);
    }
    VELBROOK_HOST_CALL const FaceIndices* GetFaceTexCoordIndices(uint32_t face) override {
        return Forward(&IMesh::GetFaceTexCoordIndices, face);
    }

private:
    template <typename Result, typename... Parameters, typename... Arguments>
    Result Forward(Result (IMesh::*operation)(Parameters...), Arguments... arguments) {
        if constexpr (kForeign) {
            const DefaultFloatMode::HostCall call(mode_);
            return (mesh_->*operation)(arguments...);
        } else {
            mode_.PutHostWordBack();
            return (mesh_->*operation)(arguments...);
        }
    }

    IMesh* mesh_;
    const DefaultFloatMode& mode_;
};

class ProgressInItsMode final : public QuarvelC_SDK_105::IProgressReporter {
public:
    ProgressInItsMode(QuarvelC_SDK_105::IProgressReporter* progress,
                      const DefaultFloatMode& mode) noexcept
        : progress_(progress), mode_(mode) {}
    ProgressInItsMode(const ProgressInItsMode&) = delete;
    ProgressInItsMode& operator=(const ProgressInItsMode&) = delete;
    ~ProgressInItsMode() = default;

    VELBROOK_HOST_CALL void Report(const char16_t* text, uint8_t percent) override {
        const DefaultFloatMode::HostCall call(mode_);
        progress_->Report(text, percent);
    }

private:
    QuarvelC_SDK_105::IProgressReporter* progress_;
    const DefaultFloatMode& mode_;
};

#undef VELBROOK_HOST_CALL

// The default mode for as long as it lives, with the host's objects seen
// through it; null stays null.  Everything that runs while it lives is the
// module's, apart from the calls it forwards; once it is gone the host's
// mode is in force again.
class HostInItsMode {
public:
    HostInItsMode(QuarvelC_SDK_105::IMesh* mesh, QuarvelC_SDK_105::IProgressReporter* progress) noexcept
        : default_mesh_(mesh, mode_), foreign_mesh_(mesh, mode_), progress_(progress, mode_),
          has_mesh_(mesh != nullptr), has_progress_(progress != nullptr) {}
    HostInItsMode(const HostInItsMode&) = delete;
    HostInItsMode& operator=(const HostInItsMode&) = delete;
    ~HostInItsMode() = default;

    QuarvelC_SDK_105::IMesh* mesh() noexcept {
        if (!has_mesh_) {
            return nullptr;
        }
        return mode_.foreign() ? static_cast<QuarvelC_SDK_105::IMesh*>(&foreign_mesh_)
                               : static_cast<QuarvelC_SDK_105::IMesh*>(&default_mesh_);
    }
    QuarvelC_SDK_105::IProgressReporter* progress() noexcept {
        return has_progress_ ? &progress_ : nullptr;
    }

private:
    DefaultFloatMode mode_;
    MeshInItsMode<false> default_mesh_;
    MeshInItsMode<true> foreign_mesh_;
    ProgressInItsMode progress_;
    bool has_mesh_;
    bool has_progress_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_HOST_IN_ITS_MODE_H
