// The module's two entry points, the only names it exports.  Loading and
// unloading the module does nothing: there is no global state.
#include "calculator/tangent_basis_calculator.h"
#include "runtime/owner.h"
#include "sdk/plugin_sdk.h"

#if defined(_WIN32)
#define VELBROOK_EXPORT extern "C" __declspec(dllexport)
#else
#define VELBROOK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

namespace sdk = QuarvelC_SDK_105;

// Destroys the plug-in it still holds when it goes out of scope, so a refused
// plug-in and one whose registration threw are released exactly once.
struct PluginDestroyer {
    void operator()(sdk::IPlugin* plugin) const noexcept { plugin->Destroy(); }
};
using PluginOwner = velbrook::Owner<sdk::IPlugin, PluginDestroyer>;

void OfferCalculator(sdk::IPluginManager& manager) {
    PluginOwner owner(new velbrook::Max_TangentBasisCalculator(&manager));
    // Only the exact answer 1 hands the object over.
    if (manager.RegisterPlugin(owner.get()) == 1) {
        static_cast<void>(owner.release());
    }
}

}  // namespace

VELBROOK_EXPORT int32_t QuarvelSDKVersion() { return sdk::kSdkVersion; }

VELBROOK_EXPORT void QuarvelInitPlugins(sdk::IPluginManager* manager) {
    // A null manager is outside the host's contract: offer nothing.
    if (manager == nullptr) {
        return;
    }
    try {
        OfferCalculator(*manager);
    } catch (...) {
        // Allocation failures and whatever RegisterPlugin throws end here:
        // nothing is registered and nothing may reach the host.
    }
}
