// Writers for the sound formats the mixer reads: 16-bit WAV and Ogg Vorbis.
#ifndef BRISKLANE_PLATFORM_SOUNDENCODERS_H
#define BRISKLANE_PLATFORM_SOUNDENCODERS_H

#include "platform/SoundDecoders.h"

namespace platform {

// A RIFF/WAVE file of interleaved 16-bit samples.
ByteBuffer encodeWav16(const int16_t* samples, std::size_t frames, int channels, int rate);

// An Ogg Vorbis file of the PCM at the given VBR quality (-0.1 .. 1.0).
bool encodeOggVorbis(const Pcm& pcm, float quality, ByteBuffer& out);

}  // namespace platform

#endif
