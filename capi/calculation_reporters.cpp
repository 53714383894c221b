#include "capi/calculation_reporters.h"

namespace velbrook::capi {

void ErrorCapture::ReportError(const char* message) {
    if (failed_) {
        return;
    }
    failed_ = true;
    text_.Append(message);
}

void ProgressForwarder::Report(const char16_t* text, uint8_t percent) {
    // The texts are the run's ASCII prefixes (the mesh has no name); anything
    // else would show as '?'.  Longer texts are cut.
    char narrow[MessageText::kCapacity];
    size_t length = 0;
    while (text != nullptr && text[length] != u'\0' && length + 1 < sizeof narrow) {
        const char16_t character = text[length];
        narrow[length++] = character < 0x80 ? static_cast<char>(character) : '?';
    }
    narrow[length] = '\0';
    function_(context_, narrow, percent);
}

}  // namespace velbrook::capi
