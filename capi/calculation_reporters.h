// The two reporters the calculation talks to, for a C caller: the error
// reporter keeps the first failure's text, the progress reporter hands each
// text on to the caller's function as ASCII.
#ifndef VELBROOK_CAPI_CALCULATION_REPORTERS_H
#define VELBROOK_CAPI_CALCULATION_REPORTERS_H

#include "capi/message_text.h"
#include "sdk/plugin_sdk.h"
#include "velbrook/velbrook.h"

namespace velbrook::capi {

class ErrorCapture final : public QuarvelC_SDK_105::IErrorReporter {
public:
    ErrorCapture() noexcept = default;
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    ~ErrorCapture() = default;

    // Copies the text at once: it is valid only during the call.
    void ReportError(const char* message) override;

    bool failed() const noexcept { return failed_; }
    const char* text() const noexcept { return text_.text(); }

private:
    bool failed_ = false;
    MessageText text_;
};

class ProgressForwarder final : public QuarvelC_SDK_105::IProgressReporter {
public:
    ProgressForwarder(velbrook_progress_function function, void* context) noexcept
        : function_(function), context_(context) {}
    ProgressForwarder(const ProgressForwarder&) = delete;
    ProgressForwarder& operator=(const ProgressForwarder&) = delete;
    ~ProgressForwarder() = default;

    void Report(const char16_t* text, uint8_t percent) override;

private:
    velbrook_progress_function function_;
    void* context_;
};

}  // namespace velbrook::capi

#endif  // VELBROOK_CAPI_CALCULATION_REPORTERS_H
