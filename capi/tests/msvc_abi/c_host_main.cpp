// A program built as an MSVC-built C caller is, linked against velbrook_c.dll
// through its import library: the generated meshes give the digests the Linux
// library gives, a bad mesh is refused with its message and without a write
// into the results, and the texts are the module's.  Exits 0 only when every
// check passed.
#include <stdint.h>

#include "calculator/glsl_snippets.h"
#include "calculator/version.h"
#include "capi/tests/generated_mesh_digest.h"
#include "capi/tests/generated_mesh_digests.h"
#include "tests/cross_abi/expected_results.h"
#include "tests/msvc_abi_host/check.h"
#include "tests/msvc_abi_host/windows_api.h"
#include "velbrook/velbrook.h"

namespace {

using msvc_host::BeginGroup;
using msvc_host::SameText;

// Meshes and digests are paired by position alone: the mesh in row 2 is compared with
// kExpectedDigests[2]. A row added to or moved in one table needs the same change in the other,
// and the digest table must have at least as many entries as there are meshes.
void CheckGeneratedMeshes() {
    BeginGroup("generated meshes");
    uint32_t at = 0;
    for (const cross_abi::ExpectedCalculation& expected : cross_abi::kExpectedCalculations) {
        const capi_digest::DigestResult result = capi_digest::CalculateGeneratedMesh(expected.shape);
        HOST_CHECK_CASE(result.status == VELBROOK_OK, expected.name);
        HOST_CHECK_CASE(result.corners == expected.corners, expected.name);
        if (!HOST_CHECK_CASE(result.digest == capi_digest::kExpectedDigests[at], expected.name)) {
            msvc_host::Write("  digest ");
            msvc_host::WriteHex(result.digest);
            msvc_host::Write("\r\n");
        }
        // Advanced after a failed comparison too, so one wrong mesh does not shift the digests of
        // those after it.
        ++at;
    }
}

void CheckRefusal() {
    BeginGroup("refusal");
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float texcoords[6] = {0, 0, 1, 0, 0, 1};
    const velbrook_uint32 counts[1] = {3};
    // Three elements allow indices 0 to 2, so the 3 at corner 2 is the first value past the end.
    // The texture coordinates and normals share this array and are equally out of range, but the
    // message expected below names the position index.
    const velbrook_uint32 indices[3] = {0, 1, 3};
    // Filled with 7 so that a write of any other value into the results shows in the loop at the
    // end.
    float tangents[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    float binormals[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    velbrook_mesh mesh{};
    mesh.positions = {positions, 3, 0};
    mesh.texcoords = {texcoords, 3, 0};
    mesh.normals = {positions, 3, 0};
    mesh.face_count = 1;
    mesh.corner_counts = counts;
    mesh.position_indices = indices;
    mesh.texcoord_indices = indices;
    mesh.normal_indices = indices;
    // The capacity equals the mesh's three corners, which leaves the bad index as the reason for
    // refusal rather than a lack of room.
    const velbrook_output output{tangents, binormals, nullptr, 3};
    char message[100];
    HOST_CHECK(velbrook_calculate(&mesh, &output, nullptr, nullptr, message, sizeof message) ==
               VELBROOK_ERROR_ARGUMENT);
    HOST_CHECK(SameText(message, "position index 3 of face 0 corner 2 is past the end (3 elements)"));
    bool untouched = true;
    for (int at = 0; at < 9; ++at) {
        untouched = untouched && tangents[at] == 7 && binormals[at] == 7;
    }
    HOST_CHECK(untouched);
}

// The left sides come from the library at run time, the right sides from headers compiled into
// this program, so both must be built from the same texts to agree.
void CheckTexts() {
    BeginGroup("texts");
    HOST_CHECK(SameText(velbrook_version(), VELBROOK_VERSION_TEXT));
    HOST_CHECK(SameText(velbrook_glsl_object_to_tangent(), velbrook::glsl::kObjectToTangent));
    HOST_CHECK(SameText(velbrook_glsl_tangent_to_object(), velbrook::glsl::kTangentToObject));
}

}  // namespace

extern "C" void CHostMain() {
    CheckGeneratedMeshes();
    CheckRefusal();
    CheckTexts();
    // The summary has to come first, because ExitProcess does not return.
    msvc_host::WriteSummary();
    ExitProcess(msvc_host::FailedChecks() == 0 ? 0 : 1);
}
