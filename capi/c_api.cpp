// The plain-array entry points.  Each one checks its arguments, presents
// them to the module's own code and catches everything at the boundary, so
// no C++ exception reaches a C caller; results reach the caller's arrays only
// once the whole calculation succeeded.
#include "velbrook/velbrook.h"

#include <stdint.h>

#include "calculator/basis_conversions.h"
#include "calculator/glsl_snippets.h"
#include "calculator/version.h"
#include "capi/array_mesh.h"
#include "capi/calculation_reporters.h"
#include "capi/mesh_checks.h"
#include "capi/message_text.h"
#include "runtime/failure.h"
#include "runtime_abi/host_exception.h"
#include "tangents/calculation_run.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using velbrook::capi::MessageText;

static_assert(sizeof(velbrook_uint32) == 4, "velbrook_uint32 is 32 bits");

int Refuse(const MessageText& fault, char* message, size_t message_size) {
    velbrook::capi::CopyMessage(fault.text(), message, message_size);
    return VELBROOK_ERROR_ARGUMENT;
}

// The array mesh checked that each face's record names its own corners'
// entries, so the module's index of corner k's frame is k.
void WriteWeldedIndices(const velbrook_output& output, size_t corners) {
    if (output.welded_indices == nullptr) {
        return;
    }
    for (size_t corner = 0; corner < corners; ++corner) {
        output.welded_indices[corner] = static_cast<velbrook_uint32>(corner);
    }
}

// The calculation proper; throws only allocation failures of its own
// arrays, everything the module raises reaches `errors`.
int Calculate(const velbrook_mesh& mesh, const velbrook_output& output,
              velbrook_progress_function progress, void* progress_context, char* message,
              size_t message_size) {
    velbrook::capi::CheckedMesh checked;
    MessageText fault;
    if (!velbrook::capi::CheckMesh(mesh, checked, fault) ||
        !velbrook::capi::CheckOutput(output, checked, fault)) {
        return Refuse(fault, message, message_size);
    }
    velbrook::capi::ArrayMesh array_mesh(checked, output);
    velbrook::capi::ErrorCapture errors;
    velbrook::capi::ProgressForwarder forwarder(progress, progress_context);
    velbrook::RunCalculation(&array_mesh, &errors,
                             progress != nullptr ? &forwarder : nullptr);
    if (errors.failed()) {
        velbrook::capi::CopyMessage(errors.text(), message, message_size);
        return VELBROOK_ERROR_CALCULATION;
    }
    if (!array_mesh.Complete()) {
        velbrook::capi::CopyMessage(
            "the calculation left a face corner without a tangent or binormal", message,
            message_size);
        return VELBROOK_ERROR_CALCULATION;
    }
    WriteWeldedIndices(output, checked.corner_count);
    velbrook::capi::CopyMessage("", message, message_size);
    return VELBROOK_OK;
}

using Conversion = sdk::Vec3 (*)(const sdk::TangentBasis&, const sdk::Vec3&);

// Reads each basis and vector before its result is written, so the results
// may overwrite the vectors.
int Convert(Conversion conversion, const float* bases, const float* vectors, float* results,
            size_t count, char* message, size_t message_size) {
    if (count == 0) {
        velbrook::capi::CopyMessage("", message, message_size);
        return VELBROOK_OK;
    }
    if (bases == nullptr || vectors == nullptr || results == nullptr) {
        return Refuse(MessageText(bases == nullptr     ? "bases"
                                  : vectors == nullptr ? "vectors"
                                                       : "results")
                          .Append(" is null but the count is ")
                          .Append(count),
                      message, message_size);
    }
    if (count > SIZE_MAX / sizeof(sdk::TangentBasis)) {
        return Refuse(MessageText("count ").Append(count).Append(" overflows the address space"),
                      message, message_size);
    }
    for (size_t at = 0; at < count; ++at) {
        sdk::TangentBasis basis{};
        sdk::Vec3 vector{};
        __builtin_memcpy(&basis, bases + at * 9, sizeof basis);
        __builtin_memcpy(&vector, vectors + at * 3, sizeof vector);
        const sdk::Vec3 result = conversion(basis, vector);
        __builtin_memcpy(results + at * 3, &result, sizeof result);
    }
    velbrook::capi::CopyMessage("", message, message_size);
    return VELBROOK_OK;
}

}  // namespace

// clang 14 claims the char* handler also catches const char* (it does not: a
// handler never drops a const), so its -Wexceptions is off here.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wexceptions"
#endif
extern "C" int velbrook_calculate(const velbrook_mesh* mesh, const velbrook_output* output,
                                  velbrook_progress_function progress, void* progress_context,
                                  char* message, size_t message_size) {
    if (mesh == nullptr || output == nullptr) {
        return Refuse(MessageText(mesh == nullptr ? "mesh is null" : "output is null"), message,
                      message_size);
    }
    // The same clauses, in the same order, as the module's Calculate.
    try {
        return Calculate(*mesh, *output, progress, progress_context, message, message_size);
    } catch (const velbrook::Failure& failure) {
        velbrook::capi::CopyMessage(failure.what(), message, message_size);
    } catch (const velbrook::HostException& failure) {
        velbrook::capi::CopyMessage(failure.what(), message, message_size);
    } catch (...) {
        velbrook::capi::CopyMessage("Unhandled exception", message, message_size);
    }
    return VELBROOK_ERROR_CALCULATION;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

extern "C" int velbrook_object_to_tangent(const float* bases, const float* vectors, float* results,
                                          size_t count, char* message, size_t message_size) {
    return Convert(velbrook::ObjectToTangent, bases, vectors, results, count, message,
                   message_size);
}

extern "C" int velbrook_tangent_to_object(const float* bases, const float* vectors, float* results,
                                          size_t count, char* message, size_t message_size) {
    return Convert(velbrook::TangentToObject, bases, vectors, results, count, message,
                   message_size);
}

extern "C" const char* velbrook_version(void) { return VELBROOK_VERSION_TEXT; }

extern "C" const char* velbrook_glsl_object_to_tangent(void) {
    return velbrook::glsl::kObjectToTangent;
}

extern "C" const char* velbrook_glsl_tangent_to_object(void) {
    return velbrook::glsl::kTangentToObject;
}
