// Why a file named on the command line cannot be opened, told before a
// library reads it, so that the message names the problem rather than the
// library's guess at it.
#ifndef TANGENT_HOST_FILE_CHECK_H
#define TANGENT_HOST_FILE_CHECK_H

#include <string>

namespace tangent_host {

// Empty when the file exists, is no folder and opens for reading; otherwise
// the problem, e.g. "no such file" or "is a directory, not <what>".
std::string ReadProblem(const std::string& path, const std::string& what);

}  // namespace tangent_host

#endif  // TANGENT_HOST_FILE_CHECK_H
