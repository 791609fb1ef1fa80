// Shared pieces of the brisklane-pack subcommands.
#ifndef BRISKLANE_TOOLS_PACK_COMMANDS_H
#define BRISKLANE_TOOLS_PACK_COMMANDS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace packtool {

// A subcommand gets the words after its name and returns the exit code.
using Args = std::vector<std::string>;
using CommandFn = int (*)(const Args& args);

// Prints "brisklane-pack: message" on stderr; returns 1 for `return error(...)`.
int error(const std::string& message);
void warning(const std::string& message);

// Whole-file helpers; false with a message on failure.
bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& err);
bool writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size, std::string& err);

// A file found under a folder: its path and its relative path with "\" separators.
struct SourceFile {
    std::filesystem::path path;
    std::string name;
};
// Every regular file under dir (symbolic links followed), sorted by name.
bool collectFiles(const std::filesystem::path& dir, std::vector<SourceFile>& out, std::string& err);

// Maps an item name ("a\b.png") to a path below outDir, refusing names that
// would escape it or cannot be a file name (empty parts, ".", "..", "/").
bool itemPath(const std::filesystem::path& outDir, const std::string& name, std::filesystem::path& out,
              std::string& err);

// Printable form of an item name for messages.
std::string printable(const std::string& name);

// The commands.
int packCreate(const Args& args);
int packList(const Args& args);
int packExtract(const Args& args);
int packVerify(const Args& args);
int imagesCommand(const Args& args);

}  // namespace packtool

#endif
