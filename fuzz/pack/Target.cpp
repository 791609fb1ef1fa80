/*
 * Writes the input into an anonymous memfd so that ResourceFileHeader, which opens a path, can
 * read it through /proc/self/fd. The same bytes are also parsed directly with pack::readDirectory.
 * The header may not report more items than the directory lists, and at most 64 listed names are
 * then fetched uncached and cached. Each item must have a size between zero and the input length,
 * and data when its size is positive.
 */
#include "Target.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "media/PackFormat.h"
#include "media/ResourceFile.h"

int fuzzPackDirectory(const std::uint8_t* data, std::size_t size) {
    // The header reads a file: hand it the bytes as an anonymous in-memory file.
    int fd = memfd_create("pack", 0);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        // A failed or zero-length write stops the copy, so the header sees a shortened file.
        if (w <= 0) break;
        done += std::size_t(w);
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    ResourceFileHeader* header = nullptr;
    try {
        header = new ResourceFileHeader(lang::String(path.c_str()));
    } catch (lang::Exception* e) {
        e->release();
        close(fd);
        return 0;
    }
    pack::Directory dir = pack::readDirectory(data, size);
    if (header->getItemCount() > int(dir.entries.size())) std::abort();
    int checked = 0;
    for (const pack::Entry& e : dir.entries) {
        // Limits the work done per input to the first 64 entries.
        if (++checked > 64) break;
        lang::String name(e.name.c_str());
        for (bool cache : {false, true}) {
            ResourceItem* item = header->getItem(name, cache);
            // Names with a zero byte cannot be asked for through a String.
            if (!item) {
                if (e.name.find('\0') == std::string::npos) std::abort();
                continue;
            }
            if (item->getSize() < 0 || std::size_t(item->getSize()) > size) std::abort();
            if (item->getSize() > 0 && !item->getData()) std::abort();
            item->release();
        }
    }
    header->release();
    close(fd);
    return 0;
}
