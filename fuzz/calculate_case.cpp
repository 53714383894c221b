#include "fuzz/calculate_case.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "tangents/corner_match.h"
#include "tangents/face_frame_store.h"
#include "tangents/face_pass.h"
#include "tangents/weld_corners.h"
#include "tangents/weld_corners_indexed.h"
#include "test_support/separate_passes.h"

namespace fuzzing {

namespace {

namespace sdk = QuarvelC_SDK_105;

// Reads the input front to back.  Past its end every byte reads as 0, so any
// input, the empty one included, is a case.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : std::uint8_t{0}; }
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (std::uint16_t{Byte()} << 8));
    }
    std::uint32_t Bits32() {
        const std::uint32_t low = Word();
        return low | (std::uint32_t{Word()} << 16);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// ---------------------------------------------------------------------------
// What a host object throws, and at which of its calls.

enum class Thrown : std::uint8_t {
    Nothing,
    RuntimeError,
    BadAlloc,
    IndexError,
    Integer,
    ConstText,
    MutableText,
};
constexpr std::uint8_t kThrownKinds = 7;

constexpr const char* kRuntimeErrorText = "runtime_error thrown by the host";
constexpr const char* kIndexErrorText = "MeshIndexError thrown by the host";
constexpr const char* kConstText = "const char* thrown by the host";
constexpr const char* kUnhandledText = "Unhandled exception";

struct ThrowPlan {
    Thrown kind = Thrown::Nothing;
    // counted from 0 over the calls on that one object
    std::uint32_t at_call = 0;
};

ThrowPlan ReadThrowPlan(ByteReader& in) {
    ThrowPlan plan;
    plan.kind = static_cast<Thrown>(in.Byte() % kThrownKinds);
    plan.at_call = in.Word();
    return plan;
}

char* MutableText() {
    static char text[] = "char* thrown by the host";
    return text;
}

[[noreturn]] void Throw(Thrown kind) {
    switch (kind) {
        case Thrown::RuntimeError:
            throw std::runtime_error(kRuntimeErrorText);
        case Thrown::BadAlloc:
            throw std::bad_alloc();
        case Thrown::IndexError:
            throw host::MeshIndexError(kIndexErrorText);
        case Thrown::Integer:
            throw 7;
        case Thrown::ConstText:
            throw kConstText;
        case Thrown::MutableText:
            throw MutableText();
        case Thrown::Nothing:
            break;
    }
    std::terminate();
}

// The text the run must hand to the error reporter for what was thrown.
std::string ExpectedErrorText(Thrown kind) {
    switch (kind) {
        case Thrown::RuntimeError:
            return kRuntimeErrorText;
        case Thrown::BadAlloc:
            return std::bad_alloc().what();
        case Thrown::IndexError:
            return kIndexErrorText;
        case Thrown::ConstText:
            return kConstText;
        case Thrown::MutableText:
            return MutableText();
        case Thrown::Integer:
        case Thrown::Nothing:
            break;
    }
    return kUnhandledText;
}

// ---------------------------------------------------------------------------
// The mesh.

// A coarse grid makes corners coincide and triangles degenerate; steps of
// half the tolerance land differences on, inside and outside it; the rest are
// any bit pattern or the values that break arithmetic.
float ReadFloat(ByteReader& in) {
    const std::uint8_t tag = in.Byte();
    if (tag < 128) {
        return static_cast<float>(tag - 64) * 0.125f;
    }
    if (tag < 192) {
        return std::bit_cast<float>(in.Bits32());
    }
    if (tag < 224) {
        return static_cast<float>(tag - 208) * (velbrook::WeldTolerance * 0.5f);
    }
    using Limits = std::numeric_limits<float>;
    static constexpr std::array<float, 10> kSpecials = {
        Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(),
        -0.0f,               Limits::denorm_min(), -Limits::denorm_min(), Limits::max(),
        Limits::lowest(),    Limits::min()};
    return kSpecials[static_cast<std::size_t>(tag - 224) % kSpecials.size()];
}

sdk::Vec3 ReadVec3(ByteReader& in) {
    const float x = ReadFloat(in);
    const float y = ReadFloat(in);
    return {x, y, ReadFloat(in)};
}

sdk::TexCoord ReadTexCoord(ByteReader& in) {
    const float u = ReadFloat(in);
    return {u, ReadFloat(in)};
}

// One index record of a face: in range of its list by construction.  With
// noise, the bits that carry nothing (bit 0 of entries 1 to 3, a triangle's
// entry 3) are set, which a reader must ignore.
sdk::FaceIndices ReadFaceRecord(ByteReader& in, std::uint32_t corners, std::size_t list_size,
                                bool noise) {
    std::vector<std::uint32_t> indices(corners);
    std::generate(indices.begin(), indices.end(),
                  [&in, list_size] { return static_cast<std::uint32_t>(in.Byte() % list_size); });
    sdk::FaceIndices record = host::MakeFaceIndices(indices);
    if (noise) {
        for (std::size_t entry = 1; entry < 4; ++entry) {
            record.entries[entry] |= 1u;
        }
        if (corners == 3) {
            record.entries[3] = 0xFFFFFFFFu;
        }
    }
    return record;
}

struct Case {
    host::MeshData data;
    bool with_progress = true;
    ThrowPlan mesh_plan;
    ThrowPlan progress_plan;
    ThrowPlan error_plan;
    std::uint32_t face_count = 0;
    std::uint32_t corner_count = 0;
};

// The input, in order (multi-byte values little-endian):
//   flags: bit 0 the mesh is not ready, bit 1 no progress reporter
//   name length % 8, then that many 16-bit units
//   three throw plans, for the mesh, the progress reporter and the error
//   reporter: kind % 7 (see Thrown), then the 16-bit number of the call
//   position, texture-coordinate and normal counts, 1 + byte % 16 each
//   the positions, texture coordinates and normals, each float a tag byte
//   (ReadFloat) and for raw bits four more bytes
//   face count % (kMaxFaces + 1); per face a shape byte (bit 0 a quad, bit 1
//   noise in the unused bits) and one index byte per corner for each of the
//   position, texture-coordinate and normal records
Case ReadCase(ByteReader& in) {
    Case c;
    const std::uint8_t flags = in.Byte();
    c.data.ready = (flags & 1u) != 0 ? 0 : 1;
    c.with_progress = (flags & 2u) == 0;

    const std::uint8_t name_length = in.Byte() % 8;
    for (std::uint8_t i = 0; i < name_length; ++i) {
        const std::uint16_t unit = in.Word();
        // no embedded terminator: the host's name is the whole text
        c.data.name.push_back(unit != 0 ? static_cast<char16_t>(unit) : u'?');
    }

    c.mesh_plan = ReadThrowPlan(in);
    c.progress_plan = ReadThrowPlan(in);
    c.error_plan = ReadThrowPlan(in);

    c.data.positions.resize(1u + in.Byte() % 16u);
    c.data.texcoords.resize(1u + in.Byte() % 16u);
    c.data.normals.resize(1u + in.Byte() % 16u);
    const auto vec3 = [&in] { return ReadVec3(in); };
    std::generate(c.data.positions.begin(), c.data.positions.end(), vec3);
    std::generate(c.data.texcoords.begin(), c.data.texcoords.end(),
                  [&in] { return ReadTexCoord(in); });
    std::generate(c.data.normals.begin(), c.data.normals.end(), vec3);

    c.face_count = in.Byte() % (kMaxFaces + 1);
    for (std::uint32_t face = 0; face < c.face_count; ++face) {
        const std::uint8_t shape = in.Byte();
        const std::uint32_t corners = (shape & 1u) != 0 ? 4u : 3u;
        const bool noise = (shape & 2u) != 0;
        c.data.face_position_indices.push_back(
            ReadFaceRecord(in, corners, c.data.positions.size(), noise));
        c.data.face_texcoord_indices.push_back(
            ReadFaceRecord(in, corners, c.data.texcoords.size(), noise));
        c.data.face_normal_indices.push_back(
            ReadFaceRecord(in, corners, c.data.normals.size(), noise));
        c.corner_count += corners;
    }
    return c;
}

// ---------------------------------------------------------------------------
// Comparing outputs.

// Bit for bit, except that any NaN stands for any NaN: which NaN survives an
// operation depends on its operand order, which the compiler may swap.
bool SameFloat(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

bool SameVectors(const std::vector<sdk::Vec3>& a, const std::vector<sdk::Vec3>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameFloat(a[i].x, b[i].x) || !SameFloat(a[i].y, b[i].y) ||
            !SameFloat(a[i].z, b[i].z)) {
            return false;
        }
    }
    return true;
}

bool SameRecords(const std::vector<sdk::FaceIndices>& a, const std::vector<sdk::FaceIndices>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t entry = 0; entry < 4; ++entry) {
            if (a[i].entries[entry] != b[i].entries[entry]) {
                return false;
            }
        }
    }
    return true;
}

// Empty when equal, else what differs.
std::string CompareOutputs(const host::MeshOutput& actual, const host::MeshOutput& expected) {
    if (!SameVectors(actual.tangents, expected.tangents)) {
        return "tangents differ";
    }
    if (!SameVectors(actual.binormals, expected.binormals)) {
        return "binormals differ";
    }
    if (!SameRecords(actual.face_tangent_indices, expected.face_tangent_indices)) {
        return "face tangent indices differ";
    }
    if (!SameRecords(actual.face_binormal_indices, expected.face_binormal_indices)) {
        return "face binormal indices differ";
    }
    return {};
}

// The index records of faces with these corner counts: each corner's running
// index shifted left by one, the quad flag kept in entry 0.
std::vector<sdk::FaceIndices> ExpectedIndexRecords(const host::MeshData& data) {
    std::vector<sdk::FaceIndices> records;
    std::uint32_t running = 0;
    for (const sdk::FaceIndices& positions : data.face_position_indices) {
        const std::uint32_t corners = 3u + (positions.entries[0] & 1u);
        sdk::FaceIndices record{{corners == 4 ? 1u : 0u, 0u, 0u, 0u}};
        for (std::uint32_t corner = 0; corner < corners; ++corner) {
            record.entries[corner] |= running << 1;
            ++running;
        }
        records.push_back(record);
    }
    return records;
}

// ---------------------------------------------------------------------------
// The two welding passes, called directly on one face frame store.

template <typename WeldingPass>
host::MeshOutput WeldWith(WeldingPass pass, const host::MeshData& data) {
    host::MemoryMesh mesh(data);
    pass(mesh);
    return mesh.output();
}

struct WeldingReference {
    host::MeshOutput all_pairs;
    std::string failure;
};

WeldingReference WeldBothWays(const Case& c) {
    host::MemoryMesh frames_mesh(c.data);
    velbrook::FaceFrameStore store;
    velbrook::CornerReads reads;
    velbrook::BuildFaceFrames(frames_mesh, c.face_count, store, reads);

    WeldingReference reference;
    reference.all_pairs = WeldWith(
        [&](sdk::IMesh& mesh) { velbrook::WeldCorners(mesh, c.face_count, store); }, c.data);

    const host::MeshOutput indexed = WeldWith(
        [&](sdk::IMesh& mesh) {
            test_support::WeldCornersIndexed(mesh, c.face_count, store, reads);
        },
        c.data);
    reference.failure = CompareOutputs(indexed, reference.all_pairs);
    return reference;
}

// ---------------------------------------------------------------------------
// The run.

// What the host objects saw during one Calculate.
struct Observed {
    std::uint32_t mesh_calls = 0;
    std::uint32_t progress_calls = 0;
    bool mesh_threw = false;
    bool progress_threw = false;
    bool closing_report_threw = false;
    bool error_reporter_threw = false;
    bool escaped = false;
    // 'p' for a progress report, 'e' for an error report, in call order
    std::string events;
    float result = 0.0f;
};

constexpr sdk::Vec3 kSentinel{12345.0f, -0.0f, 0.5f};

std::string CheckReports(const Case& c, const Observed& seen,
                         const host::RecordingProgressReporter& progress,
                         const host::RecordingErrorReporter& errors) {
    const bool failed = seen.mesh_threw || seen.progress_threw;
    if (!failed) {
        if (!errors.errors().empty()) {
            return "an error was reported although nothing failed: " + errors.errors().front();
        }
    } else {
        const Thrown kind = seen.mesh_threw ? c.mesh_plan.kind : c.progress_plan.kind;
        if (errors.errors().size() != 1) {
            return "a failure gave " + std::to_string(errors.errors().size()) + " error reports";
        }
        if (errors.errors().front() != ExpectedErrorText(kind)) {
            return "error text '" + errors.errors().front() + "', expected '" +
                   ExpectedErrorText(kind) + "'";
        }
        if (seen.events.back() != 'e') {
            return "a report came after the error report";
        }
    }
    if (!c.with_progress) {
        return {};
    }
    if (progress.reports().empty() || progress.reports().size() > 4) {
        return std::to_string(progress.reports().size()) + " progress reports";
    }
    if (progress.reports().back() != host::ProgressReport{u"", 0}) {
        return "the last progress report is not the closing empty one";
    }
    if (failed && seen.events.size() >= 2 && seen.events[seen.events.size() - 2] != 'p') {
        return "the closing report did not precede the error report";
    }
    const bool worked = c.data.ready != 0 && c.face_count > 0;
    if (!failed && worked && progress.reports().size() != 4) {
        return "a complete run made " + std::to_string(progress.reports().size()) +
               " progress reports";
    }
    return {};
}

std::string CheckOutput(const Case& c, const Observed& seen, const host::MeshOutput& output,
                        const WeldingReference& reference) {
    const bool failed = seen.mesh_threw || seen.progress_threw;
    const bool worked = c.data.ready != 0 && c.face_count > 0;
    if (!worked) {
        if (output.tangents.size() != 1 || !SameVectors(output.tangents, {kSentinel})) {
            return "a mesh with nothing to work on was changed";
        }
        return {};
    }
    if (failed) {
        if (output.tangents.size() > c.corner_count + 1u ||
            output.face_tangent_indices.size() > c.face_count) {
            return "a failed run appended more than a whole run";
        }
        return {};
    }
    if (output.tangents.size() != c.corner_count || output.binormals.size() != c.corner_count) {
        return "appended " + std::to_string(output.tangents.size()) + " tangents and " +
               std::to_string(output.binormals.size()) + " binormals for " +
               std::to_string(c.corner_count) + " corners";
    }
    const std::vector<sdk::FaceIndices> records = ExpectedIndexRecords(c.data);
    if (!SameRecords(output.face_tangent_indices, records) ||
        !SameRecords(output.face_binormal_indices, records)) {
        return "the face index records are not the running corner indices";
    }
    const std::string difference = CompareOutputs(output, reference.all_pairs);
    if (!difference.empty()) {
        return "Calculate and the all-pairs pass disagree: " + difference;
    }
    return {};
}

Observed RunCalculate(const Case& c, sdk::ITangentBasisCalculator& calculator,
                      host::MemoryMesh& mesh, host::RecordingProgressReporter& progress,
                      host::RecordingErrorReporter& errors) {
    Observed seen;
    mesh.set_hook([&](const host::MeshCall&) {
        if (seen.mesh_calls++ == c.mesh_plan.at_call && c.mesh_plan.kind != Thrown::Nothing) {
            seen.mesh_threw = true;
            Throw(c.mesh_plan.kind);
        }
    });
    progress.set_hook([&](const host::ProgressReport& report) {
        seen.events += 'p';
        if (seen.progress_calls++ == c.progress_plan.at_call % 4 &&
            c.progress_plan.kind != Thrown::Nothing) {
            // the closing report's failure is discarded; any other is a failure of the run
            if (report.text.empty() && report.percent == 0) {
                seen.closing_report_threw = true;
            } else {
                seen.progress_threw = true;
            }
            Throw(c.progress_plan.kind);
        }
    });
    errors.set_hook([&](const std::string&) {
        seen.events += 'e';
        if (c.error_plan.kind != Thrown::Nothing) {
            seen.error_reporter_threw = true;
            Throw(c.error_plan.kind);
        }
    });

    try {
        seen.result =
            calculator.Calculate(&mesh, nullptr, &errors, c.with_progress ? &progress : nullptr);
    } catch (...) {
        seen.escaped = true;
    }
    return seen;
}

}  // namespace

std::string RunCalculateCase(const std::uint8_t* data, std::size_t size,
                             sdk::ITangentBasisCalculator& calculator) {
    ByteReader in(data, size);
    const Case c = ReadCase(in);

    host::MemoryMesh mesh(c.data);
    // a mesh with nothing to work on must keep what it had
    mesh.output().tangents.push_back(kSentinel);
    host::RecordingProgressReporter progress;
    host::RecordingErrorReporter errors;
    const Observed seen = RunCalculate(c, calculator, mesh, progress, errors);

    // Only what the error reporter throws may leave Calculate, and it must.
    if (seen.escaped != seen.error_reporter_threw) {
        return seen.escaped ? "an exception left Calculate"
                            : "the error reporter's exception did not leave Calculate";
    }
    if (seen.escaped) {
        return {};
    }
    if (std::bit_cast<std::uint32_t>(seen.result) != std::bit_cast<std::uint32_t>(1.0f)) {
        return "Calculate returned " + std::to_string(seen.result);
    }

    const WeldingReference reference =
        c.face_count > 0 ? WeldBothWays(c) : WeldingReference{};
    if (!reference.failure.empty()) {
        return "the indexed and the all-pairs pass disagree: " + reference.failure;
    }
    std::string failure = CheckReports(c, seen, progress, errors);
    if (failure.empty()) {
        failure = CheckOutput(c, seen, mesh.output(), reference);
    }
    return failure;
}

}  // namespace fuzzing
