// Loading the module by path, its entry points, and what crosses them, from
// the host side.  Runs against the shared object and the Windows DLL alike.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "host/module_loader.h"
#include "host/plugin_manager.h"
#include "sdk/plugin_sdk.h"
#include "test_support/module_under_test.h"

namespace {

namespace sdk = QuarvelC_SDK_105;

class EntryPoints : public ::testing::Test {
protected:
    host::LoadedModule module_{testing_module::ModulePath()};
};

TEST_F(EntryPoints, SdkVersionIs105BeforeAndAfterInitialisation) {
    EXPECT_EQ(module_.SdkVersion(), 105);
    host::RecordingPluginManager manager(0);
    module_.InitPlugins(&manager);
    EXPECT_EQ(module_.SdkVersion(), 105);
    EXPECT_EQ(module_.SdkVersion(), 105);
}

TEST_F(EntryPoints, ANullManagerIsIgnored) {
    EXPECT_NO_THROW(module_.InitPlugins(nullptr));
}

// Whatever the host's RegisterPlugin throws is thrown by the host's runtime
// and caught by the module's: nothing may come back out, and the module
// still works afterwards.
TEST_F(EntryPoints, AThrowingManagerLetsNothingOut) {
    const std::function<void()> throwers[] = {
        [] { throw std::runtime_error("refused"); },
        [] { throw 42; },
        [] { throw "refused"; },
        [] { throw std::bad_alloc(); },
    };
    for (const auto& thrower : throwers) {
        host::RecordingPluginManager manager(1);
        manager.set_hook([&thrower](sdk::IPlugin*) { thrower(); });
        EXPECT_NO_THROW(module_.InitPlugins(&manager));
        EXPECT_EQ(manager.offered().size(), 1u);
    }
    host::RecordingPluginManager keeps(1);
    module_.InitPlugins(&keeps);
    ASSERT_EQ(keeps.offered().size(), 1u);
    EXPECT_EQ(keeps.offered()[0]->GetPluginType(), 4);
    keeps.offered()[0]->Destroy();
}

// Loaded and unloaded again and again without being initialised, the
// module answers its version every time, and a load after them registers
// exactly one working calculator: loading alone sets up nothing that a later
// load would find (leaks show in the sanitizer and valgrind builds).
TEST(ModuleLoading, LoadingAndUnloadingAloneLeavesNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        host::LoadedModule module(testing_module::ModulePath());
        EXPECT_EQ(module.SdkVersion(), 105) << "round " << round;
    }
    host::LoadedModule module(testing_module::ModulePath());
    host::RecordingPluginManager manager(1);
    module.InitPlugins(&manager);
    ASSERT_EQ(manager.offered().size(), 1u);
    EXPECT_EQ(manager.offered()[0]->GetPluginType(), 4);
    manager.offered()[0]->Destroy();
}

TEST(ModuleLoading, AMissingFileIsReportedWithItsPath) {
    try {
        host::LoadedModule module("/nonexistent/velbrook.so");
        FAIL() << "loaded a missing module";
    } catch (const host::ModuleLoadError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/velbrook.so"), std::string::npos)
            << error.what();
    }
}

TEST(ModuleLoading, AModuleWithoutTheEntryPointsIsReportedByName) {
    try {
        host::LoadedModule module(VELBROOK_MODULE_WITHOUT_EXPORTS);
        FAIL() << "loaded a module without entry points";
    } catch (const host::ModuleLoadError& error) {
        EXPECT_NE(std::string(error.what()).find("QuarvelSDKVersion"), std::string::npos)
            << error.what();
    }
}

}  // namespace
