// The host's side of one loaded module: load it, check its SDK version, let it
// register its plug-ins, and use the tangent-basis calculator it offered.
#ifndef VELBROOK_HOST_PLUGIN_SESSION_H
#define VELBROOK_HOST_PLUGIN_SESSION_H

#include <memory>
#include <string>

#include "host/module_loader.h"
#include "host/plugin_manager.h"
#include "sdk/plugin_sdk.h"

namespace host {

// Destroys an accepted plug-in, as the host does when it is done with it.
struct PluginDestroyer {
    void operator()(QuarvelC_SDK_105::IPlugin* plugin) const noexcept { plugin->Destroy(); }
};
using CalculatorPtr =
    std::unique_ptr<QuarvelC_SDK_105::ITangentBasisCalculator, PluginDestroyer>;

// The plug-in kind of a tangent-basis calculator.
inline constexpr std::int32_t kTangentBasisCalculatorKind = 4;

// Loads the module, refuses any SDK version but 105, initialises it with a
// manager that accepts everything, and keeps the one tangent-basis
// calculator it registered.  Throws ModuleLoadError with a clear text when
// any of that goes wrong (plug-ins it cannot use are destroyed).
class PluginSession {
public:
    explicit PluginSession(const std::string& module_path);
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;
    ~PluginSession() = default;

    const LoadedModule& module() const { return module_; }
    QuarvelC_SDK_105::ITangentBasisCalculator& calculator() const { return *calculator_; }

private:
    // Declared in this order so the calculator is destroyed before the
    // module that holds its code is unloaded.
    LoadedModule module_;
    RecordingPluginManager manager_;
    CalculatorPtr calculator_;
};

}  // namespace host

#endif  // VELBROOK_HOST_PLUGIN_SESSION_H
