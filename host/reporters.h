// Progress and error reporters that keep every call, with an optional hook
// that runs on each call and may throw.
#ifndef VELBROOK_HOST_REPORTERS_H
#define VELBROOK_HOST_REPORTERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/plugin_sdk.h"

namespace host {

// Owns its text, because the pointer given to Report need not outlive that call.
struct ProgressReport {
    std::u16string text;
    std::uint8_t percent;

    bool operator==(const ProgressReport&) const = default;
};

class RecordingProgressReporter final : public QuarvelC_SDK_105::IProgressReporter {
public:
    using Hook = std::function<void(const ProgressReport&)>;

    // Has to be spelled out: declaring the copy constructor below, even as deleted, suppresses the
    // implicit default constructor.
    RecordingProgressReporter() = default;
    RecordingProgressReporter(const RecordingProgressReporter&) = delete;
    RecordingProgressReporter& operator=(const RecordingProgressReporter&) = delete;
    ~RecordingProgressReporter() = default;

    // An empty Hook switches the hook off again.
    void set_hook(Hook hook) { hook_ = std::move(hook); }
    // Refers to the live list, so a later Report or clear() can invalidate references to its
    // elements, including the one a hook receives.
    const std::vector<ProgressReport>& reports() const { return reports_; }
    // Forgets the recorded calls but keeps the hook.
    void clear() { reports_.clear(); }

    void Report(const char16_t* text, std::uint8_t percent) override;

private:
    Hook hook_;
    std::vector<ProgressReport> reports_;
};

class RecordingErrorReporter final : public QuarvelC_SDK_105::IErrorReporter {
public:
    using Hook = std::function<void(const std::string&)>;

    RecordingErrorReporter() = default;
    RecordingErrorReporter(const RecordingErrorReporter&) = delete;
    RecordingErrorReporter& operator=(const RecordingErrorReporter&) = delete;
    ~RecordingErrorReporter() = default;

    // The hook runs after the message is stored, so it already finds it at the end of errors().
    void set_hook(Hook hook) { hook_ = std::move(hook); }
    const std::vector<std::string>& errors() const { return errors_; }
    void clear() { errors_.clear(); }

    // A null message is recorded as an empty string, so the number of entries still matches the
    // number of calls.
    void ReportError(const char* message) override;

private:
    Hook hook_;
    std::vector<std::string> errors_;
};

}  // namespace host

#endif  // VELBROOK_HOST_REPORTERS_H
