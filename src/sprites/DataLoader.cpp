/*
 * Reads a resource list and builds images, sounds, numbers, strings and named sprites from it. The
 * list is a text of sections <images>, <sounds>, <data>, <strings> and <sprites>, ended by <end>
 * or the end of the stream. run serves both passes: countResources walks the list quietly to count
 * steps, and load builds each resource and reports each step to the owner. Lists come from pack
 * items (names starting with "+") or loose files under baseDir, and are cached by name in
 * streamCache. A sprite of kind "Class:list" that is a FancyContainer gets its children from a
 * nested loader that shares the cache, the set of open lists and the deferred queue.
 */
#include "sprites/DataLoader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "lang/Class.h"
#include "lang/Exception.h"
#include "media/AudioClip.h"
#include "media/Image.h"
#include "media/ImagePack.h"
#include "media/InputStream.h"
#include "media/StreamTokenizer.h"
#include "platform/Window.h"
#include "settings/User.h"
#include "sprites/DialogSprite.h"
#include "sprites/Sprite.h"
#include "sprites/TextSpriteClasses.h"

using lang::String;

namespace {

// Truncates toward zero and keeps the low 32 bits, so colours written in hex
// above 0x7FFFFFFF come out as the same bits.
int toInt(double v) {
    // Example: 4294967295.0 stays the same under fmod, becomes 0xFFFFFFFF as uint32, and ends as
    // -1. -1.5 truncates to -1 and also ends as -1. NaN and infinities give 0.
    if (!std::isfinite(v)) return 0;
    const double t = std::fmod(std::trunc(v), 4294967296.0);
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(t)));
}

// Releases each non-null element, then the array itself.
void releaseAll(lang::ObjectArray* array) {
    if (!array) return;
    for (int i = 0; i < array->size(); ++i)
        if ((*array)[i]) (*array)[i]->release();
    array->release();
}

}  // namespace

// One token of a list: a word (quoted or not), a number, or the end.
struct DataLoader::Token {
    enum Type { END, WORD, NUMBER };
    Type type = END;
    String text;
    double value = 0.0;

    bool atEnd() const { return type == END; }
    bool isNumber() const { return type == NUMBER; }
    // "<" and ">" are made word characters in run, so "<images>" arrives as one word.
    bool isSection() const { return type == WORD && text.startsWith("<"); }
};

class DataLoader::Reader {
public:
    explicit Reader(StreamTokenizer* tok) : tok_(tok) {}

    // A number also carries a text form, so a number standing where a name is read still gives
    // text.
    Token next() {
        Token t;
        const int type = tok_->nextToken();
        if (type == StreamTokenizer::TT_EOF) return t;
        if (type == StreamTokenizer::TT_NUMBER) {
            t.type = Token::NUMBER;
            t.value = tok_->nval;
            t.text = String(tok_->nval);
        } else {
            t.type = Token::WORD;
            // Any other token takes the tokenizer's toString() text.
            t.text = type == StreamTokenizer::TT_WORD ? tok_->sval : tok_->toString();
        }
        return t;
    }
    void pushBack() { tok_->pushBack(); }

private:
    StreamTokenizer* tok_;
};

// A shared cache gets its own reference here, which the destructor's release balances.
DataLoader::DataLoader(const String& dir, LoaderOwner* o, User* s, lang::Hashtable* cache)
    : owner(o),
      settings(s),
      baseDir(dir),
      sounds(new lang::ObjectArray()),
      strings(new lang::StringArray()),
      streamCache(cache ? cache : new lang::Hashtable()),
      data(new lang::IntArray()),
      sprites(new lang::Vector(10)),
      spriteNames(new lang::Hashtable()),
      images(new lang::Hashtable()),
      active(std::make_shared<std::set<std::string>>()) {
    if (settings) settings->addRef();
    if (cache) cache->addRef();
    registerSpriteClasses();
    registerDialogClasses();
    registerTextSpriteClasses();
}

DataLoader::~DataLoader() {
    releaseAll(sounds);
    releaseAll(strings);
    data->release();
    sprites->release();
    spriteNames->release();
    images->release();
    streamCache->release();
    if (settings) settings->release();
}

// A message sink, when set, replaces the platform message box.
void DataLoader::message(const String& caption, const String& text) {
    if (messageSink) messageSink(caption, text);
    else platform::showMessageBox(caption.c_str(), text.c_str());
}

// Rejects empty names, leading slashes or backslashes, a drive letter like "C:", and any ".."
// component. Otherwise it joins base and name with a backslash: "data" and "a/b.png" give
// "data\a/b.png", while "x/../y" is refused.
bool DataLoader::looseFilePath(const String& base, const String& name, String& path) {
    path = String();
    const int n = name.length();
    if (n == 0) return false;
    const char* s = name.c_str();
    if (s[0] == '/' || s[0] == '\\') return false;
    if (n >= 2 && s[1] == ':') return false;
    int start = 0;
    // i == n counts as a separator, so the last component is checked too.
    for (int i = 0; i <= n; ++i) {
        if (i == n || s[i] == '/' || s[i] == '\\') {
            if (i - start == 2 && s[start] == '.' && s[start + 1] == '.') return false;
            start = i + 1;
        }
    }
    path = base;
    if (base.length() > 0 && !base.endsWith("\\")) path += '\\';
    path += name;
    return true;
}

Sprite* DataLoader::findSprite(const String& name) {
    lang::Object* o = spriteNames->get(name);
    return o && o->isInstanceOf("Sprite") ? static_cast<Sprite*>(o) : nullptr;
}

Image* DataLoader::findImage(const String& name) {
    lang::Object* o = images->get(name);
    return o && o->isInstanceOf("Image") ? static_cast<Image*>(o) : nullptr;
}

InputStream* DataLoader::openStream(const String& listName) { return openList(listName, true); }

// A cached stream is rewound and gets one more reference, which the caller owns. report false
// keeps the open quiet.
InputStream* DataLoader::openList(const String& listName, bool report) {
    auto tell = [&](const String& text) {
        if (report) message(String("Error"), text);
    };
    {
        lang::Synchronized guard(streamCache, true);
        lang::Object* o = streamCache->get(listName);
        if (o && o->isInstanceOf("InputStream")) {
            auto* in = static_cast<InputStream*>(o);
            in->reset();
            in->addRef();
            return in;
        }
    }
    InputStream* in = nullptr;
    // A name starting with "+" is a pack item, and size 0 marks it as missing.
    if (listName.startsWith("+")) {
        auto* item = new ByteArrayInputStream(listName);
        if (item->getSize() == 0) {
            // Missing, damaged or empty: nothing to build the screen from.
            item->release();
            tell(String("The data pack item \"") + listName.substring(1) +
                 "\" is missing or damaged. Please install the game again.");
            return nullptr;
        }
        in = item;
    } else {
        String path;
        if (!looseFilePath(baseDir, listName, path)) {
            tell(String("Error Opening ") + listName);
            return nullptr;
        }
        try {
            in = new FileInputStream(path);
        } catch (lang::Exception* e) {
            tell(e->getMessage());
            e->release();
            return nullptr;
        }
    }
    // Newly opened streams are cached under the list name, so a later open reuses them after
    // reset().
    streamCache->put(listName, in);
    return in;
}

// Example: "+hero|+hero_m" resolves both parts. A mask that does not resolve is dropped, and a
// colour part that does not resolve gives an Image("").
Image* DataLoader::loadNamed(const String& name) {
    // Each part of "colour|mask" is a pack item or a loose file of our own.
    const int bar = name.indexOf('|');
    const String colour = bar >= 0 ? name.substring(0, bar) : name;
    const String mask = bar >= 0 ? name.substring(bar + 1) : String();
    auto resolve = [this](const String& part, String& out) {
        if (part.startsWith("+")) {
            out = part;
            return true;
        }
        return looseFilePath(baseDir, part, out);
    };
    String full;
    if (!resolve(colour, full)) return new Image("");
    String maskPath;
    if (bar >= 0 && resolve(mask, maskPath)) {
        full += '|';
        full += maskPath;
    }
    // With a deferred queue, the picture may be deferred and queued for later decoding.
    if (!deferredInto) return new Image(full);
    Image* image = Image::deferred(full);
    if (image->isDeferred()) deferredInto->addElement(image);
    return image;
}

Image* DataLoader::loadImage(const String& name) {
    // "@name" takes the settings value for name, defaulting to "+name". If that picture has no
    // pixels, the pack item "+name" is loaded instead.
    if (name.startsWith("@")) {
        const String base = name.substring(1);
        const String fallback = String("+") + base;
        const String chosen = settings ? settings->getString(base, fallback) : fallback;
        Image* img = loadNamed(chosen);
        if (img->hasPixels()) return img;
        img->release();
        return loadNamed(fallback);
    }
    return loadNamed(name);
}

void DataLoader::warn(const String& listName, const String& what) {
    std::fprintf(stderr, "brisklane: %s: %s\n", listName.c_str(), what.c_str());
}

void DataLoader::addImage(const String& imageName, const String& fileName) {
    Image* img = loadImage(fileName);
    // A deferred picture has a sound header; a body that fails to decode is told then.
    if (!img->isDeferred() && !img->hasPixels())
        warn(listName_, String("the picture \"") + fileName + "\" is missing or damaged");
    images->put(imageName, img);
    img->release();
}

// Each entry of a ".bin" pack is decoded and stored under its own name. Failures are dropped
// silently, and the stream is closed either way.
void DataLoader::loadImagePack(const String& fileName) {
    String path;
    if (!looseFilePath(baseDir, fileName, path)) return;
    InputStream* in = nullptr;
    try {
        in = new FileInputStream(path);
        imagepack::read(in, [this](const imagepack::EntryInfo& info, std::vector<std::uint8_t>& bytes) {
            Image* img = new Image(bytes.data(), static_cast<int>(bytes.size()));
            images->put(String(info.name.c_str()), img);
            img->release();
        });
    } catch (lang::Exception* e) {
        e->release();
    }
    if (in) {
        in->close();
        in->release();
    }
}

// .s3m, .mod and .xm are played as music whatever the prefix. A name that does not resolve gives
// an empty AudioClip.
AudioClip* DataLoader::loadSound(const String& token, bool streamed) {
    int kind = streamed ? AudioClip::KIND_STREAM : AudioClip::KIND_SAMPLE;
    if (token.endsWith(".s3m") || token.endsWith(".mod") || token.endsWith(".xm")) kind = AudioClip::KIND_MUSIC;
    String name = token;
    if (!token.startsWith("+") && !looseFilePath(baseDir, token, name)) return new AudioClip();
    return kind == AudioClip::KIND_SAMPLE ? sample(name) : new AudioClip(name, kind);
}

AudioClip* DataLoader::sample(const String& name) {
    if (!deferredInto) return new AudioClip(name, AudioClip::KIND_SAMPLE);
    AudioClip* clip = AudioClip::later(name, AudioClip::KIND_SAMPLE);
    deferredInto->addElement(clip);
    return clip;
}

// The nested loader shares the directory, owner, settings, cache, message sink, deferred queue and
// open-list set; depth + 1 bounds the nesting.
DataLoader* DataLoader::makeNested() {
    auto* nested = new DataLoader(baseDir, owner, settings, streamCache);
    nested->messageSink = messageSink;
    nested->depth = depth + 1;
    nested->deferredInto = deferredInto;
    nested->active = active;
    return nested;
}

// "Class:list": the class before the colon is made and its init run. Objects that are not sprites
// give null. A FancyContainer gets the sprites of the named list as children, then resourcesLoaded
// with the nested loader.
Sprite* DataLoader::createSprite(const String& kind, lang::IntArray* numbers, ImageArray* imgs, DataLoader*) {
    const int colon = kind.indexOf(':');
    const String className = colon >= 0 ? kind.substring(0, colon) : kind;
    const String nestedList = colon >= 0 ? kind.substring(colon + 1) : String();
    lang::Class* c = lang::Class::forName(className);
    if (!c) return nullptr;
    lang::Object* o = c->newInstance();
    if (!o) return nullptr;
    if (!o->isInstanceOf("Sprite")) {
        o->release();
        return nullptr;
    }
    auto* s = static_cast<Sprite*>(o);
    s->init(imgs, numbers);
    if (nestedList.length() > 0 && s->isInstanceOf("FancyContainer")) {
        auto* container = static_cast<FancyContainer*>(s);
        DataLoader* nested = makeNested();
        if (nested->load(nestedList)) {
            lang::Vector* list = nested->getSprites();
            lang::Synchronized guard(list, true);
            for (int i = 0; i < list->size(); ++i)
                if (Sprite* child = list->getAs<Sprite>(i)) container->addChild(child);
            container->resourcesLoaded(nested);
        }
        nested->release();
    }
    return s;
}

// Counting mirror of createSprite: a throwaway instance tells whether the kind is a container,
// then a nested loader counts the named list.
int DataLoader::countNested(const String& kind) {
    const int colon = kind.indexOf(':');
    if (colon < 0 || colon + 1 >= kind.length()) return 0;
    lang::Class* c = lang::Class::forName(kind.substring(0, colon));
    if (!c) return 0;
    lang::Object* o = c->newInstance();
    if (!o) return 0;
    const bool container = o->isInstanceOf("FancyContainer");
    o->release();
    if (!container) return 0;
    DataLoader* nested = makeNested();
    const int n = nested->countResources(kind.substring(colon + 1));
    nested->release();
    return n;
}

// count always grows; the owner is told only in the loading pass.
void DataLoader::step(bool counting, int& count) {
    ++count;
    if (counting) return;
    ++stepsCounted;
    if (owner) owner->addLoadedStep();
}

void DataLoader::replaceSounds(lang::ObjectArray* fresh) {
    releaseAll(sounds);
    sounds = fresh;
}

void DataLoader::replaceStrings(lang::StringArray* fresh) {
    releaseAll(strings);
    strings = fresh;
}

int DataLoader::countResources(const String& listName) {
    int count = 0;
    run(listName, true, count);
    return count;
}

bool DataLoader::load(const String& listName) {
    int count = 0;
    return run(listName, false, count);
}

// The loading pass starts with empty sprites, names and images; sounds, strings and data are
// replaced only by their own sections.
bool DataLoader::run(const String& listName, bool counting, int& count) {
    if (!counting) {
        sprites->release();
        sprites = new lang::Vector(10);
        spriteNames->release();
        spriteNames = new lang::Hashtable();
        images->clear();
        stepsCounted = 0;
        listName_ = listName;
    }
    // A list that names itself, directly or further down, is not read again.
    const std::string key(listName.c_str());
    // The open-list set is shared with nested loaders, and depth above MAX_NESTING also stops the
    // recursion.
    if (depth > MAX_NESTING || active->count(key)) return false;
    // The counting pass comes first and keeps quiet: the loading pass tells.
    InputStream* in = openList(listName, !counting);
    if (!in) return false;
    // The key is added only once the open succeeds and is removed at the end, so load can read a
    // list that countResources just read.
    active->insert(key);

    auto* tok = new StreamTokenizer(in);
    tok->eolIsSignificant(false);
    tok->commentChar(';');
    tok->quoteChar('"');
    tok->parseNumbers();
    tok->wordChars('<', '<');
    tok->wordChars('>', '>');
    Reader reader(tok);
    bool ok = true;
    bool anySection = false;

    try {
        Token t = reader.next();
        while (!t.atEnd()) {
            // Tokens outside any section are skipped.
            if (!t.isSection()) {
                t = reader.next();
                continue;
            }
            const String section = t.text;
            anySection = true;
            if (section.equalsIgnoreCase("<end>")) break;

            if (section.equalsIgnoreCase("<images>")) {
                for (;;) {
                    t = reader.next();
                    if (t.atEnd() || t.isSection()) break;
                    // A ".bin" entry is a pack and counts one step; anything else is an image name
                    // followed by its file name.
                    if (t.text.endsWith(".bin")) {
                        if (!counting) loadImagePack(t.text);
                        step(counting, count);
                        continue;
                    }
                    const String imageName = t.text;
                    t = reader.next();
                    if (t.atEnd()) break;
                    step(counting, count);
                    if (!counting) addImage(imageName, t.text);
                }
            } else if (section.equalsIgnoreCase("<sounds>")) {
                std::vector<AudioClip*> clips;
                for (;;) {
                    t = reader.next();
                    if (t.atEnd() || t.isSection()) break;
                    // Tokens of two characters or fewer are skipped.
                    if (t.text.length() <= 2) continue;
                    if (!counting) {
                        const bool streamed = t.text.startsWith("*");
                        clips.push_back(loadSound(streamed ? t.text.substring(1) : t.text, streamed));
                    }
                    step(counting, count);
                }
                if (!counting) {
                    auto* fresh = new lang::ObjectArray();
                    fresh->setSize(static_cast<int>(clips.size()));
                    for (std::size_t i = 0; i < clips.size(); ++i) (*fresh)[static_cast<int>(i)] = clips[i];
                    // Each <sounds> section replaces the whole sound array.
                    replaceSounds(fresh);
                }
            } else if (section.equalsIgnoreCase("<data>")) {
                std::vector<int> numbers;
                bool full = false;
                for (;;) {
                    t = reader.next();
                    // The first non-number ends the section and stays in t, so the outer loop sees
                    // it as the next section or skips it. The counting pass counts no steps here.
                    if (!t.isNumber()) break;
                    numbers.push_back(toInt(t.value));
                    // MAX_DATA is the cap on numbers read.
                    if (static_cast<int>(numbers.size()) == MAX_DATA) {
                        full = true;
                        break;
                    }
                }
                if (!counting) {
                    auto* fresh = new lang::IntArray(static_cast<int>(numbers.size()));
                    for (std::size_t i = 0; i < numbers.size(); ++i) (*fresh)[static_cast<int>(i)] = numbers[i];
                    data->release();
                    data = fresh;
                }
                if (full) break;  // the 500th number ends the whole list
            } else if (section.equalsIgnoreCase("<strings>")) {
                // Every token up to the next section becomes a string, numbers included in their
                // text form.
                std::vector<String> words;
                for (;;) {
                    t = reader.next();
                    if (t.atEnd() || t.isSection()) break;
                    words.push_back(t.text);
                }
                if (!counting) {
                    auto* fresh = new lang::StringArray();
                    fresh->setSize(static_cast<int>(words.size()));
                    for (std::size_t i = 0; i < words.size(); ++i) (*fresh)[static_cast<int>(i)] = new String(words[i]);
                    replaceStrings(fresh);
                }
            } else if (section.equalsIgnoreCase("<sprites>")) {
                // Each entry is a name, a kind, image names up to the first number, then numbers.
                // Example: "hero AnimateSprite hero 10 20 4 1" gives one image slot and the
                // numbers 10, 20, 4, 1.
                t = reader.next();
                while (!t.atEnd() && !t.isSection()) {
                    const String name = t.text;
                    t = reader.next();
                    if (t.atEnd()) break;
                    const String kind = t.text;

                    std::vector<Image*> slots;
                    for (;;) {
                        t = reader.next();
                        if (t.atEnd()) break;
                        if (t.isNumber()) {
                            // The first number is pushed back so the parameter loop reads it.
                            reader.pushBack();
                            break;
                        }
                        if (counting) continue;
                        // An empty quoted name gives a null slot.
                        if (t.text.length() == 0) {
                            slots.push_back(nullptr);
                            continue;
                        }
                        // An image name not in any <images> section is loaded on demand from the
                        // pack item "+name".
                        Image* img = findImage(t.text);
                        if (!img) {
                            addImage(t.text, String("+") + t.text);
                            img = findImage(t.text);
                        }
                        // Each slot holds its own reference, which releaseAll(imageArray) drops
                        // after the sprite is made.
                        if (img) img->addRef();
                        slots.push_back(img);
                    }
                    std::vector<int> params;
                    for (;;) {
                        t = reader.next();
                        // The next non-number, i.e. the next sprite's name or a section, stays in
                        // t for the entry loop.
                        if (!t.isNumber()) break;
                        params.push_back(toInt(t.value));
                    }

                    // Counting gives one step per sprite plus the steps of its nested list.
                    if (counting) {
                        step(counting, count);
                        count += countNested(kind);
                        continue;
                    }
                    auto* imageArray = new ImageArray();
                    imageArray->setSize(static_cast<int>(slots.size()));
                    for (std::size_t i = 0; i < slots.size(); ++i) (*imageArray)[static_cast<int>(i)] = slots[i];
                    auto* numbers = new lang::IntArray(static_cast<int>(params.size()));
                    for (std::size_t i = 0; i < params.size(); ++i) (*numbers)[static_cast<int>(i)] = params[i];

                    // The owner may build the sprite first; otherwise the class is made by name.
                    Sprite* s = owner ? owner->createSprite(kind, numbers, imageArray, this) : nullptr;
                    if (!s) s = createSprite(kind, numbers, imageArray, this);
                    releaseAll(imageArray);
                    numbers->release();
                    // A sprite that could not be made takes no step.
                    if (!s) {  // unknown class: dropped
                        warn(listName, String("the sprite \"") + name + "\" has the unknown kind \"" + kind + "\"");
                        continue;
                    }

                    step(counting, count);
                    sprites->addElement(s);
                    if (name.length() > 0) {
                        s->setName(name);
                        // A duplicate name is reported, and the later sprite takes the name.
                        if (spriteNames->containsKey(name)) message(String("Duplicate name in ") + listName, name);
                        spriteNames->put(name, s);
                    }
                    s->release();
                }
            } else {
                // For an unknown section, the outer loop skips its tokens until the next section.
                t = reader.next();
            }
        }
    } catch (lang::Exception* e) {
        message(String("Error"), e->getMessage());
        e->release();
        ok = false;
    }
    // A stream that read cleanly but held no section at all fails too.
    if (ok && !anySection) {
        // Not a list at all (damaged, or some other file): nothing would show.
        if (!counting)
            message(String("Error"),
                    String("The resource list \"") + listName +
                        "\" cannot be read: it holds no section. Please install the game again.");
        ok = false;
    }

    active->erase(key);
    tok->release();
    in->release();
    return ok;
}
