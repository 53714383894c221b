// The module's one plug-in: a tangent-basis calculator.
#ifndef VELBROOK_CALCULATOR_TANGENT_BASIS_CALCULATOR_H
#define VELBROOK_CALCULATOR_TANGENT_BASIS_CALCULATOR_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

namespace sdk = QuarvelC_SDK_105;

// Holds only the manager it was created with (not owned, never used again);
// never changes after construction, so every operation but Destroy may run
// on any thread.
class Max_TangentBasisCalculator final : public sdk::ITangentBasisCalculator {
public:
    explicit Max_TangentBasisCalculator(sdk::IPluginManager* manager) noexcept
        : manager_(manager) {}

    void Destroy() override;
    const char16_t* GetName() override;
    const char16_t* GetDescription() override;
    const char16_t* GetAuthor() override;
    void GetVersion(sdk::PluginVersion* version) override;
    int32_t GetPluginType() override;
    void GetClassId(sdk::GUID* class_id) override;

    uintptr_t DelegateA(sdk::IMesh* mesh, uintptr_t first, uintptr_t second) override;
    uintptr_t DelegateB(sdk::IMesh* mesh, uintptr_t first, uintptr_t second) override;
    float Calculate(sdk::IMesh* mesh, void* unused, sdk::IErrorReporter* errors,
                    sdk::IProgressReporter* progress) override;
    sdk::Vec3 ObjectToTangent(const sdk::TangentBasis& basis, const sdk::Vec3& v) override;
    const char* GetObjectToTangentGLSL() override;
    sdk::Vec3 AuxRecordA() override;
    sdk::Vec3 TangentToObject(const sdk::TangentBasis& basis, const sdk::Vec3& v) override;
    const char* GetTangentToObjectGLSL() override;
    sdk::Vec3 AuxRecordB() override;
    bool AuxFlag() override;
    sdk::Vec3 AuxRecordC() override;
    float AuxScalar() override;

private:
    ~Max_TangentBasisCalculator() override = default;

    [[maybe_unused]] sdk::IPluginManager* manager_;
};

}  // namespace velbrook

#endif  // VELBROOK_CALCULATOR_TANGENT_BASIS_CALCULATOR_H
