/*
 * Brings a session up in a fixed order (load, version check, registration, selection) and throws
 * unless a calculator was kept.
 */
#include "host/plugin_session.h"

namespace host {

PluginSession::PluginSession(const std::string& module_path) : module_(module_path), manager_(1) {
    const std::int32_t version = module_.SdkVersion();
    // Compared before InitPlugins, so no interface pointer is exchanged with a module of another
    // version; the throw unloads the module, since module_ is already constructed.
    if (version != QuarvelC_SDK_105::kSdkVersion) {
        throw ModuleLoadError("module '" + module_path + "' was built for SDK version " +
                              std::to_string(version) + ", not " +
                              std::to_string(QuarvelC_SDK_105::kSdkVersion));
    }
    module_.InitPlugins(&manager_);
    for (QuarvelC_SDK_105::IPlugin* plugin : manager_.offered()) {
        // The first calculator wins: a second one fails the !calculator_ test and is destroyed
        // like a plug-in of another kind.
        if (!calculator_ && plugin->GetPluginType() == kTangentBasisCalculatorKind) {
            calculator_.reset(static_cast<QuarvelC_SDK_105::ITangentBasisCalculator*>(plugin));
        } else {
            plugin->Destroy();
        }
    }
    if (!calculator_) {
        throw ModuleLoadError("module '" + module_path +
                              "' registered no tangent-basis calculator");
    }
}

}  // namespace host
