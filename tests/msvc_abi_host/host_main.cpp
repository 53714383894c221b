// A host built as an MSVC-built host is: loads the module by path with
// LoadLibraryW, resolves its two exports with GetProcAddress, and drives the
// calculator through its table in MSVC's binary interface, throwing its
// exceptions the MSVC way.  Exits 0 only when every check passed.
#include <stdint.h>

#include "calculator/glsl_snippets.h"
#include "calculator/identity.h"
#include "sdk/plugin_sdk.h"
#include "tests/cross_abi/expected_results.h"
#include "tests/cross_abi/generated_mesh.h"
#include "tests/msvc_abi_host/check.h"
#include "tests/msvc_abi_host/float_mode_checks.h"
#include "tests/msvc_abi_host/host_exceptions.h"
#include "tests/msvc_abi_host/host_objects.h"
#include "tests/msvc_abi_host/windows_api.h"

namespace msvc_host {

namespace {

using cross_abi::GeneratedMesh;
using Calculator = sdk::ITangentBasisCalculator;

constexpr cross_abi::MeshShape kOneCell = cross_abi::kExpectedCalculations[0].shape;
constexpr cross_abi::MeshShape kLargeMesh = cross_abi::kExpectedCalculations[4].shape;

// ---------------------------------------------------------------------------
// Heap accounting: the module takes its memory from the process heap, so
// what it leaves there after a call shows in a walk over that heap.

struct HeapUsage {
    uint64_t blocks = 0;
    uint64_t bytes = 0;
    bool operator==(const HeapUsage&) const = default;
};

HeapUsage UsageOfProcessHeap() {
    HeapUsage usage;
    void* heap = GetProcessHeap();
    HeapLock(heap);
    windows::HeapEntry entry{};
    while (HeapWalk(heap, &entry) != 0) {
        if ((entry.flags & windows::kHeapEntryBusy) != 0) {
            ++usage.blocks;
            usage.bytes += entry.size;
        }
    }
    HeapUnlock(heap);
    return usage;
}

// ---------------------------------------------------------------------------
// Loading

// VELBROOK_MODULE if set, else the velbrook.dll the build put beside this
// program.
void* LoadModule() {
    char16_t path[1024];
    uint32_t length = GetEnvironmentVariableW(u"VELBROOK_MODULE", path, 1024);
    if (length == 0 || length >= 1024) {
        length = GetModuleFileNameW(nullptr, path, 1024);
        uint32_t directory_end = 0;
        for (uint32_t at = 0; at < length; ++at) {
            if (path[at] == u'\\' || path[at] == u'/') {
                directory_end = at + 1;
            }
        }
        const char16_t file[] = u"velbrook.dll";
        for (uint32_t at = 0; at < sizeof(file) / sizeof(file[0]); ++at) {
            path[directory_end + at] = file[at];
        }
    }
    return LoadLibraryW(path);
}

struct Exports {
    sdk::SdkVersionFunction version;
    sdk::InitPluginsFunction init;
};

// ---------------------------------------------------------------------------
// Registration

Calculator* Register(const Exports& exports) {
    Manager manager;
    exports.init(&manager);
    return manager.calls == 1 ? static_cast<Calculator*>(manager.offered) : nullptr;
}

constexpr Thrown kAllKinds[] = {Thrown::kHostFailure, Thrown::kCharText, Thrown::kConstCharText,
                                Thrown::kInt, Thrown::kRecord};

void CheckRegistration(const Exports& exports) {
    BeginGroup("registration");
    HOST_CHECK(exports.version() == 105);

    // a refused plug-in and one whose registration threw are released by the
    // module, exactly once
    const HeapUsage before = UsageOfProcessHeap();
    const uint8_t refusals[] = {0, 2, 255};
    for (const uint8_t answer : refusals) {
        Manager manager;
        manager.answer = answer;
        exports.init(&manager);
        HOST_CHECK(manager.calls == 1 && manager.offered != nullptr);
        HOST_CHECK(UsageOfProcessHeap() == before);
    }
    for (const Thrown kind : kAllKinds) {
        Manager manager;
        manager.throws = true;
        manager.thrown = kind;
        bool escaped = false;
        try {
            exports.init(&manager);
        } catch (...) {
            escaped = true;
        }
        HOST_CHECK_CASE(!escaped && manager.calls == 1, KindName(kind));
        HOST_CHECK_CASE(UsageOfProcessHeap() == before, KindName(kind));
    }
    exports.init(nullptr);  // outside the contract: offers nothing, no crash
    HOST_CHECK(UsageOfProcessHeap() == before);

    // an accepted plug-in is one block the host now owns
    Manager manager;
    exports.init(&manager);
    HOST_CHECK(manager.calls == 1 && manager.offered != nullptr);
    HOST_CHECK(UsageOfProcessHeap().blocks == before.blocks + 1);
    manager.offered->Destroy();
    HOST_CHECK(UsageOfProcessHeap() == before);
}

// ---------------------------------------------------------------------------
// Every operation of the table, slot by slot

bool SameBits(float a, float b) { return __builtin_bit_cast(uint32_t, a) == __builtin_bit_cast(uint32_t, b); }

bool VectorBits(const sdk::Vec3& v, const uint32_t (&bits)[3]) {
    return __builtin_bit_cast(uint32_t, v.x) == bits[0] &&
           __builtin_bit_cast(uint32_t, v.y) == bits[1] && __builtin_bit_cast(uint32_t, v.z) == bits[2];
}

template <typename Record>
bool SameBytes(const Record& a, const Record& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (unsigned at = 0; at < sizeof(Record); ++at) {
        if (x[at] != y[at]) {
            return false;
        }
    }
    return true;
}

bool IsZero(const sdk::Vec3& v) { return SameBits(v.x, 0.0f) && SameBits(v.y, 0.0f) && SameBits(v.z, 0.0f); }

void CheckTable(Calculator& calculator) {
    BeginGroup("table");
    // slots 0 (Destroy) and 11 (the deleting destructor) are checked on
    // release
    HOST_CHECK(SameText(calculator.GetName(), velbrook::identity::kName));
    HOST_CHECK(calculator.GetName() == calculator.GetName());
    HOST_CHECK(SameText(calculator.GetDescription(), velbrook::identity::kDescription));
    HOST_CHECK(SameText(calculator.GetAuthor(), velbrook::identity::kAuthor));
    sdk::PluginVersion version{0xEE, 0xEE, 0xEE};
    calculator.GetVersion(&version);
    HOST_CHECK(version.major == 0 && version.minor == 1 && version.patch == 0);
    HOST_CHECK(calculator.GetPluginType() == 4);
    HOST_CHECK(calculator.OptionalQueryA() == 0);
    sdk::GUID id{};
    calculator.GetClassId(&id);
    HOST_CHECK(SameBytes(id, velbrook::identity::kClassId));
    HOST_CHECK(!calculator.OptionalFlag());
    calculator.OptionalNotify();
    HOST_CHECK(calculator.OptionalQueryB() == 0);

    GeneratedMesh* mesh = new GeneratedMesh(kOneCell);
    HOST_CHECK(calculator.DelegateA(mesh, 7, 2) == 23);
    HOST_CHECK(calculator.DelegateB(mesh, 7, 2) == 37);
    HOST_CHECK(SameBits(calculator.Calculate(mesh, nullptr, nullptr, nullptr), 1.0f));
    HOST_CHECK(mesh->appended_tangents() == cross_abi::kExpectedCalculations[0].corners);
    delete mesh;

    for (const cross_abi::ExpectedConversion& expected : cross_abi::kExpectedConversions) {
        HOST_CHECK(VectorBits(calculator.ObjectToTangent(expected.basis, expected.v),
                              expected.object_to_tangent));
        HOST_CHECK(VectorBits(calculator.TangentToObject(expected.basis, expected.v),
                              expected.tangent_to_object));
    }
    HOST_CHECK(SameText(calculator.GetObjectToTangentGLSL(), velbrook::glsl::kObjectToTangent));
    HOST_CHECK(SameText(calculator.GetTangentToObjectGLSL(), velbrook::glsl::kTangentToObject));
    HOST_CHECK(IsZero(calculator.AuxRecordA()));
    HOST_CHECK(IsZero(calculator.AuxRecordB()));
    HOST_CHECK(IsZero(calculator.AuxRecordC()));
    HOST_CHECK(!calculator.AuxFlag());
    HOST_CHECK(SameBits(calculator.AuxScalar(), 0.0f));
    // the record results went where the host asked, not over the object
    HOST_CHECK(calculator.GetPluginType() == 4);
}

// ---------------------------------------------------------------------------
// Calculations, bit for bit against the Linux module's

bool IsEvent(const Event& event, char kind, uint8_t percent, const char* text) {
    return event.kind == kind && event.percent == percent && SameText(event.text, text);
}

void CheckCalculations(Calculator& calculator) {
    BeginGroup("calculate");
    for (const cross_abi::ExpectedCalculation& expected : cross_abi::kExpectedCalculations) {
        GeneratedMesh* mesh = new GeneratedMesh(expected.shape);
        EventLog log;
        ProgressLog progress(log);
        ErrorLog errors(log);
        HOST_CHECK_CASE(SameBits(calculator.Calculate(mesh, nullptr, &errors, &progress), 1.0f),
                        expected.name);
        HOST_CHECK_CASE(mesh->appended_tangents() == expected.corners, expected.name);
        if (!HOST_CHECK_CASE(mesh->digest() == expected.digest, expected.name)) {
            Write("  digest ");
            WriteHex(mesh->digest());
            Write("\n");
        }
        HOST_CHECK_CASE(log.count() == 4, expected.name);
        if (log.count() == 4) {
            HOST_CHECK(IsEvent(log[0], 'p', 0, "Calculating triangle tangents for Generated"));
            HOST_CHECK(IsEvent(log[1], 'p', 50, "Calculating vertex tangents for Generated"));
            HOST_CHECK(IsEvent(log[2], 'p', 100, "Finished calculating tangents for Generated"));
            HOST_CHECK(IsEvent(log[3], 'p', 0, ""));
        }
        delete mesh;
    }
}

// ---------------------------------------------------------------------------
// The failure clauses: every kind of host exception at every stage

struct FailureStage {
    const char* name;
    cross_abi::MeshShape shape;
    Query query;
    uint32_t nth;
    int progress_percent;  // a progress report that throws instead, or -1
};

constexpr FailureStage kFailureStages[] = {
    {"IsReady", kOneCell, Query::kIsReady, 1, -1},
    {"GetNumFaces", kOneCell, Query::kGetNumFaces, 1, -1},
    {"ClearTangents", kOneCell, Query::kClearTangents, 1, -1},
    {"GetName", kOneCell, Query::kGetName, 1, -1},
    {"face pass GetFacePositionIndices", kOneCell, Query::kGetFacePositionIndices, 2, -1},
    {"face pass GetFaceTexCoordIndices", kOneCell, Query::kGetFaceTexCoordIndices, 1, -1},
    {"face pass GetPosition", kOneCell, Query::kGetPosition, 4, -1},
    {"face pass GetTexCoord", kOneCell, Query::kGetTexCoord, 2, -1},
    {"welding GetFaceNormalIndices", kOneCell, Query::kGetFaceNormalIndices, 1, -1},
    {"welding GetNormal", kOneCell, Query::kGetNormal, 5, -1},
    {"AddTangent", kOneCell, Query::kAddTangent, 3, -1},
    {"AddBinormal", kOneCell, Query::kAddBinormal, 1, -1},
    {"AddFaceTangentIndices", kOneCell, Query::kAddFaceTangentIndices, 2, -1},
    {"AddFaceBinormalIndices", kOneCell, Query::kAddFaceBinormalIndices, 1, -1},
    {"large mesh GetNormal", kLargeMesh, Query::kGetNormal, 9000, -1},
    {"large mesh AddTangent", kLargeMesh, Query::kAddTangent, 6000, -1},
    {"progress at 0", kOneCell, Query::kNone, 0, 0},
    {"progress at 50", kOneCell, Query::kNone, 0, 50},
    {"progress at 100", kOneCell, Query::kNone, 0, 100},
};

// The run reported exactly one error, with this text, after the closing report.
bool ClosedThenReported(const EventLog& log, const char* text) {
    uint32_t errors = 0;
    for (uint32_t at = 0; at < log.count(); ++at) {
        errors += log[at].kind == 'e' ? 1 : 0;
    }
    const uint32_t n = log.count();
    return errors == 1 && n >= 2 && IsEvent(log[n - 2], 'p', 0, "") &&
           IsEvent(log[n - 1], 'e', 0, text);
}

// One failing run; true when the module answered as the clauses say.
bool RunFailure(Calculator& calculator, GeneratedMesh& inner, const FailureStage& stage,
                Thrown kind) {
    ThrowingMesh mesh(inner, stage.query, stage.nth, kind);
    EventLog log;
    ProgressLog progress(log);
    progress.throw_at_percent = stage.progress_percent;
    progress.thrown = kind;
    ErrorLog errors(log);
    float result = 0.0f;
    bool escaped = false;
    try {
        result = calculator.Calculate(&mesh, nullptr, &errors, &progress);
    } catch (...) {
        escaped = true;
    }
    return !escaped && SameBits(result, 1.0f) && ClosedThenReported(log, ReportedText(kind));
}

void CheckFailureClauses(Calculator& calculator) {
    BeginGroup("failure clauses");
    GeneratedMesh* small = new GeneratedMesh(kOneCell);
    GeneratedMesh* large = new GeneratedMesh(kLargeMesh);
    for (const FailureStage& stage : kFailureStages) {
        GeneratedMesh& inner = stage.shape.cells_x == kOneCell.cells_x ? *small : *large;
        for (const Thrown kind : kAllKinds) {
            if (!RunFailure(calculator, inner, stage, kind)) {
                CheckCase(false, KindName(kind), stage.name, __LINE__);
            } else {
                Check(true, "", __LINE__);
            }
        }
    }

    // a query answered with no record is the module's own failure
    ThrowingMesh mesh(*small, Query::kGetPosition, 2, Thrown::kInt);
    mesh.null_record = true;
    EventLog log;
    ProgressLog progress(log);
    ErrorLog errors(log);
    HOST_CHECK(SameBits(calculator.Calculate(&mesh, nullptr, &errors, &progress), 1.0f));
    HOST_CHECK(ClosedThenReported(log, "the mesh answered GetPosition(1) with no record"));

    // no mesh at all
    log.Clear();
    HOST_CHECK(SameBits(calculator.Calculate(nullptr, nullptr, &errors, &progress), 1.0f));
    HOST_CHECK(ClosedThenReported(log, "Calculate was given no mesh"));
    delete small;
    delete large;
}

// An exception from ReportError leaves Calculate and reaches the host, after
// the closing report.  (clang 14 claims the char* handler catches const char*
// too; it does not, a handler never drops a const.)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wexceptions"
void CheckErrorReporterThrowing(Calculator& calculator) {
    BeginGroup("ReportError throwing");
    GeneratedMesh* inner = new GeneratedMesh(kOneCell);
    for (const Thrown kind : kAllKinds) {
        ThrowingMesh mesh(*inner, Query::kGetNumFaces, 1, Thrown::kInt);
        EventLog log;
        ProgressLog progress(log);
        ErrorLog errors(log);
        errors.throws = true;
        errors.thrown = kind;
        const char* caught = nullptr;
        try {
            calculator.Calculate(&mesh, nullptr, &errors, &progress);
            caught = "nothing";
        } catch (const std::exception& failure) {
            caught = failure.what();
        } catch (char* text) {
            caught = text;
        } catch (const char* text) {
            caught = text;
        } catch (int) {
            caught = "Unhandled exception";
        } catch (const HostRecord& record) {
            caught = record.code == 3 ? "Unhandled exception" : "a wrong record";
        }
        HOST_CHECK_CASE(SameText(caught, ReportedText(kind)), KindName(kind));
        HOST_CHECK_CASE(ClosedThenReported(log, "Unhandled exception"), KindName(kind));
    }
    delete inner;
}
#pragma clang diagnostic pop

// Many failing and successful runs on a large mesh leave the heap as it was.
void CheckNothingLeaks(Calculator& calculator) {
    BeginGroup("leaks");
    GeneratedMesh* inner = new GeneratedMesh(kLargeMesh);
    const FailureStage late{"late", kLargeMesh, Query::kAddTangent, 6000, -1};
    const FailureStage early{"early", kLargeMesh, Query::kGetNormal, 9000, -1};
    // one run first, so that anything the system keeps after a first
    // exception is in place before the count
    RunFailure(calculator, *inner, late, Thrown::kHostFailure);
    const HeapUsage before = UsageOfProcessHeap();
    for (uint32_t run = 0; run < 20; ++run) {
        const Thrown kind = kAllKinds[run % 5];
        HOST_CHECK(RunFailure(calculator, *inner, run % 2 == 0 ? late : early, kind));
        calculator.Calculate(inner, nullptr, nullptr, nullptr);
    }
    const HeapUsage after = UsageOfProcessHeap();
    if (!HOST_CHECK(after == before)) {
        Write("  heap blocks ");
        WriteNumber(before.blocks);
        Write(" -> ");
        WriteNumber(after.blocks);
        Write(", bytes ");
        WriteNumber(before.bytes);
        Write(" -> ");
        WriteNumber(after.bytes);
        Write("\n");
    }
    delete inner;
}

// A call whose block of memory the process heap cannot give reports MSVC's
// text for it, once, after the closing report, appends nothing and leaves
// the heap as it was.
void CheckAllocationFailure(Calculator& calculator) {
    BeginGroup("allocation failure");
    GeneratedMesh* inner = new GeneratedMesh(kLargeMesh);
    const HeapUsage before = UsageOfProcessHeap();
    {
        // as many faces as the corner limit lets through, three corners each
        ClaimingMesh mesh(*inner, 715827882u);
        EventLog log;
        ProgressLog progress(log);
        ErrorLog errors(log);
        const float result = calculator.Calculate(&mesh, nullptr, &errors, &progress);
        HOST_CHECK(SameBits(result, 1.0f));
        HOST_CHECK(ClosedThenReported(log, "bad allocation"));
        HOST_CHECK(inner->appended_tangents() == 0);
    }
    HOST_CHECK(UsageOfProcessHeap() == before);
    delete inner;
}

// Destroy (slot 0) and delete through the destructor slot (slot 11) each
// free the plug-in once.
void CheckRelease(const Exports& exports) {
    BeginGroup("release");
    const HeapUsage before = UsageOfProcessHeap();
    Calculator* first = Register(exports);
    if (HOST_CHECK(first != nullptr)) {
        first->Destroy();
        HOST_CHECK(UsageOfProcessHeap() == before);
    }
    for (int round = 0; round < 3; ++round) {
        sdk::IPlugin* second = Register(exports);
        if (HOST_CHECK(second != nullptr)) {
            HOST_CHECK(UsageOfProcessHeap().blocks == before.blocks + 1);
            delete second;
            HOST_CHECK(UsageOfProcessHeap() == before);
        }
    }
}

}  // namespace

[[noreturn]] void Run() {
    BeginGroup("loading");
    void* module = LoadModule();
    Exports exports{};
    if (HOST_CHECK(module != nullptr)) {
        exports.version = reinterpret_cast<sdk::SdkVersionFunction>(
            GetProcAddress(module, sdk::kSdkVersionExport));
        exports.init = reinterpret_cast<sdk::InitPluginsFunction>(
            GetProcAddress(module, sdk::kInitPluginsExport));
    }
    if (HOST_CHECK(exports.version != nullptr) && HOST_CHECK(exports.init != nullptr)) {
        CheckRegistration(exports);
        Calculator* calculator = Register(exports);
        if (HOST_CHECK(calculator != nullptr)) {
            CheckTable(*calculator);
            CheckCalculations(*calculator);
            CheckFailureClauses(*calculator);
            CheckErrorReporterThrowing(*calculator);
            CheckNothingLeaks(*calculator);
            CheckFloatModes(*calculator);
            CheckAllocationFailure(*calculator);
            calculator->Destroy();
        }
        CheckRelease(exports);
        FreeLibrary(module);
    }
    WriteSummary();
    ExitProcess(FailedChecks() == 0 ? 0 : 1);
}

}  // namespace msvc_host

extern "C" void HostMain() { msvc_host::Run(); }
