// Our own GIF decoder (first image only); see ImageDecoder.h for decodeGif.
#ifndef BRISKLANE_MEDIA_GIFDECODER_H
#define BRISKLANE_MEDIA_GIFDECODER_H

#include "media/ImageDecoder.h"

namespace imagecodec {

// Decodes one GIF LZW stream (minimum code size byte, then data sub-blocks)
// into at most `count` indices at `out`. Returns the number produced; a stream
// that ends early or carries an invalid code stops with what it produced.
std::size_t decodeGifLzw(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t count);

}  // namespace imagecodec

#endif
