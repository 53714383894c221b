// Every file the tools write goes through here: it is whole or absent.
//
// An OutputFile writes into a temporary file in the target's folder, checks
// every write, and only Commit() (flushed, synced, closed, all checked)
// renames it over the target.  Until then the target is untouched, and a
// file that is dropped unfinished (a refusal, a failure, an exception, or
// SIGINT, SIGTERM or SIGHUP while it is open) leaves no temporary behind.
//
// A target that exists and is no regular file (/dev/null, /dev/full, a pipe)
// cannot be replaced by a rename: it is written in place, every write still
// checked.
//
// Standard output is checked the same way: FinishStandardOutput() flushes it
// and says whether every write to it succeeded.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_OUTPUT_FILE_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_OUTPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace tangent_host {

// The output cannot be written; the text says why, without the file name
// ("cannot be written: No space left on device").
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutputFile {
public:
    // Creates the temporary file; throws OutputError (a missing folder, one
    // that may not be written, a target that is a folder).
    explicit OutputFile(const std::string& target);
    // Removes the temporary file unless Commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends at the end.  Throws OutputError.
    void Write(const void* data, std::size_t size);
    // At any offset, for writers that seek back (TIFF's directories).  Throws
    // OutputError.
    void WriteAt(const void* data, std::size_t size, std::uint64_t offset);
    // What has been written there; fewer bytes at the end of the file.
    std::size_t ReadAt(void* data, std::size_t size, std::uint64_t offset);
    std::uint64_t size() const { return size_; }

    // A stream onto Write(), buffered; a failed write sets its badbit, and
    // Commit() reports it.
    std::ostream& stream();

    // Flushes the stream, syncs and closes the temporary file and renames it
    // over the target.  Throws OutputError, leaving the target as it was.
    void Commit();

    const std::string& target() const { return target_; }

private:
    class StreamBuffer;

    void Fail(const std::string& what, int error_number);
    void RemoveTemporary();

    std::string target_;
    std::string resolved_;    // what the rename replaces: a link's target
    std::string temporary_;   // empty when written in place
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string stream_error_;
    std::unique_ptr<StreamBuffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    int registered_slot_ = -1;
};

// Flushes std::cout and stdout and returns `exit_code` when every write to
// standard output since the program started succeeded; otherwise prints one
// line on stderr ("standard output cannot be written: No space left on
// device") and returns kOutputFailed.  The last thing a command does.
int FinishStandardOutput(int exit_code);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_OUTPUT_FILE_H
