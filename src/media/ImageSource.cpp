#include "media/ImageSource.h"

#include "lang/Exception.h"
#include "lang/Object.h"
#include "media/InputStream.h"

namespace {

// Reads everything into a buffer of the expected size (one byte more, so
// that the end shows without growing it) or, when the size is not known,
// one that starts at 8192 bytes and doubles whenever it is full.
void readAll(InputStream* in, std::vector<std::uint8_t>& bytes, std::size_t expected) {
    bytes.assign(expected > 0 ? expected + 1 : 8192, 0);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > (std::size_t(1) << 29)) break;  // larger than any picture we decode
            bytes.resize(bytes.size() * 2);
        }
        const int room = int(bytes.size() - used);
        const int got = in->read(bytes.data(), int(used), room);
        if (got <= 0) break;
        used += std::size_t(got);
    }
    bytes.resize(used);
}

}  // namespace

bool readImageSource(const char* name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!name || !*name) return false;
    try {
        lang::ScopedRef<InputStream> in;
        std::size_t expected = 0;
        if (name[0] == '+') {
            auto* item = new ByteArrayInputStream(lang::String(name));
            expected = std::size_t(item->getSize());
            in.reset(item);
        } else {
            in.reset(new FileInputStream(name));
        }
        readAll(in.get(), bytes, expected);
        in->close();
        return true;
    } catch (lang::Exception* e) {
        e->release();
        bytes.clear();
        return false;
    }
}
