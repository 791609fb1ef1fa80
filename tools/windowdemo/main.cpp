// Opens the game window with a generated test picture, resizes it once so
// the picture is letterboxed, and quits after a number of seconds. Used to
// check the window layer by eye and from screenshots; it also plays a chime
// through the game's mixer, so the sound path can be heard.

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lang/Rectangle.h"
#include "media/AudioClip.h"
#include "platform/Mixer.h"
#include "platform/SoundEncoders.h"
#include "shell/Cursor.h"
#include "shell/Frame.h"

namespace {

// Size of the test picture, of the window's first client area and of each row of the animated
// strip.
constexpr int kW = 800, kH = 600;

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: brisklane-windowdemo [--seconds N] [--resize WxH] [--fullscreen]\n"
                 "  --seconds N   quit after N seconds (default 5, at most 3600)\n"
                 "  --resize WxH  size the window becomes after half a second (default 1000x600)\n"
                 "  --fullscreen  switch to full screen after the resize\n");
}

// Corner squares in four known colours, a blue-to-gold gradient, a grid.
std::vector<uint32_t> testPicture() {
    // Pixels are packed as 0xAARRGGBB. Red ramps 0 to 255 from left to right, green ramps 0 to 200
    // from top to bottom, and blue stays at 0x60; at x = 399, red is 399*255/799 = 127.
    std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 255 / (kW - 1));
            const uint32_t g = static_cast<uint32_t>(y * 200 / (kH - 1));
            uint32_t c = 0xFF000000u | (r << 16) | (g << 8) | 0x60u;
            // Grid lines fall on every 50th column and row, starting at 0.
            if (x % 50 == 0 || y % 50 == 0) c = 0xFFFFF3D6u;  // cream grid
            px[static_cast<size_t>(y) * kW + x] = c;
        }
    }
    // Fills a 100 by 100 block without bounds checks, so every caller must keep the block inside
    // kW by kH.
    auto square = [&](int x0, int y0, uint32_t colour) {
        for (int y = y0; y < y0 + 100; ++y)
            for (int x = x0; x < x0 + 100; ++x) px[static_cast<size_t>(y) * kW + x] = colour;
    };
    // Drawn after the gradient, so the corner squares cover the grid lines there.
    square(0, 0, 0xFFFF0000u);
    square(kW - 100, 0, 0xFF00FF00u);
    square(0, kH - 100, 0xFF0000FFu);
    square(kW - 100, kH - 100, 0xFFFFFF00u);
    return px;
}

}  // namespace

// A two-note chime (E5 then B5 with a soft decay) as a 16-bit mono WAV file.
platform::ByteBuffer chime() {
    constexpr int kRate = 44100;
    // 0.7 s at 44100 Hz, which is 30870 frames.
    const int frames = kRate * 7 / 10;
    std::vector<int16_t> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The second note starts at 0.15 s, and its decay is timed from its own start rather than
        // from zero.
        const double second = t >= 0.15 ? std::sin(2 * M_PI * 987.77 * t) * std::exp(-(t - 0.15) * 6) : 0.0;
        const double first = std::sin(2 * M_PI * 659.25 * t) * std::exp(-t * 6);
        // Ramps the volume up over the first 2.5 ms (t*400 reaches 1) and down over the last 400
        // frames, so the sound starts and ends at zero.
        const double fade = std::min(1.0, std::min(t * 400, (frames - i) / 400.0));
        // Each enveloped sine stays within ±1, so the sum is at most 18000 in size and fits in
        // int16.
        pcm[static_cast<size_t>(i)] = static_cast<int16_t>(9000 * fade * (first + second));
    }
    return platform::encodeWav16(pcm.data(), pcm.size(), 1, kRate);
}

// Plays the chime on the audio device; false when there is none.
bool playChime() {
    // Returns false at once if startSound fails; otherwise the chime is loaded into the shared
    // mixer.
    if (!startSound(-1, false)) return false;
    platform::Mixer& mixer = platform::Mixer::shared();
    const platform::ByteBuffer wav = chime();
    const int sample = mixer.loadSample(wav.data(), wav.size());
    // The code treats a sample id of 0 or a negative play result as failure.
    return sample != 0 && mixer.playSample(sample) >= 0;
}

int main(int argc, char** argv) {
    double seconds = 5;
    int resizeW = 1000, resizeH = 600;
    bool fullScreen = false;
    // A flag given last without its value fails the "i + 1 < argc" test and is rejected as an
    // unknown argument.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            // The end check rejects trailing text such as "5s". "seconds > 0" rejects zero, empty
            // input and NaN.
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || !(seconds > 0 && seconds <= 3600)) {
                std::fprintf(stderr, "brisklane-windowdemo: --seconds wants a number from 0 to 3600\n");
                return 2;
            }
        } else if (a == "--resize" && i + 1 < argc) {
            // sscanf must fill both numbers; text after the height, as in "1000x600px", is still
            // accepted.
            if (std::sscanf(argv[++i], "%dx%d", &resizeW, &resizeH) != 2 || resizeW < 100 || resizeH < 100 ||
                resizeW > 10000 || resizeH > 10000) {
                std::fprintf(stderr, "brisklane-windowdemo: --resize wants WxH, each from 100 to 10000\n");
                return 2;
            }
        } else if (a == "--fullscreen") {
            fullScreen = true;
        } else {
            std::fprintf(stderr, "brisklane-windowdemo: unknown argument '%s'\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }

    // The frame is allocated with new and given up through release(), which happens on the failure
    // path as well.
    Frame* frame = new Frame();
    frame->setClientSize(kW, kH);
    if (!frame->init(nullptr, lang::Rectangle(0, 0, kW, kH))) {
        std::fprintf(stderr, "brisklane-windowdemo: cannot open a window\n");
        frame->release();
        return 1;
    }
    frame->setTitle("Brisklane window test");
    frame->setCursor(Cursor::handCursor());
    frame->show(true);
    std::vector<uint32_t> picture = testPicture();
    // The picture vector lives until main returns, and the painter thread copies it on every
    // frame.
    frame->present(picture.data(), kW, kH, kW, nullptr, 0);
    std::printf("sound %s\n", playChime() ? "playing" : "unavailable");
    std::fflush(stdout);

    // A second thread animates a bar in the middle, as the render thread will.
    std::atomic<bool> stop{false};
    // The lambda captures stop, picture and frame by reference, so it must be joined before any of
    // them is torn down.
    std::thread painter([&] {
        // A 40-pixel gold bar on a 20-row strip at y 290 to 309 moves 8 pixels every 40 ms.
        // Positions run 0, 8, … 792 and then wrap; at 792 only 8 columns are drawn.
        std::vector<uint32_t> strip(static_cast<size_t>(kW) * 20, 0xFF0E1633u);
        int pos = 0;
        while (!stop.load()) {
            std::fill(strip.begin(), strip.end(), 0xFF0E1633u);
            for (int y = 0; y < 20; ++y)
                for (int x = pos; x < pos + 40 && x < kW; ++x) strip[static_cast<size_t>(y) * kW + x] = 0xFFF2C14Eu;
            lang::Rectangle r(0, 290, kW, 20);
            // Each frame hands present a whole image, with r marking the band that changed.
            std::vector<uint32_t> full(picture);
            for (int y = 0; y < 20; ++y)
                std::copy_n(strip.data() + static_cast<size_t>(y) * kW, kW,
                            full.data() + static_cast<size_t>(290 + y) * kW);
            frame->present(full.data(), kW, kH, kW, &r, 1);
            pos = (pos + 8) % kW;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    bool resized = false;
    // The loop ends when the top window is gone or the time runs out.
    while (frame->getTopWindow() && Clock::now() < end) {
        frame->processEvents(20);
        // Resizes once, on the first pass after 500 ms, and switches to full screen after that if
        // asked.
        if (!resized && Clock::now() - start > std::chrono::milliseconds(500)) {
            resized = true;
            if (platform::Window* w = frame->getTopWindow()) {
                w->setWindowSize(resizeW, resizeH);
                if (fullScreen) frame->setFullScreen(true, false);
            }
        }
        if (resized) {
            // Prints the window's place and size once, at least 400 ms after the resize was
            // requested.
            static bool reported = false;
            if (platform::Window* w = frame->getTopWindow();
                w && !reported && Clock::now() - start > std::chrono::milliseconds(900)) {
                int x = 0, y = 0, ww = 0, wh = 0;
                w->position(x, y);
                w->windowSize(ww, wh);
                std::printf("window %d %d %d %d\n", x, y, ww, wh);
                std::fflush(stdout);
                reported = true;
            }
        }
    }
    // The painter stops and is joined before the window is destroyed, because it keeps calling
    // frame->present.
    stop = true;
    painter.join();
    frame->destroyWindow();
    frame->release();
    // Called even when the chime could not play.
    stopSound();
    return 0;
}
