// The test host's own small check harness: a line for every failed check,
// then "N passed, N failed".
#ifndef VELBROOK_TESTS_MSVC_ABI_HOST_CHECK_H
#define VELBROOK_TESTS_MSVC_ABI_HOST_CHECK_H

#include <stdint.h>

namespace msvc_host {

void Write(const char* text);
void WriteNumber(uint64_t number);
void WriteHex(uint64_t number);

// The group the following checks belong to, named in their failure lines.
void BeginGroup(const char* name);

// Counts the check; writes "FAILED <group>: <what> (line N)" when it fails.
// Returns the outcome, so a caller can stop where going on would crash.
bool Check(bool passed, const char* what, int line);

// Also names a case within the group.
bool CheckCase(bool passed, const char* what, const char* case_name, int line);

uint32_t FailedChecks();

// Writes the closing line.
void WriteSummary();

bool SameText(const char* a, const char* b);
bool SameText(const char16_t* a, const char16_t* b);

}  // namespace msvc_host

#define HOST_CHECK(condition) ::msvc_host::Check((condition), #condition, __LINE__)
#define HOST_CHECK_CASE(condition, case_name) \
    ::msvc_host::CheckCase((condition), #condition, (case_name), __LINE__)

#endif  // VELBROOK_TESTS_MSVC_ABI_HOST_CHECK_H
