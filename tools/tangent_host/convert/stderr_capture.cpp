/*
 * Redirects descriptor 2 to a temporary file, hands back the text and merges it into an error
 * message. The constructor keeps a copy of the real descriptor, Finish restores it and reads the
 * file, and WithCapturedText adds the lines that say something new.
 */
#include "tools/tangent_host/convert/stderr_capture.h"

#include <unistd.h>

#include <sstream>

namespace tangent_host {

namespace {

constexpr std::size_t kKept = 1 << 16;

// A line as the tool may print it inside its own: no control characters.
std::string Printable(std::string line) {
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up stay, so UTF-8 text survives.
        if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string WithoutPrefix(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
}

// What stderr holds so far is printed before the capture starts.
std::FILE* FileAfterStderrFlushed() {
    std::fflush(stderr);
    return std::tmpfile();
}

}  // namespace

StderrCapture::StderrCapture() : file_(FileAfterStderrFlushed()) {
    if (file_ == nullptr) {
        return;   // nothing captured: the library's lines show as they did
    }
    saved_ = dup(STDERR_FILENO);
    // If the redirection fails, the copy and the file are released, and a null file_ tells Finish
    // there is nothing to restore.
    if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) {
            close(saved_);
            saved_ = -1;
        }
        std::fclose(file_);
        file_ = nullptr;
    }
}

StderrCapture::~StderrCapture() { (void)Finish(); }

std::string StderrCapture::Finish() {
    if (file_ == nullptr) {
        return {};
    }
    // Flushed while descriptor 2 is still the file; any later, buffered text would reach the
    // terminal.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text(kKept, '\0');
    // The captured writes left the shared file position at their end.
    std::rewind(file_);
    text.resize(std::fread(text.data(), 1, text.size(), file_));
    std::fclose(file_);
    file_ = nullptr;
    return text;
}

std::string WithCapturedText(const std::string& message, const std::string& captured) {
    std::string added;
    std::istringstream lines(captured);
    for (std::string line; std::getline(lines, line);) {
        line = Printable(line);
        const std::string said = WithoutPrefix(line, "libpng error: ");
        // With "bad CRC" in the message, "libpng error: bad CRC" adds nothing; a line that is new
        // is added with its prefix.
        if (said.empty() || message.find(said) != std::string::npos ||
            added.find(said) != std::string::npos) {
            continue;
        }
        added += (added.empty() ? "" : "; ") + line;
    }
    return added.empty() ? message : message + ": " + added;
}

}  // namespace tangent_host
