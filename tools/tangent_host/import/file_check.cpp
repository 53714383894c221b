/*
 * Finds the first reason a path cannot be read, from its file status and then a trial opening.
 */
#include "tools/tangent_host/import/file_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tangent_host {

std::string ReadProblem(const std::string& path, const std::string& what) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Tested before the error code, which may be set for a missing path too and would give the
    // vaguer message.
    if (status.type() == std::filesystem::file_type::not_found) {
        return "no such file";
    }
    if (error) {
        return "cannot be read: " + error.message();
    }
    if (std::filesystem::is_directory(status)) {
        return "is a directory, not " + what;
    }
    if (!std::ifstream(path, std::ios::binary)) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    return {};
}

}  // namespace tangent_host
