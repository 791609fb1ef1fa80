// brisklane-pack: maintenance tool for the game's data pack and image packs.
//
// Adding a command: implement `int myCommand(const packtool::Args&)` in its own
// file here, declare it below and add one line to kCommands.

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "Commands.h"

using namespace packtool;

namespace packtool {
// These two entry points are declared here, next to their kCommands rows, and defined in the files
// named beside them.
int decodeCommand(const Args& args);  // DecodeCommand.cpp
int soundCommand(const Args& args);  // SoundCommand.cpp
}  // namespace packtool

namespace {

// One row of the command table: the word matched against the first argument, the usage line and
// summary that help prints, and the function run with the remaining arguments.
struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    CommandFn run;
};

// Rows print in this order in help. main runs the first row whose name equals the first argument
// exactly.
const Command kCommands[] = {
    {"create", "create PACK DIR", "make the data pack PACK from every file under DIR", packCreate},
    {"list", "list PACK", "print name, offset and size of every item, one per line", packList},
    {"extract", "extract PACK OUTDIR [ITEM...]", "write the items (all, or those named) as files under OUTDIR",
     packExtract},
    {"verify", "verify PACK", "check every item against the pack's integrity manifest", packVerify},
    {"images", "images create|list|extract ...", "the same three commands for image packs (\"images --help\")",
     imagesCommand},
    {"decode", "decode IMAGE OUT.png",
     "decode a GIF, PNG, JPEG or COLOUR|MASK picture as the game does; write it as RGBA PNG", decodeCommand},
    {"sound", "sound FILE OUT.wav [--seconds N]",
     "play a WAV, Ogg Vorbis or .mod/.s3m/.xm file through the game's mixer into a 16-bit stereo WAV", soundCommand},
};

// Printed after the generated command list. Only printHelp uses it.
const char kHelpTail[] =
    "\n"
    "Data pack items are named by their path below DIR with \"\\\" as the\n"
    "separator, e.g. DIR/boards/life.dat becomes the item \"boards\\life.dat\".\n"
    "\n"
    "Texts: a file DIR/texts/KEY.txt becomes the text item KEY (the name the game\n"
    "looks texts up by). The file holds UTF-8 text; one trailing line break is\n"
    "dropped and a zero byte is appended, as the game expects. Every file under\n"
    "DIR/texts/ must be such a KEY.txt file.\n"
    "\n"
    "extract writes items byte for byte; text items keep their terminating zero,\n"
    "so packing an extracted folder again gives the same items.\n"
    "\n"
    "create adds the item \"integrity.crc32\": the size and CRC-32 of every other\n"
    "item. The game checks each item against it when first reading it and\n"
    "reports a damaged one by name; packs without it load unchecked.\n"
    "\n"
    "Exit status: 0 on success, 1 on any error (messages go to standard error).\n";

// Help is built from kCommands, so a new row shows up in it with no further edits.
void printHelp(std::ostream& out) {
    out << "usage: brisklane-pack COMMAND ARGS...\n\ncommands:\n";
    for (const Command& c : kCommands) {
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    }
    out << "  --help\n      show this help\n" << kHelpTail;
}

}  // namespace

int main(int argc, char** argv) {
    // With no command, help goes to standard error and the run fails. An explicit --help, -h or
    // help prints to standard output and succeeds.
    if (argc < 2) {
        printHelp(std::cerr);
        return 1;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return 0;
    }
    // The command sees only the words after its own name.
    Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        if (name == c.name) {
            // The command's return value becomes the exit status. A std::exception is reported
            // with its message, and any other thrown type, including a thrown pointer, is reported
            // as an unexpected failure; both give status 1.
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                return error(e.what());
            } catch (...) {
                return error("unexpected failure");
            }
        }
    }
    // Reached only when no row matched the first argument.
    return error("unknown command \"" + name + "\" (try --help)");
}
