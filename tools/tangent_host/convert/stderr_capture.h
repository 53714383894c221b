// What a library prints on stderr while the tool works with it, kept from
// the user's terminal: libpng prints its own "libpng error: ..." line before
// OpenImageIO reports the same failure, and OpenImageIO prints the errors no
// one asked it for when an image object is destroyed.  The tool says it in
// its own one line instead (ImageError's text), with what the library said
// where that adds something.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_STDERR_CAPTURE_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_STDERR_CAPTURE_H

#include <cstdio>
#include <string>

namespace tangent_host {

// From construction to Finish (or destruction), descriptor 2 writes to a
// temporary file; the program's own lines are not printed meanwhile.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back and gives what was written to it (its first 64 KiB).
    std::string Finish();

private:
    int saved_ = -1;            // the real stderr; -1: nothing captured
    std::FILE* file_ = nullptr;
};

// `message`, then ": " and each line of `captured` that it does not say
// already (a library's "libpng error: " prefix aside), joined with "; ".
std::string WithCapturedText(const std::string& message, const std::string& captured);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_STDERR_CAPTURE_H
