// Data packs made in a test's temporary folder.
#ifndef BRISKLANE_TESTS_SUPPORT_PACKS_H
#define BRISKLANE_TESTS_SUPPORT_PACKS_H

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "media/PackFormat.h"

namespace testsupport {

// Writes a pack of these items as `name` in the folder; gives its path
// (empty when the items cannot make a pack).
std::string writePack(const TempDir& dir, const std::string& name, const std::vector<pack::Item>& items);
// Writes the pack and registers it with ResourceFile (after the ones already
// registered); gives its path. ResourceFile::releaseAll() forgets it.
std::string registerPack(const TempDir& dir, const std::string& name, const std::vector<pack::Item>& items);
// Items of texts as the game stores them: each with its terminating zero.
std::vector<pack::Item> textItems(const std::map<std::string, std::string>& texts);

}  // namespace testsupport

#endif
