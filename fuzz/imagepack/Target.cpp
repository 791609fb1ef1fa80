/*
 * Parses the input as an image pack twice, once from the memory buffer and once through a
 * ByteArrayInputStream, and collects each delivered entry's name and bytes. It aborts if the two
 * reads disagree on delivered count, header status, entry count or any entry's contents. If the
 * writer accepts the entries read from memory, its output is read again and must give the same
 * entries in the same order, with a valid header and no early stop.
 */
#include "Target.h"

#include <cstdlib>
#include <vector>

#include "media/ImagePack.h"
#include "media/InputStream.h"

int fuzzImagePack(const std::uint8_t* data, std::size_t size) {
    std::vector<pack::Item> fromMemory, fromStream;
    // collect returns a callback bound to one vector. The callback aborts on an entry whose
    // declared length is zero or negative, or differs from the number of bytes delivered.
    auto collect = [](std::vector<pack::Item>& into) {
        return [&into](const imagepack::EntryInfo& info, std::vector<std::uint8_t>& bytes) {
            if (info.length <= 0 || std::size_t(info.length) != bytes.size()) std::abort();
            into.push_back(pack::Item{info.name, bytes});
        };
    };
    imagepack::Result r = imagepack::read(data, size, collect(fromMemory));
    auto* in = new ByteArrayInputStream(data, int(size));
    imagepack::Result s = imagepack::read(in, collect(fromStream));
    in->release();
    if (r.delivered != s.delivered || r.headerOk != s.headerOk || fromMemory.size() != fromStream.size()) std::abort();
    for (std::size_t i = 0; i < fromMemory.size(); ++i)
        if (fromMemory[i].name != fromStream[i].name || fromMemory[i].data != fromStream[i].data) std::abort();

    // What the writer accepts reads back the same.
    std::vector<std::uint8_t> out;
    std::string err;
    if (imagepack::write(fromMemory, out, err)) {
        std::vector<pack::Item> again;
        imagepack::Result t = imagepack::read(out.data(), out.size(), collect(again));
        if (!t.headerOk || t.stoppedEarly || again.size() != fromMemory.size()) std::abort();
        for (std::size_t i = 0; i < again.size(); ++i)
            if (again[i].name != fromMemory[i].name || again[i].data != fromMemory[i].data) std::abort();
    }
    return 0;
}
