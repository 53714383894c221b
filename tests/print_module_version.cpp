// Prints the version the calculator of the module named by its argument
// reports through GetVersion, as MAJOR.MINOR.PATCH: what the version resource
// of the DLL is compared with (check_version_resource.cmake).
#include <cstdio>
#include <exception>

#include "host/plugin_session.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: print_module_version MODULE\n", stderr);
        return 2;
    }
    try {
        const host::PluginSession session(argv[1]);
        QuarvelC_SDK_105::PluginVersion version{};
        session.calculator().GetVersion(&version);
        std::printf("%u.%u.%u\n", unsigned{version.major}, unsigned{version.minor},
                    unsigned{version.patch});
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "print_module_version: %s\n", error.what());
        return 3;
    }
}
