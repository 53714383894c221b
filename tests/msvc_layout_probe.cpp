// A minimal calculator, compiled only to read the interface table a compiler
// lays out for it (tests/check_msvc_layout.cmake).  It includes nothing but
// the SDK header, compiled freestanding, so the header must need no more.
#include "sdk/plugin_sdk.h"

namespace sdk = QuarvelC_SDK_105;

class Probe final : public sdk::ITangentBasisCalculator {
public:
    void Destroy() override { delete this; }
    const char16_t* GetName() override { return u""; }
    const char16_t* GetDescription() override { return u""; }
    const char16_t* GetAuthor() override { return u""; }
    void GetVersion(sdk::PluginVersion*) override {}
    int32_t GetPluginType() override { return 4; }
    void GetClassId(sdk::GUID*) override {}
    uintptr_t DelegateA(sdk::IMesh*, uintptr_t, uintptr_t) override { return 0; }
    uintptr_t DelegateB(sdk::IMesh*, uintptr_t, uintptr_t) override { return 0; }
    float Calculate(sdk::IMesh*, void*, sdk::IErrorReporter*, sdk::IProgressReporter*) override {
        return 1.0f;
    }
    sdk::Vec3 ObjectToTangent(const sdk::TangentBasis&, const sdk::Vec3& v) override { return v; }
    const char* GetObjectToTangentGLSL() override { return ""; }
    sdk::Vec3 AuxRecordA() override { return {}; }
    sdk::Vec3 TangentToObject(const sdk::TangentBasis&, const sdk::Vec3& v) override { return v; }
    const char* GetTangentToObjectGLSL() override { return ""; }
    sdk::Vec3 AuxRecordB() override { return {}; }
    bool AuxFlag() override { return false; }
    sdk::Vec3 AuxRecordC() override { return {}; }
    float AuxScalar() override { return 0.0f; }
};

// Constructing one makes the compiler emit the table.
sdk::ITangentBasisCalculator* MakeProbe() { return new Probe; }
