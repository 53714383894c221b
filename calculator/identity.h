// Who the calculator says it is.  These texts are constants of the module:
// every call hands out the same pointer, valid while the module is loaded.
#ifndef VELBROOK_CALCULATOR_IDENTITY_H
#define VELBROOK_CALCULATOR_IDENTITY_H

#include "calculator/version.h"
#include "sdk/plugin_sdk.h"

namespace velbrook::identity {

inline constexpr char16_t kName[] = u"Velbrook";
inline constexpr char16_t kDescription[] =
    u"Tangent space calculator used for normal maps in 3DSMax.";
inline constexpr char16_t kAuthor[] =
    u"The Velbrook developers, https://velbrook.dev";

inline constexpr QuarvelC_SDK_105::PluginVersion kVersion{
    VELBROOK_VERSION_MAJOR, VELBROOK_VERSION_MINOR, VELBROOK_VERSION_PATCH};

// The host's kind number for a tangent-basis calculator.
inline constexpr int32_t kPluginType = 4;

// {0669A6DD-A5B6-41AD-A215-2EDAC02BD4A9}
inline constexpr QuarvelC_SDK_105::GUID kClassId{
    0x0669A6DDu, 0xA5B6u, 0x41ADu, {0xA2, 0x15, 0x2E, 0xDA, 0xC0, 0x2B, 0xD4, 0xA9}};

}  // namespace velbrook::identity

#endif  // VELBROOK_CALCULATOR_IDENTITY_H
