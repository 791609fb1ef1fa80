// Reads the encoded bytes of one image name (no "|" parts): "+item" from the
// data pack, anything else from a loose file. False when the source is absent
// or unreadable.
#ifndef BRISKLANE_MEDIA_IMAGESOURCE_H
#define BRISKLANE_MEDIA_IMAGESOURCE_H

#include <cstdint>
#include <vector>

bool readImageSource(const char* name, std::vector<std::uint8_t>& bytes);

#endif
