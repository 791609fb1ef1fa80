/*
 * Finds the executable's folder by reading the /proc/self/exe link; any error, such as no /proc,
 * gives an empty string.
 */
#include "platform/ProgramDirectory.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string programDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace platform
