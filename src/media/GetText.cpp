// The game's named texts, read from the data pack.

#include <cstring>
#include <string>

#include "lang/String.h"
#include "platform/Cp1252.h"
#include "media/ResourceFile.h"

using lang::String;

String ResourceFile::packText(const String& key) {
    ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), key, true);
    if (!item) return String();
    const char* bytes = static_cast<const char*>(item->getData());
    // The stored terminator is not part of the text.
    std::size_t n = item->getSize() > 0 ? std::size_t(item->getSize()) - 1 : 0;
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(bytes[i]) & 0x80) {
            ascii = false;
            break;
        }
    }
    std::string text;
    if (ascii) {
        text.assign(bytes, n);
    } else {
        // UTF-8 up to the terminating zero, or to the end of the item when it has none.
        const void* zero = std::memchr(bytes, 0, std::size_t(item->getSize()));
        std::size_t len = zero ? std::size_t(static_cast<const char*>(zero) - bytes) : std::size_t(item->getSize());
        text = platform::utf8ToCp1252(std::string_view(bytes, len), '.');
    }
    item->release();
    return String(text.c_str());
}
