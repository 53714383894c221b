// Loads a plug-in module the way the host does: by path, resolving its two
// entry points by name.
#ifndef VELBROOK_HOST_MODULE_LOADER_H
#define VELBROOK_HOST_MODULE_LOADER_H

#include <stdexcept>
#include <string>

#include "sdk/plugin_sdk.h"

namespace host {

// The module file is missing or unloadable, or lacks an entry point.  The
// text names the path and what is wrong.
class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A loaded module.  Unloads it when destroyed: every plug-in it handed out
// must be destroyed before that.
class LoadedModule {
public:
    explicit LoadedModule(const std::string& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::string& path() const { return path_; }
    std::int32_t SdkVersion() const { return sdk_version_(); }
    void InitPlugins(QuarvelC_SDK_105::IPluginManager* manager) const { init_plugins_(manager); }

private:
    void* Resolve(const char* name) const;

    std::string path_;
    void* handle_ = nullptr;
    QuarvelC_SDK_105::SdkVersionFunction sdk_version_ = nullptr;
    QuarvelC_SDK_105::InitPluginsFunction init_plugins_ = nullptr;
};

}  // namespace host

#endif  // VELBROOK_HOST_MODULE_LOADER_H
