/*
 * Runs each saved fuzz corpus directory through its matching fuzz target, with one test per
 * target.
 */
#include "CorpusReplay.h"
#include "levelfiles/Target.h"
#include "resourcelist/Target.h"
#include "settings/Target.h"

namespace {

using fuzzcorpus::replay;

TEST(FuzzCorpus, ResourceList) { replay("resourcelist", fuzzResourceList); }
TEST(FuzzCorpus, LevelFiles) { replay("levelfiles", fuzzLevelFiles); }
TEST(FuzzCorpus, Settings) { replay("settings", fuzzSettings); }

}  // namespace
