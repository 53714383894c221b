// What the tool says on stderr while it works: progress as one live line on
// a terminal (plain lines otherwise), warnings and errors.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_CONSOLE_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_CONSOLE_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace tangent_host {

// The tool's one line for an error, "tangent-host: error: TEXT", printed on
// stderr where no console is at hand (the command line, the module, the
// input file as a whole); Console::Error prints the same.
void PrintError(const std::string& text);

class Console {
public:
    // live: rewrite one line for progress instead of printing a line each.
    Console(std::FILE* stream, bool live) : stream_(stream), live_(live) {}

    // A console on stderr, live when stderr is a terminal.
    static Console OnStderr();

    // The empty text closes the progress of a run: the live line is cleared,
    // and plain output prints nothing for it.  Plain output (a file, a pipe)
    // gets a line for a new text and for each further tenth of the way, so
    // a long run shows how far it is without burying the warnings.
    void Progress(const std::string& text, std::uint8_t percent);
    void Warning(const std::string& text);
    void Error(const std::string& text);

    // Whether progress rewrites one line (a terminal) or prints lines.
    bool live() const { return live_; }

private:
    void EndLiveLine();

    std::FILE* stream_;
    bool live_;
    bool line_open_ = false;
    std::string last_text_;           // of plain progress: the last line printed
    unsigned last_percent_ = 0;
};

// The text with its control characters written as escapes (\n, \t, \r,
// \xHH), so that a name from a file cannot split or rewrite a line of the
// console.
std::string Printable(const std::string& text);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_CONSOLE_H
