// Registering the calculator, observed from the host side.  This program
// replaces the global allocation functions, so it sees the module free the
// calculator it offered: the module must bind its operator delete to the
// program's, which holds for a shared object but not for a Windows DLL.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "host/module_loader.h"
#include "host/plugin_manager.h"
#include "sdk/plugin_sdk.h"
#include "test_support/module_under_test.h"

namespace {

// Checks who frees a calculator, and how often, after InitPlugins offers it to a manager. A hook
// in the manager stores the offered pointer here and zeroes the count; the replaced operator
// delete then counts each release of that address. An accepted calculator must stay alive until
// Destroy, while a refusal or an exception must free it exactly once. Both variables are shared by
// all the tests, so a count refers to the latest offer seen by a watching hook.
std::atomic<void*> g_watched{nullptr};
std::atomic<int> g_watched_frees{0};

void Release(void* pointer) noexcept {
    // Matches only when the offered IPlugin pointer is the address the allocation began at.
    if (pointer != nullptr && pointer == g_watched.load()) {
        ++g_watched_frees;
    }
    std::free(pointer);
}

}  // namespace

void* operator new(std::size_t size) {
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // request takes one byte.
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// Plain, array and sized forms all go through Release, so no form of delete escapes the count.
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

namespace {

namespace sdk = QuarvelC_SDK_105;

class Registration : public ::testing::Test {
protected:
    // Watches the memory of every plug-in offered, so its release is counted.
    void Watch(host::RecordingPluginManager& manager) {
        manager.set_hook([](sdk::IPlugin* plugin) {
            // Set while the offer is being made, before the module acts on the answer, so a free
            // after a refusal is counted from zero.
            g_watched = plugin;
            g_watched_frees = 0;
        });
    }

    host::LoadedModule module_{testing_module::ModulePath()};
};

TEST_F(Registration, AcceptedCalculatorLivesUntilTheHostDestroysIt) {
    host::RecordingPluginManager manager(1);
    Watch(manager);
    module_.InitPlugins(&manager);
    ASSERT_EQ(manager.offered().size(), 1u);
    EXPECT_EQ(g_watched_frees.load(), 0);

    sdk::IPlugin* plugin = manager.offered()[0];
    EXPECT_EQ(plugin->GetPluginType(), 4);
    EXPECT_EQ(std::u16string(plugin->GetName()), u"Velbrook");

    plugin->Destroy();
    EXPECT_EQ(g_watched_frees.load(), 1);
    EXPECT_EQ(manager.offered().size(), 1u) << "Destroy called on the manager";
}

TEST_F(Registration, AnyAnswerButOneDestroysTheOfferedCalculatorOnce) {
    // 3 and 255 have the lowest bit set and 128 only the highest, so testing for nonzero or for
    // one bit would not pass.
    for (const int answer : {0, 2, 3, 128, 255}) {
        SCOPED_TRACE(answer);
        host::RecordingPluginManager manager(static_cast<std::uint8_t>(answer));
        Watch(manager);
        module_.InitPlugins(&manager);
        EXPECT_EQ(manager.offered().size(), 1u);
        EXPECT_EQ(g_watched_frees.load(), 1);
    }
}

TEST_F(Registration, AThrowingManagerGetsTheCalculatorDestroyedOnce) {
    // The thrown types share no base class, so catching std::exception alone would let the int and
    // the string through.
    const std::function<void()> throwers[] = {
        [] { throw std::runtime_error("refused"); },
        [] { throw 42; },
        [] { throw "refused"; },
        [] { throw std::bad_alloc(); },
    };
    for (const auto& thrower : throwers) {
        host::RecordingPluginManager manager(1);
        manager.set_hook([&thrower](sdk::IPlugin* plugin) {
            // Watching must begin before the throw, or the release that follows would be missed.
            g_watched = plugin;
            g_watched_frees = 0;
            thrower();
        });
        EXPECT_NO_THROW(module_.InitPlugins(&manager));
        EXPECT_EQ(manager.offered().size(), 1u);
        EXPECT_EQ(g_watched_frees.load(), 1);
    }
}

TEST_F(Registration, EachInitialisationOffersADistinctCalculator) {
    host::RecordingPluginManager keeps(1);
    host::RecordingPluginManager refuses(0);
    module_.InitPlugins(&keeps);
    Watch(refuses);
    module_.InitPlugins(&refuses);
    module_.InitPlugins(&keeps);

    ASSERT_EQ(keeps.offered().size(), 2u);
    EXPECT_NE(keeps.offered()[0], keeps.offered()[1]);
    // Checked before the loop destroys the kept calculators: the last one may have been given the
    // freed address, and its release would then count too.
    EXPECT_EQ(g_watched_frees.load(), 1);
    for (sdk::IPlugin* plugin : keeps.offered()) {
        EXPECT_EQ(plugin->GetPluginType(), 4);
        plugin->Destroy();
    }
}

}  // namespace
