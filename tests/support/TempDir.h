// A temporary folder, and whole files read and written.
#ifndef BRISKLANE_TESTS_SUPPORT_TEMPDIR_H
#define BRISKLANE_TESTS_SUPPORT_TEMPDIR_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A new empty folder under the system's temporary folder, named after
// `prefix` (mkdtemp). It goes with everything in it when this does, parts a
// test made read-only included.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "brisklane");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const;
    // Writes `name` inside the folder; gives its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
// Replaces the file with these bytes; false when it cannot be written.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
bool writeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace testsupport

#endif
