// The release version of the module: the one place it is set.  The plug-in
// reports it through GetVersion, CMake reads it for the project version and
// the archive names, and the Windows version resource shows it.  Only
// #define lines, so that resource compilers can include the file too.
#ifndef VELBROOK_CALCULATOR_VERSION_H
#define VELBROOK_CALCULATOR_VERSION_H

// Each number fits the 8-bit field of the plug-in's version record.
#define VELBROOK_VERSION_MAJOR 0
#define VELBROOK_VERSION_MINOR 1
#define VELBROOK_VERSION_PATCH 0

// "MAJOR.MINOR.PATCH" as one string literal (resource compilers do not join
// adjacent literals): the numbers are expanded as arguments of the outer
// macro, and the inner one stringises them with their dots, without blanks.
#define VELBROOK_VERSION_STRINGISE(text) #text
// Parentheses around the arguments would end up in the text.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define VELBROOK_VERSION_JOIN(major, minor, patch) VELBROOK_VERSION_STRINGISE(major.minor.patch)
#define VELBROOK_VERSION_TEXT \
    VELBROOK_VERSION_JOIN(VELBROOK_VERSION_MAJOR, VELBROOK_VERSION_MINOR, VELBROOK_VERSION_PATCH)

#endif  // VELBROOK_CALCULATOR_VERSION_H
