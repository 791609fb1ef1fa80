// Reads a resource list: the images, sounds, numbers, strings and sprites a
// canvas shows and plays. Two passes: countResources() tells how many steps
// load() will count, load() makes everything and counts one step per image,
// image pack, sound and sprite through its owner.
//
//   DataLoader* loader = new DataLoader(programDir, &canvas, user);
//   total = loader->countResources("+datfile");
//   if (loader->load("+datfile")) {
//       take loader->getSprites(), getSpriteNames(), getSounds(), getData(), getStrings();
//       canvas.resourcesLoaded(loader);
//   }
//   loader->release();
//
// Names: "+item" is a data pack item; anything else is a loose file inside
// the base directory ("dir\name"). A loose name that is absolute or climbs
// out with ".." is refused and treated as missing. "@name" images can be
// replaced by the settings value "name"; "colour|mask" joins an image and its
// mask. Tokens ending in ".bin" in <images> are image packs.
//
// Sprites are made by the owner's createSprite, else by class name
// (lang::Class); an unknown class drops the entry. A kind "Class:list" gives
// a container whose children come from the nested list, read by a nested
// loader that shares this loader's stream cache, owner, settings and
// message sink.
//
// Errors: a list that cannot be opened (a loose file, or a pack item that is
// missing, damaged or empty), one that holds no section, or an exception while
// reading shows a message captioned "Error" naming it, and load() fails; the
// counting pass stays quiet. A repeated sprite name shows its name captioned
// "Duplicate name in " + list. Messages go to the message sink (default: the
// platform message box). A picture that cannot be loaded or a sprite of an
// unknown kind is left out with a line on stderr naming it.
#ifndef BRISKLANE_SPRITES_DATALOADER_H
#define BRISKLANE_SPRITES_DATALOADER_H

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "lang/Hashtable.h"
#include "lang/IntArray.h"
#include "lang/ObjectArray.h"
#include "lang/StringArray.h"
#include "lang/Vector.h"
#include "sprites/ImageArray.h"

class AudioClip;
class DataLoader;
class Image;
class InputStream;
class Sprite;
class StreamTokenizer;
class User;

// The canvas a loader works for.
class LoaderOwner {
public:
    // One step of the loading pass is done (loader thread).
    virtual void addLoadedStep() = 0;
    // A sprite for kinds the canvas makes itself (count 1, owned by the
    // caller), or null to let the loader make it by class name.
    virtual Sprite* createSprite(const lang::String& kind, lang::IntArray* numbers, ImageArray* images,
                                 DataLoader* loader) {
        (void)kind;
        (void)numbers;
        (void)images;
        (void)loader;
        return nullptr;
    }

protected:
    LoaderOwner() = default;
    LoaderOwner(const LoaderOwner&) = default;
    LoaderOwner& operator=(const LoaderOwner&) = default;
    ~LoaderOwner() = default;
};

class DataLoader : public lang::Object {
    LANG_CLASS(DataLoader, lang::Object)

    // Receives (caption, text) of every message the loader shows.
    using MessageSink = std::function<void(const lang::String& caption, const lang::String& text)>;

    // Most numbers a <data> section holds; the 500th ends the whole list.
    static constexpr int MAX_DATA = 500;
    // How deep nested lists may go.
    static constexpr int MAX_NESTING = 16;

    // owner (borrowed, may be null) must outlive the loader; settings (may be
    // null) gets a reference. streamCache: a parent loader's cache to share
    // (a new one when null).
    DataLoader(const lang::String& baseDir, LoaderOwner* owner, User* settings, lang::Hashtable* streamCache = nullptr);
    ~DataLoader() override;
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Steps load() will count for the list, nested lists included.
    int countResources(const lang::String& listName);
    // Reads the list and fills the tables; false when the list cannot be
    // opened or reading failed.
    bool load(const lang::String& listName);

    // A cached stream reset to its start, else a newly opened one put into
    // the cache; a new reference for the caller, or null (with a message for
    // a loose list that cannot be opened).
    InputStream* openStream(const lang::String& listName);
    // Never null (count 1, owned by the caller); without pixels when it
    // could not be loaded.
    Image* loadImage(const lang::String& name);
    // loadImage(fileName) entered in the images table under imageName.
    void addImage(const lang::String& imageName, const lang::String& fileName);
    // Every picture of a loose image pack into the images table.
    void loadImagePack(const lang::String& fileName);
    // Music for ".s3m", ".mod", ".xm", else a stream or a sample (count 1).
    AudioClip* loadSound(const lang::String& token, bool streamed);
    // The default factory: the class named before ":" by lang::Class, set up
    // with init(images, numbers); a container gets the nested list after ":"
    // as its children. Null for an unknown class (count 1 otherwise).
    Sprite* createSprite(const lang::String& kind, lang::IntArray* numbers, ImageArray* images, DataLoader* loader);

    // --- results (borrowed; take a reference to keep them) ---
    lang::Vector* getSprites() const { return sprites; }
    lang::Hashtable* getSpriteNames() const { return spriteNames; }
    // The named sprite (borrowed) or null.
    Sprite* findSprite(const lang::String& name);
    // AudioClips of the last <sounds> section, in order (the array holds a
    // reference to each).
    lang::ObjectArray* getSounds() const { return sounds; }
    lang::StringArray* getStrings() const { return strings; }
    lang::IntArray* getData() const { return data; }
    lang::Hashtable* getImages() const { return images; }
    // The image of this list's tables (borrowed), or null.
    Image* findImage(const lang::String& name);
    lang::Hashtable* getStreamCache() const { return streamCache; }
    const lang::String& getBaseDir() const { return baseDir; }
    LoaderOwner* getOwner() const { return owner; }
    User* getSettings() const { return settings; }

    void setMessageSink(MessageSink sink) { messageSink = std::move(sink); }
    // From now on PNG pictures (here and in nested lists) decode on first use
    // (Image::deferred) and samples load when first played (AudioClip::later);
    // each is also added to `into` (borrowed; it must outlive the loading) so
    // that someone can finish them ahead of use.
    void deferDecoding(lang::Vector* into) { deferredInto = into; }
    // A sample from the pack or a file: loaded now, or later as above.
    AudioClip* sample(const lang::String& name);
    // Steps this loader (not its nested loaders) counted in its last load.
    int getStepsCounted() const { return stepsCounted; }

    // The path of a loose file inside base ("base\name"), or false when the
    // name is absolute or climbs out with "..". The "\" is left out when
    // base is empty or already ends with one.
    static bool looseFilePath(const lang::String& base, const lang::String& name, lang::String& path);

private:
    struct Token;
    class Reader;
    // One pass over the list: counting (true) or loading.
    bool run(const lang::String& listName, bool counting, int& count);
    // openStream, with its message only when report is set.
    InputStream* openList(const lang::String& listName, bool report);
    void message(const lang::String& caption, const lang::String& text);
    // A piece left out where play can go on: one line on stderr naming it.
    static void warn(const lang::String& listName, const lang::String& what);
    void step(bool counting, int& count);
    void replaceSounds(lang::ObjectArray* fresh);
    void replaceStrings(lang::StringArray* fresh);
    // Loads one name: a pack item for "+", else a loose file.
    Image* loadNamed(const lang::String& name);
    // Count of the nested list of kind, or 0 when the kind names none or its
    // class is not a container.
    int countNested(const lang::String& kind);
    DataLoader* makeNested();

    LoaderOwner* owner;
    User* settings;
    lang::String baseDir;
    lang::ObjectArray* sounds;
    lang::StringArray* strings;
    lang::Hashtable* streamCache;
    lang::IntArray* data;
    lang::Vector* sprites;
    lang::Hashtable* spriteNames;
    lang::Hashtable* images;

    MessageSink messageSink;
    int stepsCounted = 0;
    int depth = 0;
    lang::Vector* deferredInto = nullptr;
    lang::String listName_;  // the list being loaded, for warnings
    // Lists being read by this loader and its parents (shared along the chain).
    std::shared_ptr<std::set<std::string>> active;
};

#endif
