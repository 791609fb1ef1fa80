#include "media/ImageSource.h"

#include "lang/Exception.h"
#include "lang/Object.h"
#include "media/InputStream.h"

namespace {

// Reads everything into a buffer that starts at 8192 bytes and doubles
// whenever it is full.
void readAll(InputStream* in, std::vector<std::uint8_t>& bytes) {
    bytes.assign(8192, 0);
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
        if (name[0] == '+') in.reset(new ByteArrayInputStream(lang::String(name)));
        else in.reset(new FileInputStream(name));
        readAll(in.get(), bytes);
        in->close();
        return true;
    } catch (lang::Exception* e) {
        e->release();
        bytes.clear();
        return false;
    }
}
