// Sprite lists of the registered pack loaded by the game's own loader.
#ifndef BRISKLANE_TESTS_SUPPORT_SPRITELISTS_H
#define BRISKLANE_TESTS_SUPPORT_SPRITELISTS_H

#include <string>
#include <vector>

#include "TempDir.h"
#include "sprites/DataLoader.h"

namespace testsupport {

// The bytes of a registered pack's item as text; empty when there is none.
std::string packItemText(const char* name);

// A sprite list of the lines of `list` whose first word is one of `names`,
// in their order. The names that have no line go to `missing`.
std::string spriteListOf(const std::string& list, const std::vector<std::string>& names,
                         std::vector<std::string>* missing = nullptr);

// A DataLoader over `dir` (owner may be null) that has loaded `list`, written
// there as "list.txt"; each of its messages is added to `messages` as
// "caption: text". Null when the list does not load.
DataLoader* loadList(const TempDir& dir, const std::string& list, LoaderOwner* owner,
                     std::vector<std::string>* messages);

}  // namespace testsupport

#endif
