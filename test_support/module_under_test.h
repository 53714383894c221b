// The built module, loaded by path through the reference host exactly as the
// host loads it.  VELBROOK_MODULE overrides the path the build put it at.
#ifndef VELBROOK_TESTS_MODULE_UNDER_TEST_H
#define VELBROOK_TESTS_MODULE_UNDER_TEST_H

#include <cstdlib>
#include <string>

#include "host/plugin_session.h"

namespace testing_module {

inline std::string ModulePath() {
    const char* path = std::getenv("VELBROOK_MODULE");
    return path != nullptr && *path != '\0' ? path : VELBROOK_MODULE_PATH;
}

// One session for the whole test program: the module stays loaded and its
// calculator registered, as in the host.
inline host::PluginSession& Session() {
    static host::PluginSession session(ModulePath());
    return session;
}

inline QuarvelC_SDK_105::ITangentBasisCalculator& Calculator() { return Session().calculator(); }

}  // namespace testing_module

#endif  // VELBROOK_TESTS_MODULE_UNDER_TEST_H
