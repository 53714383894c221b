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

class MeshInItsMode final : public QuarvelC_SDK_105::IMesh {
public:
    using Vec3 = QuarvelC_SDK_105::Vec3;
    using TexCoord = QuarvelC_SDK_105::TexCoord;
    using FaceIndices = QuarvelC_SDK_105::FaceIndices;
    using HostCall = DefaultFloatMode::HostCall;

    MeshInItsMode(QuarvelC_SDK_105::IMesh* mesh, DefaultFloatMode& mode) noexcept
        : mesh_(mesh), mode_(mode) {}
    MeshInItsMode(const MeshInItsMode&) = delete;
    MeshInItsMode& operator=(const MeshInItsMode&) = delete;

    VELBROOK_HOST_CALL const char16_t* GetName() override {
        const HostCall call(mode_);
        return mesh_->GetName();
    }
    VELBROOK_HOST_CALL int32_t IsReady() override {
        const HostCall call(mode_);
        return mesh_->IsReady();
    }
    VELBROOK_HOST_CALL void AddBinormal(const Vec3* binormal) override {
        const HostCall call(mode_);
        mesh_->AddBinormal(binormal);
    }
    VELBROOK_HOST_CALL void ClearBinormals() override {
        const HostCall call(mode_);
        mesh_->ClearBinormals();
    }
    VELBROOK_HOST_CALL void AddTangent(const Vec3* tangent) override {
        const HostCall call(mode_);
        mesh_->AddTangent(tangent);
    }
    VELBROOK_HOST_CALL void ClearTangents() override {
        const HostCall call(mode_);
        mesh_->ClearTangents();
    }
    VELBROOK_HOST_CALL uint32_t GetNumFaces() override {
        const HostCall call(mode_);
        return mesh_->GetNumFaces();
    }
    VELBROOK_HOST_CALL void AddFaceTangentIndices(const FaceIndices* indices) override {
        const HostCall call(mode_);
        mesh_->AddFaceTangentIndices(indices);
    }
    VELBROOK_HOST_CALL void ClearFaceTangentIndices() override {
        const HostCall call(mode_);
        mesh_->ClearFaceTangentIndices();
    }
    VELBROOK_HOST_CALL void AddFaceBinormalIndices(const FaceIndices* indices) override {
        const HostCall call(mode_);
        mesh_->AddFaceBinormalIndices(indices);
    }
    VELBROOK_HOST_CALL void ClearFaceBinormalIndices() override {
        const HostCall call(mode_);
        mesh_->ClearFaceBinormalIndices();
    }
    VELBROOK_HOST_CALL uintptr_t DelegateTargetA(uintptr_t first, uintptr_t second) override {
        const HostCall call(mode_);
        return mesh_->DelegateTargetA(first, second);
    }
    VELBROOK_HOST_CALL uintptr_t DelegateTargetB(uintptr_t first, uintptr_t second) override {
        const HostCall call(mode_);
        return mesh_->DelegateTargetB(first, second);
    }
    VELBROOK_HOST_CALL const Vec3* GetPosition(uint32_t index) override {
        const HostCall call(mode_);
        return mesh_->GetPosition(index);
    }
    VELBROOK_HOST_CALL const Vec3* GetNormal(uint32_t index) override {
        const HostCall call(mode_);
        return mesh_->GetNormal(index);
    }
    VELBROOK_HOST_CALL const TexCoord* GetTexCoord(uint32_t index) override {
        const HostCall call(mode_);
        return mesh_->GetTexCoord(index);
    }
    VELBROOK_HOST_CALL const FaceIndices* GetFacePositionIndices(uint32_t face) override {
        const HostCall call(mode_);
        return mesh_->GetFacePositionIndices(face);
    }
    VELBROOK_HOST_CALL const FaceIndices* GetFaceNormalIndices(uint32_t face) override {
        const HostCall call(mode_);
        return mesh_->GetFaceNormalIndices(face);
    }
    VELBROOK_HOST_CALL const FaceIndices* GetFaceTexCoordIndices(uint32_t face) override {
        const HostCall call(mode_);
        return mesh_->GetFaceTexCoordIndices(face);
    }

private:
    QuarvelC_SDK_105::IMesh* mesh_;
    DefaultFloatMode& mode_;
};

class ProgressInItsMode final : public QuarvelC_SDK_105::IProgressReporter {
public:
    ProgressInItsMode(QuarvelC_SDK_105::IProgressReporter* progress, DefaultFloatMode& mode) noexcept
        : progress_(progress), mode_(mode) {}
    ProgressInItsMode(const ProgressInItsMode&) = delete;
    ProgressInItsMode& operator=(const ProgressInItsMode&) = delete;

    VELBROOK_HOST_CALL void Report(const char16_t* text, uint8_t percent) override {
        const DefaultFloatMode::HostCall call(mode_);
        progress_->Report(text, percent);
    }

private:
    QuarvelC_SDK_105::IProgressReporter* progress_;
    DefaultFloatMode& mode_;
};

#undef VELBROOK_HOST_CALL

// The default mode for as long as it lives, with the host's objects seen
// through it; null stays null.  Everything that runs while it lives is the
// module's, apart from the calls it forwards; once it is gone the host's
// mode is in force again.
class HostInItsMode {
public:
    HostInItsMode(QuarvelC_SDK_105::IMesh* mesh, QuarvelC_SDK_105::IProgressReporter* progress) noexcept
        : mesh_(mesh, mode_), progress_(progress, mode_), has_mesh_(mesh != nullptr),
          has_progress_(progress != nullptr) {}
    HostInItsMode(const HostInItsMode&) = delete;
    HostInItsMode& operator=(const HostInItsMode&) = delete;

    QuarvelC_SDK_105::IMesh* mesh() noexcept { return has_mesh_ ? &mesh_ : nullptr; }
    QuarvelC_SDK_105::IProgressReporter* progress() noexcept {
        return has_progress_ ? &progress_ : nullptr;
    }

private:
    DefaultFloatMode mode_;
    MeshInItsMode mesh_;
    ProgressInItsMode progress_;
    bool has_mesh_;
    bool has_progress_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_HOST_IN_ITS_MODE_H
