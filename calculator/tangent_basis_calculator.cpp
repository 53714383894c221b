#include "calculator/tangent_basis_calculator.h"

#include "calculator/basis_conversions.h"
#include "calculator/glsl_snippets.h"
#include "calculator/identity.h"
#include "runtime/float_mode.h"
#include "tangents/calculation_run.h"

namespace velbrook {

namespace {

// A conversion in the default floating-point mode, whatever mode the caller
// is in; the caller's mode, flags included, is back when it returns.  The
// conversion is compiled apart (basis_conversions.cpp), so the call keeps
// every operation of it between the two switches.
template <typename Conversion>
sdk::Vec3 InDefaultFloatMode(Conversion convert, const sdk::TangentBasis& basis,
                             const sdk::Vec3& v) {
    const DefaultFloatMode mode;
    return convert(basis, v);
}

}  // namespace

void Max_TangentBasisCalculator::Destroy() {
    // The destructor releases nothing that could throw; the guard keeps the
    // promise that Destroy never lets anything out, whatever changes later.
    try {
        delete this;
    } catch (...) {
    }
}

const char16_t* Max_TangentBasisCalculator::GetName() { return identity::kName; }

const char16_t* Max_TangentBasisCalculator::GetDescription() { return identity::kDescription; }

const char16_t* Max_TangentBasisCalculator::GetAuthor() { return identity::kAuthor; }

void Max_TangentBasisCalculator::GetVersion(sdk::PluginVersion* version) {
    // exactly the record's three bytes
    *version = identity::kVersion;
}

int32_t Max_TangentBasisCalculator::GetPluginType() { return identity::kPluginType; }

void Max_TangentBasisCalculator::GetClassId(sdk::GUID* class_id) { *class_id = identity::kClassId; }

uintptr_t Max_TangentBasisCalculator::DelegateA(sdk::IMesh* mesh, uintptr_t first,
                                               uintptr_t second) {
    return mesh->DelegateTargetA(first, second);
}

uintptr_t Max_TangentBasisCalculator::DelegateB(sdk::IMesh* mesh, uintptr_t first,
                                               uintptr_t second) {
    return mesh->DelegateTargetB(first, second);
}

float Max_TangentBasisCalculator::Calculate(sdk::IMesh* mesh, void* /*unused*/,
                                            sdk::IErrorReporter* errors,
                                            sdk::IProgressReporter* progress) {
    return RunCalculation(mesh, errors, progress);
}

sdk::Vec3 Max_TangentBasisCalculator::ObjectToTangent(const sdk::TangentBasis& basis,
                                                      const sdk::Vec3& v) {
    return InDefaultFloatMode(velbrook::ObjectToTangent, basis, v);
}

const char* Max_TangentBasisCalculator::GetObjectToTangentGLSL() { return glsl::kObjectToTangent; }

sdk::Vec3 Max_TangentBasisCalculator::AuxRecordA() { return {}; }

sdk::Vec3 Max_TangentBasisCalculator::TangentToObject(const sdk::TangentBasis& basis,
                                                      const sdk::Vec3& v) {
    return InDefaultFloatMode(velbrook::TangentToObject, basis, v);
}

const char* Max_TangentBasisCalculator::GetTangentToObjectGLSL() { return glsl::kTangentToObject; }

sdk::Vec3 Max_TangentBasisCalculator::AuxRecordB() { return {}; }

bool Max_TangentBasisCalculator::AuxFlag() { return false; }

sdk::Vec3 Max_TangentBasisCalculator::AuxRecordC() { return {}; }

float Max_TangentBasisCalculator::AuxScalar() { return 0.0f; }

}  // namespace velbrook
