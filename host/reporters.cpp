/*
 * Stores a copy of each progress or error call before running the hook, so a call whose hook
 * throws is still recorded.
 */
#include "host/reporters.h"

#include "host/text.h"

namespace host {

void RecordingProgressReporter::Report(const char16_t* text, std::uint8_t percent) {
    reports_.push_back({CopyWideText(text), percent});
    if (hook_) {
        hook_(reports_.back());
    }
}

void RecordingErrorReporter::ReportError(const char* message) {
    errors_.emplace_back(message != nullptr ? message : "");
    if (hook_) {
        hook_(errors_.back());
    }
}

}  // namespace host
