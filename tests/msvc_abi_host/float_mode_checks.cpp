/*
 * Runs the module's calculator under a series of foreign MXCSR settings and checks that its
 * results stay the same and that the host gets its setting back. Each mode goes through full
 * calculations compared by digest, single conversions compared bit for bit, and runs in which the
 * host throws. Wrappers around the mesh and the reporters note the control word on entry to each
 * callback. Every check sets the foreign mode just before calling the calculator, reads the word
 * right after, and returns to the default before judging the outcome, so the harness does not run
 * with traps enabled.
 */
#include "tests/msvc_abi_host/float_mode_checks.h"

#include <stdint.h>

#include "tests/cross_abi/expected_results.h"
#include "tests/cross_abi/generated_mesh.h"
#include "tests/msvc_abi_host/check.h"
// This file never copies an exception, so the flag MSVC's layout keeps goes
// unused here.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-private-field"
#include "tests/msvc_abi_host/host_exceptions.h"
#pragma clang diagnostic pop
#include "tests/msvc_abi_host/host_objects.h"

namespace msvc_host {

namespace {

using Calculator = sdk::ITangentBasisCalculator;

// Stores the SSE control and status word, which holds the sticky exception flags as well as the
// rounding, masking and denormal settings. Comparing it whole therefore also catches a flag raised
// or cleared by the module.
uint32_t ReadMode() {
    uint32_t word = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}

// The memory clobber keeps the compiler from moving loads and stores across the switch of mode.
void WriteMode(uint32_t word) { __asm__ __volatile__("ldmxcsr %0" : : "m"(word) : "memory"); }

// All six exceptions masked, rounding to nearest, no flags set.
constexpr uint32_t kDefault = 0x1F80;
constexpr uint32_t kDenormalsAreZero = 0x0040;
// In the mask bits a set bit silences the exception, so a mode enables a trap by clearing its bit:
// 0x1F80 without 0x0080 is 0x1F00.
constexpr uint32_t kInvalidMask = 0x0080;
constexpr uint32_t kDivideByZeroMask = 0x0200;
constexpr uint32_t kOverflowMask = 0x0400;
// Rounding is a two-bit field in which zero means to nearest. The values can be or-ed onto
// kDefault only because that field is zero there.
constexpr uint32_t kRoundDown = 0x2000;
constexpr uint32_t kRoundUp = 0x4000;
constexpr uint32_t kRoundTowardZero = 0x6000;
constexpr uint32_t kFlushToZero = 0x8000;
constexpr uint32_t kAllFlags = 0x003F;

// The word is loaded as it stands and expected back bit for bit. The mode combining round upward,
// FTZ, DAZ, three cleared masks and all flags comes to 0xD97F.
struct HostMode {
    const char* name;
    uint32_t word = 0;
};

// Foreign modes with no sticky flags, so that a flag the module leaves
// behind shows.
constexpr HostMode kModes[] = {
    {"default", kDefault},
    {"default with flags", kDefault | 0x25},
    {"round toward zero", kDefault | kRoundTowardZero},
    {"round upward", kDefault | kRoundUp},
    {"round downward", kDefault | kRoundDown},
    {"flush to zero", kDefault | kFlushToZero},
    {"denormals are zero", kDefault | kDenormalsAreZero},
    {"flush to zero and denormals are zero", kDefault | kFlushToZero | kDenormalsAreZero},
    {"invalid unmasked", kDefault & ~kInvalidMask},
    {"divide by zero unmasked", kDefault & ~kDivideByZeroMask},
    {"overflow unmasked", kDefault & ~kOverflowMask},
    {"round upward, FTZ, DAZ, three unmasked, all flags",
     (kDefault & ~(kInvalidMask | kDivideByZeroMask | kOverflowMask)) | kRoundUp | kFlushToZero |
         kDenormalsAreZero | kAllFlags},
    {"every exception unmasked, round toward zero", kRoundTowardZero},  // no mask bit set
};

// The mode every host callback ran in, counted with integer work only (the
// host's thread may trap on any float).
struct CallbackModes {
    uint32_t expected = kDefault;
    uint32_t calls = 0;
    uint32_t wrong = 0;

    void See() {
        ++calls;
        // Compares the full word, so a flag left by the module's own arithmetic before the
        // callback counts as wrong too.
        wrong += ReadMode() != expected ? 1 : 0;
    }
};

// A generated mesh whose every operation notes the mode it runs in.
class WatchedMesh final : public sdk::IMesh {
public:
    // Holds references only; the inner mesh and the counters must outlive the wrapper.
    WatchedMesh(sdk::IMesh& inner, CallbackModes& seen) : inner_(inner), seen_(seen) {}

    // The comma operator runs See first, so the mode is noted before the inner mesh does anything,
    // even if that call then throws. The same form serves the void operations.
    const char16_t* GetName() override { return (seen_.See(), inner_.GetName()); }
    int32_t IsReady() override { return (seen_.See(), inner_.IsReady()); }
    void AddBinormal(const sdk::Vec3* v) override { (seen_.See(), inner_.AddBinormal(v)); }
    void ClearBinormals() override { (seen_.See(), inner_.ClearBinormals()); }
    void AddTangent(const sdk::Vec3* v) override { (seen_.See(), inner_.AddTangent(v)); }
    void ClearTangents() override { (seen_.See(), inner_.ClearTangents()); }
    uint32_t GetNumFaces() override { return (seen_.See(), inner_.GetNumFaces()); }
    void AddFaceTangentIndices(const sdk::FaceIndices* f) override {
        (seen_.See(), inner_.AddFaceTangentIndices(f));
    }
    void ClearFaceTangentIndices() override { (seen_.See(), inner_.ClearFaceTangentIndices()); }
    void AddFaceBinormalIndices(const sdk::FaceIndices* f) override {
        (seen_.See(), inner_.AddFaceBinormalIndices(f));
    }
    void ClearFaceBinormalIndices() override { (seen_.See(), inner_.ClearFaceBinormalIndices()); }
    uintptr_t DelegateTargetA(uintptr_t a, uintptr_t b) override {
        return (seen_.See(), inner_.DelegateTargetA(a, b));
    }
    uintptr_t DelegateTargetB(uintptr_t a, uintptr_t b) override {
        return (seen_.See(), inner_.DelegateTargetB(a, b));
    }
    const sdk::Vec3* GetPosition(uint32_t i) override { return (seen_.See(), inner_.GetPosition(i)); }
    const sdk::Vec3* GetNormal(uint32_t i) override { return (seen_.See(), inner_.GetNormal(i)); }
    const sdk::TexCoord* GetTexCoord(uint32_t i) override {
        return (seen_.See(), inner_.GetTexCoord(i));
    }
    const sdk::FaceIndices* GetFacePositionIndices(uint32_t f) override {
        return (seen_.See(), inner_.GetFacePositionIndices(f));
    }
    const sdk::FaceIndices* GetFaceNormalIndices(uint32_t f) override {
        return (seen_.See(), inner_.GetFaceNormalIndices(f));
    }
    const sdk::FaceIndices* GetFaceTexCoordIndices(uint32_t f) override {
        return (seen_.See(), inner_.GetFaceTexCoordIndices(f));
    }

private:
    sdk::IMesh& inner_;
    CallbackModes& seen_;
};

class WatchedProgress final : public sdk::IProgressReporter {
public:
    explicit WatchedProgress(CallbackModes& seen) : seen_(seen) {}
    uint32_t reports = 0;
    void Report(const char16_t*, uint8_t) override {
        seen_.See();
        ++reports;
    }

private:
    CallbackModes& seen_;
};

class WatchedErrors final : public sdk::IErrorReporter {
public:
    explicit WatchedErrors(CallbackModes& seen) : seen_(seen) {}
    uint32_t errors = 0;
    bool throws = false;
    void ReportError(const char*) override {
        seen_.See();
        ++errors;
        // Thrown last, after the mode and the error have been counted, so both counts hold on the
        // throwing path as well.
        if (throws) {
            Throw(Thrown::kHostFailure);
        }
    }

private:
    CallbackModes& seen_;
};

// Compares bit patterns because float equality would call a NaN different from itself and treat
// the two zeros as equal.
bool SameBytes(const sdk::Vec3& a, const sdk::Vec3& b) {
    return __builtin_bit_cast(uint32_t, a.x) == __builtin_bit_cast(uint32_t, b.x) &&
           __builtin_bit_cast(uint32_t, a.y) == __builtin_bit_cast(uint32_t, b.y) &&
           __builtin_bit_cast(uint32_t, a.z) == __builtin_bit_cast(uint32_t, b.z);
}

bool HasBits(const sdk::Vec3& v, const uint32_t (&bits)[3]) {
    return __builtin_bit_cast(uint32_t, v.x) == bits[0] &&
           __builtin_bit_cast(uint32_t, v.y) == bits[1] && __builtin_bit_cast(uint32_t, v.z) == bits[2];
}

// Every float pattern now and then: NaNs, infinities, denormals and zeros
// among ordinary numbers.
class RandomFloats {
public:
    float Next() {
        // A linear congruential step that wraps modulo 2^64. The upper half is used because the
        // low bits of such a generator repeat after short periods.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t bits = static_cast<uint32_t>(state_ >> 32);
        // The remainder picks the kind of number, and five of the eight values fall to the default
        // case. The masks keep sign and mantissa and replace the exponent: 0x80000003 leaves
        // remainder 3 and becomes 0xBF000003, just beyond -0.5.
        switch (bits % 8) {
            case 0:
                return __builtin_bit_cast(float, bits);  // any pattern at all
            case 1:
                return __builtin_bit_cast(float, bits & 0x807FFFFFu);  // denormal or zero
            case 2:
                return __builtin_bit_cast(float, (bits & 0x807FFFFFu) | 0x7F800000u);  // inf, NaN
            default:
                return __builtin_bit_cast(float, (bits & 0x807FFFFFu) | 0x3F000000u);  // 0.5 to 1
        }
    }
    sdk::Vec3 NextVec3() {
        const float x = Next();
        const float y = Next();
        return {x, y, Next()};
    }

private:
    // A fixed seed, and a new generator for each mode, so every mode is tried on the same numbers.
    uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

void CheckCalculations(Calculator& calculator, const HostMode& mode) {
    for (const cross_abi::ExpectedCalculation& expected : cross_abi::kExpectedCalculations) {
        cross_abi::GeneratedMesh* inner = new cross_abi::GeneratedMesh(expected.shape);
        // One set of counters is shared by the mesh and both reporters, so a wrong mode in any of
        // them shows in the same total.
        CallbackModes seen;
        seen.expected = mode.word;
        WatchedMesh mesh(*inner, seen);
        WatchedProgress progress(seen);
        WatchedErrors errors(seen);
        WriteMode(mode.word);
        calculator.Calculate(&mesh, nullptr, &errors, &progress);
        // Has to be read before the next line puts the default back.
        const uint32_t after = ReadMode();
        WriteMode(kDefault);
        // The expected digest does not depend on the mode, so a result that followed the host's
        // rounding or flushing would fail here.
        HOST_CHECK_CASE(inner->digest() == expected.digest, expected.name);
        HOST_CHECK_CASE(after == mode.word, expected.name);
        // The lower bound on the calls shows that the mesh was really walked; with no callbacks at
        // all, a count of zero wrong ones would mean nothing.
        HOST_CHECK_CASE(seen.wrong == 0 && seen.calls > expected.corners, expected.name);
        HOST_CHECK_CASE(progress.reports == 4 && errors.errors == 0, expected.name);
        delete inner;
    }
}

void CheckConversions(Calculator& calculator, const HostMode& mode) {
    bool known = true;
    for (const cross_abi::ExpectedConversion& expected : cross_abi::kExpectedConversions) {
        WriteMode(mode.word);
        const sdk::Vec3 to_tangent = calculator.ObjectToTangent(expected.basis, expected.v);
        const sdk::Vec3 to_object = calculator.TangentToObject(expected.basis, expected.v);
        const uint32_t after = ReadMode();
        WriteMode(kDefault);
        // Gathers all stored cases into one result, so a failure tells the mode but not which case
        // it was.
        known = known && HasBits(to_tangent, expected.object_to_tangent) &&
                HasBits(to_object, expected.tangent_to_object) && after == mode.word;
    }
    HOST_CHECK(known);

    uint32_t differing = 0;
    uint32_t mode_lost = 0;
    RandomFloats random;
    for (int i = 0; i < 3000; ++i) {
        const sdk::Vec3 n = random.NextVec3();
        const sdk::Vec3 b = random.NextVec3();
        const sdk::TangentBasis basis{n, b, random.NextVec3()};
        const sdk::Vec3 v = random.NextVec3();
        // Reference results, computed while the default mode is in force: the previous check and
        // each round of this loop end by restoring it.
        const sdk::Vec3 to_tangent = calculator.ObjectToTangent(basis, v);
        const sdk::Vec3 to_object = calculator.TangentToObject(basis, v);
        WriteMode(mode.word);
        const sdk::Vec3 to_tangent_in_mode = calculator.ObjectToTangent(basis, v);
        // The word is read after each conversion, so the second call cannot cover up a mode lost
        // by the first.
        const uint32_t after_to_tangent = ReadMode();
        const sdk::Vec3 to_object_in_mode = calculator.TangentToObject(basis, v);
        const uint32_t after_to_object = ReadMode();
        WriteMode(kDefault);
        // Rounds are counted rather than checked one by one, which keeps a broken mode to a single
        // failure line instead of up to 3000.
        differing += SameBytes(to_tangent, to_tangent_in_mode) && SameBytes(to_object, to_object_in_mode)
                         ? 0
                         : 1;
        mode_lost += after_to_tangent == mode.word && after_to_object == mode.word ? 0 : 1;
    }
    HOST_CHECK(differing == 0);
    HOST_CHECK(mode_lost == 0);
}

// A query that throws each kind at a few points, and an error reporter that
// throws: the host's mode is in force in every callback and when control
// comes back, by return or by exception.
void CheckErrorPath(Calculator& calculator, const HostMode& mode) {
    // One mesh serves all the throwing runs. Its digest is not looked at here, so output left from
    // an aborted run does no harm.
    cross_abi::GeneratedMesh* inner =
        new cross_abi::GeneratedMesh(cross_abi::kExpectedCalculations[2].shape);
    constexpr Thrown kKinds[] = {Thrown::kHostFailure, Thrown::kCharText, Thrown::kConstCharText,
                                 Thrown::kInt, Thrown::kRecord};
    constexpr Query kQueries[] = {Query::kGetNumFaces, Query::kGetPosition, Query::kGetNormal,
                                  Query::kAddTangent};
    for (const Query query : kQueries) {
        for (const Thrown kind : kKinds) {
            CallbackModes seen;
            seen.expected = mode.word;
            // GetNumFaces is asked twice in all, the others hundreds of times
            ThrowingMesh throwing(*inner, query, query == Query::kGetNumFaces ? 2 : 40, kind);
            // The watcher goes around the throwing mesh, not inside it, so the call that throws
            // has its mode noted first.
            WatchedMesh mesh(throwing, seen);
            WatchedProgress progress(seen);
            WatchedErrors errors(seen);
            WriteMode(mode.word);
            calculator.Calculate(&mesh, nullptr, &errors, &progress);
            const uint32_t after = ReadMode();
            WriteMode(kDefault);
            // Calculate has to return normally here and report exactly once. That one report also
            // confirms that the planned throw took place.
            HOST_CHECK_CASE(after == mode.word && seen.wrong == 0 && errors.errors == 1,
                            KindName(kind));
        }
    }

    CallbackModes seen;
    seen.expected = mode.word;
    // The query throws an int, yet the handler below waits for a std::exception: what must come
    // out of Calculate is the reporter's exception, not the one that started the error path.
    ThrowingMesh throwing(*inner, Query::kGetNormal, 3, Thrown::kInt);
    WatchedMesh mesh(throwing, seen);
    WatchedProgress progress(seen);
    WatchedErrors errors(seen);
    errors.throws = true;
    bool escaped = false;
    uint32_t after = 0;
    WriteMode(mode.word);
    try {
        calculator.Calculate(&mesh, nullptr, &errors, &progress);
    } catch (const std::exception&) {
        // Read first thing in the handler, to catch the mode exactly as the unwinding left it.
        after = ReadMode();
        escaped = true;
    }
    // Placed after the try block so that both the normal and the throwing path return to the
    // default.
    WriteMode(kDefault);
    HOST_CHECK(escaped && after == mode.word && seen.wrong == 0 && errors.errors == 1);
    delete inner;
}

}  // namespace

// The calling thread is left in the default mode, whatever it had on entry. Each of the three
// checks also ends in that mode, which CheckConversions needs for its reference results.
void CheckFloatModes(Calculator& calculator) {
    for (const HostMode& mode : kModes) {
        BeginGroup(mode.name);
        CheckCalculations(calculator, mode);
        CheckConversions(calculator, mode);
        CheckErrorPath(calculator, mode);
    }
}

}  // namespace msvc_host
