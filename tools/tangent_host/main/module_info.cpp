/*
 * Asks the loaded calculator for its identity and its shader texts and prints them as labelled
 * lines. PrintModuleInfo fetches the version and class GUID into local structs first, then passes
 * each text through a Text overload that yields UTF-8. The path and SDK version come from the
 * session's module, the rest from the calculator.
 */
#include "tools/tangent_host/main/module_info.h"

#include "host/text.h"

namespace tangent_host {

namespace {

std::string Text(const char16_t* text) { return host::ToUtf8(host::CopyWideText(text)); }

// A null pointer becomes an empty string, since constructing a std::string from null is undefined.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The number is printed for every kind, so an unexpected one can still be read off; the name
// follows only for the kind known here.
std::string KindName(std::int32_t kind) {
    return std::to_string(kind) +
           (kind == host::kTangentBasisCalculatorKind ? " (tangent-basis calculator)" : "");
}

}  // namespace

std::string FormatGuid(const QuarvelC_SDK_105::GUID& guid) {
    // The text is 38 characters, 32 hex digits with four hyphens and two braces, and the
    // terminator makes 39.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.data1), unsigned{guid.data2}, unsigned{guid.data3},
                  unsigned{guid.data4[0]}, unsigned{guid.data4[1]}, unsigned{guid.data4[2]},
                  unsigned{guid.data4[3]}, unsigned{guid.data4[4]}, unsigned{guid.data4[5]},
                  unsigned{guid.data4[6]}, unsigned{guid.data4[7]});
    return text;
}

void PrintModuleInfo(std::FILE* out, const host::PluginSession& session) {
    QuarvelC_SDK_105::ITangentBasisCalculator& calculator = session.calculator();
    // Zeroed first, so a call that fills in nothing prints 0.0.0 and not stray memory.
    QuarvelC_SDK_105::PluginVersion version{};
    calculator.GetVersion(&version);
    QuarvelC_SDK_105::GUID class_id{};
    calculator.GetClassId(&class_id);

    std::fprintf(out, "module: %s\n", session.module().path().c_str());
    std::fprintf(out, "name: %s\n", Text(calculator.GetName()).c_str());
    std::fprintf(out, "description: %s\n", Text(calculator.GetDescription()).c_str());
    std::fprintf(out, "author: %s\n", Text(calculator.GetAuthor()).c_str());
    std::fprintf(out, "version: %u.%u.%u\n", unsigned{version.major}, unsigned{version.minor},
                 unsigned{version.patch});
    std::fprintf(out, "plug-in kind: %s\n", KindName(calculator.GetPluginType()).c_str());
    std::fprintf(out, "class GUID: %s\n", FormatGuid(class_id).c_str());
    std::fprintf(out, "SDK version: %d\n", static_cast<int>(session.module().SdkVersion()));
    std::fprintf(out, "object-to-tangent GLSL:\n%s\n",
                 Text(calculator.GetObjectToTangentGLSL()).c_str());
    std::fprintf(out, "tangent-to-object GLSL:\n%s\n",
                 Text(calculator.GetTangentToObjectGLSL()).c_str());
}

}  // namespace tangent_host
