#include "tangents/calculation_run.h"

#include <stdint.h>

#include "runtime/failure.h"
#include "runtime/wide_text.h"
#include "runtime_abi/host_exception.h"
#include "tangents/corner_limit.h"
#include "tangents/corner_reads.h"
#include "tangents/face_frame_store.h"
#include "tangents/face_pass.h"
#include "tangents/progress_scope.h"
#include "tangents/weld_corners_for_mesh.h"

namespace velbrook {

namespace {

namespace sdk = QuarvelC_SDK_105;

constexpr const char16_t* kTrianglePassText = u"Calculating triangle tangents for ";
constexpr const char16_t* kVertexPassText = u"Calculating vertex tangents for ";
constexpr const char16_t* kFinishedText = u"Finished calculating tangents for ";
constexpr const char* kUnhandledException = "Unhandled exception";

// Reads the mesh name afresh and builds the text even without a reporter, so
// the host sees the same calls either way.  A null name counts as empty.
void ReportStage(sdk::IMesh& mesh, sdk::IProgressReporter* progress, const char16_t* prefix,
                 uint8_t percent) {
    const Array<char16_t> text = JoinWide(prefix, mesh.GetName());
    if (progress != nullptr) {
        progress->Report(text.data(), percent);
    }
}

void RunPasses(sdk::IMesh* mesh_pointer, sdk::IProgressReporter* progress) {
    // outside the host's contract, but a crash would take the host down
    if (mesh_pointer == nullptr) {
        throw Failure("Calculate was given no mesh");
    }
    sdk::IMesh& mesh = *mesh_pointer;

    // nothing to work on is no failure, and the mesh stays as it was
    if (mesh.IsReady() == 0 || mesh.GetNumFaces() == 0) {
        return;
    }

    // empty the output lists
    mesh.ClearFaceTangentIndices();
    mesh.ClearFaceBinormalIndices();
    mesh.ClearTangents();
    mesh.ClearBinormals();

    // one frame per face corner
    const uint32_t face_count = mesh.GetNumFaces();
    CheckFacesWithinCornerLimit(face_count);
    ReportStage(mesh, progress, kTrianglePassText, 0);
    FaceFrameStore store;
    CornerReads reads;
    BuildFaceFrames(mesh, face_count, store, reads);

    // weld the corners and write the results
    ReportStage(mesh, progress, kVertexPassText, 50);
    WeldCornersForMesh(mesh, face_count, store, static_cast<CornerReads&&>(reads));
    ReportStage(mesh, progress, kFinishedText, 100);
}

// Without an error reporter there is nobody to tell; a null text would make
// the host read through a null pointer.
void ReportFailure(sdk::IErrorReporter* errors, const char* text) {
    if (errors != nullptr) {
        errors->ReportError(text != nullptr ? text : kUnhandledException);
    }
}

}  // namespace

// clang 14 claims the char* handler also catches const char* (it does not: a
// handler never drops a const), so its -Wexceptions is off for this function.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wexceptions"
#endif
float RunCalculation(sdk::IMesh* mesh, sdk::IErrorReporter* errors,
                     sdk::IProgressReporter* progress) {
    // Everything inside the try block, the store and the scope included, is
    // released before a handler runs, so the closing report precedes the error
    // report.  An exception from ReportError itself leaves the call.
    try {
        const ProgressScope scope(progress);
        RunPasses(mesh, progress);
    } catch (const Failure& failure) {
        ReportFailure(errors, failure.what());
    } catch (const HostException& failure) {
        ReportFailure(errors, failure.what());
    } catch (char* text) {
        ReportFailure(errors, text);
    } catch (const char* text) {
        ReportFailure(errors, text);
    } catch (...) {
        ReportFailure(errors, kUnhandledException);
    }
    return 1.0f;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // namespace velbrook
