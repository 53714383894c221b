// A loadable module built for another SDK version; the tool must refuse it
// before it initialises anything.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t QuarvelSDKVersion() { return 104; }

extern "C" __attribute__((visibility("default"))) void QuarvelInitPlugins(void*) {}
