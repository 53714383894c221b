/*
 * Writes progress, warnings and errors to a stream, passing their text through Printable first. On
 * a live console, progress stays on an unfinished line that line_open_ remembers, and warnings and
 * errors erase it before printing their own. Otherwise last_text_ and last_percent_ decide whether
 * a progress report deserves a new line.
 */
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
    std::fprintf(stderr, "tangent-host: error: %s\n", Printable(text).c_str());
    std::fflush(stderr);
}

Console Console::OnStderr() { return Console(stderr, IsTerminal(stderr)); }

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            // Four characters and the terminator, as in \x1b, fit in the eight bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", unsigned{byte});
            out += escape;
        }
    }
    return out;
}

void Console::Progress(const std::string& text, std::uint8_t percent) {
    if (live_) {
        if (text.empty()) {
            EndLiveLine();
            return;
        }
        std::fprintf(stream_, "%s%3u%% %s", kClearLine, unsigned{percent}, Printable(text).c_str());
        line_open_ = true;
    } else if (text.empty()) {
        // Forgetting the text makes the next run print its first report even if it has the same
        // text and a lower percentage.
        last_text_.clear();
        return;
    } else if (text != last_text_ || percent / 10u > last_percent_ / 10u) {
        // Integer division compares tenths: with the text unchanged after a line at 12%, 19%
        // prints nothing and 20% prints again.
        std::fprintf(stream_, "tangent-host: %3u%% %s\n", unsigned{percent}, Printable(text).c_str());
        last_text_ = text;
        last_percent_ = percent;
    }
    std::fflush(stream_);
}

void Console::Warning(const std::string& text) {
    EndLiveLine();
    std::fprintf(stream_, "tangent-host: warning: %s\n", Printable(text).c_str());
    std::fflush(stream_);
}

void Console::Error(const std::string& text) {
    EndLiveLine();
    std::fprintf(stream_, "tangent-host: error: %s\n", Printable(text).c_str());
    std::fflush(stream_);
}

void Console::EndLiveLine() {
    if (line_open_) {
        std::fputs(kClearLine, stream_);
        line_open_ = false;
    }
}

}  // namespace tangent_host
