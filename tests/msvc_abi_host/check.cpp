/*
 * Counts passed and failed checks in file-level state and writes its text straight to the Windows
 * standard output handle, using its own length, number and comparison routines. Check hands over
 * to CheckCase, which labels a failure with the group that BeginGroup set last, and WriteSummary
 * prints the totals. The state has no locking, so checks belong on one thread.
 */
#include "tests/msvc_abi_host/check.h"

#include "tests/msvc_abi_host/windows_api.h"

namespace msvc_host {

namespace {

const char* g_group = "";
uint32_t g_passed = 0;
uint32_t g_failed = 0;

uint32_t LengthOf(const char* text) {
    uint32_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

}  // namespace

void Write(const char* text) {
    uint32_t written = 0;
    WriteFile(GetStdHandle(windows::kStdOutput), text, LengthOf(text), &written, nullptr);
}

void WriteNumber(uint64_t number) {
    // Room for the 20 digits of 18446744073709551615 and a terminator. Digits are filled in from
    // the end, and the do-while makes zero print as "0".
    char digits[21];
    int at = 20;
    digits[at] = '\0';
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    Write(digits + at);
}

void WriteHex(uint64_t number) {
    char digits[19] = "0x";
    for (int at = 0; at < 16; ++at) {
        digits[2 + at] = "0123456789ABCDEF"[(number >> (60 - 4 * at)) & 15u];
    }
    digits[18] = '\0';
    Write(digits);
}

// Keeps the pointer, not a copy, so the name must outlive the group's checks.
void BeginGroup(const char* name) { g_group = name; }

bool Check(bool passed, const char* what, int line) { return CheckCase(passed, what, nullptr, line); }

bool CheckCase(bool passed, const char* what, const char* case_name, int line) {
    if (passed) {
        ++g_passed;
        return true;
    }
    ++g_failed;
    Write("FAILED ");
    Write(g_group);
    if (case_name != nullptr) {
        Write(" [");
        Write(case_name);
        Write("]");
    }
    Write(": ");
    Write(what);
    Write(" (line ");
    WriteNumber(static_cast<uint64_t>(line));
    Write(")\n");
    return false;
}

uint32_t FailedChecks() { return g_failed; }

void WriteSummary() {
    WriteNumber(g_passed);
    Write(" passed, ");
    WriteNumber(g_failed);
    Write(" failed\n");
}

bool SameText(const char* a, const char* b) {
    // Null equals only null, and no null pointer reaches the loop.
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (; *a == *b; ++a, ++b) {
        if (*a == '\0') {
            return true;
        }
    }
    return false;
}

bool SameText(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (; *a == *b; ++a, ++b) {
        if (*a == u'\0') {
            return true;
        }
    }
    return false;
}

}  // namespace msvc_host
