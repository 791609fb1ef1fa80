/*
 * Registers one test per fuzz target, each handing replay() a corpus name and the target function
 * that its stored inputs are fed through.
 */
#include "CorpusReplay.h"
#include "imagepack/Target.h"
#include "pack/Target.h"
#include "tokenizer/Target.h"

namespace {

using fuzzcorpus::replay;

TEST(FuzzCorpus, Pack) { replay("pack", fuzzPackDirectory); }
TEST(FuzzCorpus, ImagePack) { replay("imagepack", fuzzImagePack); }
TEST(FuzzCorpus, Tokenizer) { replay("tokenizer", fuzzTokenizer); }

}  // namespace
