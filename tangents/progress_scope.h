#ifndef VELBROOK_TANGENTS_PROGRESS_SCOPE_H
#define VELBROOK_TANGENTS_PROGRESS_SCOPE_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

// Sends the closing report (the empty text at 0 percent) on every way out of
// a calculation, before any failure is reported.  Whatever that report
// throws is discarded: the calculation is over by then.
class ProgressScope {
public:
    explicit ProgressScope(QuarvelC_SDK_105::IProgressReporter* reporter) noexcept
        : reporter_(reporter) {}
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    ~ProgressScope() {
        if (reporter_ == nullptr) {
            return;
        }
        try {
            reporter_->Report(u"", 0);
        } catch (...) {
        }
    }

private:
    QuarvelC_SDK_105::IProgressReporter* reporter_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_PROGRESS_SCOPE_H
