#include "host/module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host/text.h"

namespace host {

namespace {

#if defined(_WIN32)
std::string LastSystemError() {
    return "Windows error " + std::to_string(GetLastError());
}

void* OpenModule(const std::string& path) {
    const std::u16string wide = ToUtf16(path);
    return reinterpret_cast<void*>(LoadLibraryW(reinterpret_cast<const wchar_t*>(wide.c_str())));
}

void* FindExport(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseModule(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
std::string LastSystemError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

// RTLD_LOCAL: nothing of the module may bind to anything else loaded.
//
// The leak check of an AddressSanitizer build runs at exit, after the module
// was closed; keeping its pages mapped lets the report name the module's
// frames instead of "<unknown module>".  Closing still runs, and so does
// every leak check.
#if defined(__SANITIZE_ADDRESS__)
#define VELBROOK_KEEP_MODULES_MAPPED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELBROOK_KEEP_MODULES_MAPPED 1
#endif
#endif
#if defined(VELBROOK_KEEP_MODULES_MAPPED)
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#endif

void* OpenModule(const std::string& path) { return dlopen(path.c_str(), kOpenFlags); }

void* FindExport(void* handle, const char* name) { return dlsym(handle, name); }

void CloseModule(void* handle) { dlclose(handle); }
#endif

}  // namespace

LoadedModule::LoadedModule(const std::string& path) : path_(path), handle_(OpenModule(path)) {
    if (handle_ == nullptr) {
        throw ModuleLoadError("cannot load module '" + path + "': " + LastSystemError());
    }
    try {
        sdk_version_ = reinterpret_cast<QuarvelC_SDK_105::SdkVersionFunction>(
            Resolve(QuarvelC_SDK_105::kSdkVersionExport));
        init_plugins_ = reinterpret_cast<QuarvelC_SDK_105::InitPluginsFunction>(
            Resolve(QuarvelC_SDK_105::kInitPluginsExport));
    } catch (...) {
        CloseModule(handle_);
        throw;
    }
}

LoadedModule::~LoadedModule() { CloseModule(handle_); }

void* LoadedModule::Resolve(const char* name) const {
    void* address = FindExport(handle_, name);
    if (address == nullptr) {
        throw ModuleLoadError("module '" + path_ + "' has no export '" + name + "'");
    }
    return address;
}

}  // namespace host
