#include "tools/tangent_host/common/console.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tangent_host {

namespace {

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// Carriage return, then erase to the end of the line.
constexpr char kClearLine[] = "\r\x1b[K";

}  // namespace

void PrintError(const std::string& text) {
    std::fprintf(stderr, "tangent-host: error: %s\n", text.c_str());
    std::fflush(stderr);
}

Console Console::OnStderr() { return Console(stderr, IsTerminal(stderr)); }

void Console::Progress(const std::string& text, std::uint8_t percent) {
    if (live_) {
        if (text.empty()) {
            EndLiveLine();
            return;
        }
        std::fprintf(stream_, "%s%3u%% %s", kClearLine, unsigned{percent}, text.c_str());
        line_open_ = true;
    } else if (!text.empty()) {
        std::fprintf(stream_, "tangent-host: %3u%% %s\n", unsigned{percent}, text.c_str());
    }
    std::fflush(stream_);
}

void Console::Warning(const std::string& text) {
    EndLiveLine();
    std::fprintf(stream_, "tangent-host: warning: %s\n", text.c_str());
    std::fflush(stream_);
}

void Console::Error(const std::string& text) {
    EndLiveLine();
    std::fprintf(stream_, "tangent-host: error: %s\n", text.c_str());
    std::fflush(stream_);
}

void Console::EndLiveLine() {
    if (line_open_) {
        std::fputs(kClearLine, stream_);
        line_open_ = false;
    }
}

}  // namespace tangent_host
