// Throughput of the sprite blitters on an 800x600 destination, next to
// pixman's OVER composite and memcpy of the same bytes.
//
// Every "tile" benchmark covers the whole destination with a grid of 40x50
// sprites (20 x 12 = 240 blits, 480 000 pixels) per iteration and reports
// pixels per second. The scaling benchmarks make zoomed copies of a 128x128
// sprite as the magnifier does (nearest when growing, area average when
// shrinking) next to pixman's nearest and bilinear transforms to the same
// sizes. After the run five lines give the ratios (above 1: ours is faster):
//   ratio blend/pixman-over X.XX
//   ratio copy/memcpy X.XX
//   ratio modulated/pixman-over-mask X.XX   faded blit, OVER with a solid mask
//   ratio additive/pixman-add X.XX
//   ratio scale/pixman-scale X.XX           both scalings together

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "media/BitmapScaler.h"
#include "media/Image.h"
#include "media/PixelBlit.h"

namespace {

constexpr int kW = 800, kH = 600, kSW = 40, kSH = 50;
constexpr int kCols = kW / kSW, kRows = kH / kSH;
constexpr std::int64_t kPixelsPerFrame = static_cast<std::int64_t>(kW) * kH;

struct Data {
    std::vector<std::uint32_t> background;  // opaque picture restored into dst
    std::vector<std::uint32_t> dst;
    std::vector<std::uint32_t> opaque;  // sprite, every pixel alpha 255
    std::vector<std::uint32_t> shaped;  // sprite: opaque disc, soft edge, clear corners
    std::vector<std::uint32_t> noisy;  // sprite: random alpha everywhere
    std::vector<std::uint32_t> shapedPre;  // premultiplied copies for pixman
    std::vector<std::uint32_t> noisyPre;
    std::vector<std::uint32_t> opaquePre;

    Data() {
        std::mt19937 rng(1234);
        auto rnd = [&] { return static_cast<std::uint32_t>(rng()); };
        background.resize(kW * kH);
        for (auto& p : background) p = 0xFF000000u | (rnd() & 0xFFFFFFu);
        dst = background;
        opaque.resize(kSW * kSH);
        shaped.resize(kSW * kSH);
        noisy.resize(kSW * kSH);
        for (int y = 0; y < kSH; ++y) {
            for (int x = 0; x < kSW; ++x) {
                const std::uint32_t rgb = rnd() & 0xFFFFFFu;
                opaque[y * kSW + x] = 0xFF000000u | rgb;
                const double dx = (x + 0.5 - kSW / 2.0) / (kSW / 2.0);
                const double dy = (y + 0.5 - kSH / 2.0) / (kSH / 2.0);
                const double r = dx * dx + dy * dy;
                // Opaque inside r < 0.8, a ramp to clear at r = 1.
                int a = r < 0.8 ? 255 : (r >= 1.0 ? 0 : static_cast<int>((1.0 - r) / 0.2 * 255));
                shaped[y * kSW + x] = (a == 0 ? 0u : static_cast<std::uint32_t>(a) << 24 | rgb);
                noisy[y * kSW + x] = (rnd() & 0xFF000000u) | rgb;
            }
        }
        shapedPre = premultiply(shaped);
        noisyPre = premultiply(noisy);
        opaquePre = opaque;
    }

    static std::vector<std::uint32_t> premultiply(const std::vector<std::uint32_t>& in) {
        std::vector<std::uint32_t> out(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            const std::uint32_t p = in[i], a = p >> 24;
            auto ch = [&](int sh) { return (((p >> sh) & 0xFF) * a + 127) / 255 << sh; };
            out[i] = a << 24 | ch(16) | ch(8) | ch(0);
        }
        return out;
    }
};

Data& data() {
    static Data d;
    return d;
}

pixel::Target target() { return pixel::Target{data().dst.data(), kW, kH, kW}; }
pixel::Source sprite(const std::vector<std::uint32_t>& v) { return pixel::Source{v.data(), kSW, kSH, kSW}; }
const pixel::Box kClip{0, 0, kW, kH};

// Restores the background outside the timed region so every iteration blends
// onto the same picture.
void restore() { std::memcpy(data().dst.data(), data().background.data(), kW * kH * 4); }

template <class Fn>
void tiles(benchmark::State& state, Fn fn) {
    restore();
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) fn(c * kSW, r * kSH);
        benchmark::ClobberMemory();
        state.PauseTiming();
        restore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPixelsPerFrame);
}

void BM_OpaqueCopy(benchmark::State& state) {
    const auto t = target();
    const auto s = sprite(data().opaque);
    tiles(state, [&](int x, int y) { pixel::blitNormal(t, false, s, x, y, kClip, pixel::Modulators{}); });
}
BENCHMARK(BM_OpaqueCopy);

void BM_OpaqueCopyNoAlpha(benchmark::State& state) {
    const auto t = target();
    const auto s = sprite(data().opaque);
    tiles(state, [&](int x, int y) { pixel::copyOpaque(t, s, x, y, kClip); });
}
BENCHMARK(BM_OpaqueCopyNoAlpha);

void BM_Memcpy(benchmark::State& state) {
    std::uint32_t* d = data().dst.data();
    const std::uint32_t* s = data().opaque.data();
    // The row length is known only at run time, as in a blitter, so this is a
    // call of the library's memcpy rather than a few inlined moves.
    std::size_t rowBytes = kSW * 4;
    benchmark::DoNotOptimize(rowBytes);
    tiles(state, [&](int x, int y) {
        for (int row = 0; row < kSH; ++row) std::memcpy(d + (y + row) * kW + x, s + row * kSW, rowBytes);
    });
}
BENCHMARK(BM_Memcpy);

// A sprite blended onto an opaque destination or one that keeps an alpha channel.
void blend(benchmark::State& state, const std::vector<std::uint32_t>& pixels, bool targetAlpha) {
    const auto t = target();
    const auto s = sprite(pixels);
    tiles(state, [&](int x, int y) { pixel::blitNormal(t, targetAlpha, s, x, y, kClip, pixel::Modulators{}); });
}

void BM_Blend(benchmark::State& state) { blend(state, data().shaped, false); }
BENCHMARK(BM_Blend);
void BM_BlendNoisyAlpha(benchmark::State& state) { blend(state, data().noisy, false); }
BENCHMARK(BM_BlendNoisyAlpha);
void BM_BlendAlphaTarget(benchmark::State& state) { blend(state, data().shaped, true); }
BENCHMARK(BM_BlendAlphaTarget);
void BM_BlendAlphaTargetNoisyAlpha(benchmark::State& state) { blend(state, data().noisy, true); }
BENCHMARK(BM_BlendAlphaTargetNoisyAlpha);

void BM_BlendPortable(benchmark::State& state) {
    std::uint32_t* d = data().dst.data();
    const std::uint32_t* s = data().shaped.data();
    tiles(state, [&](int x, int y) {
        for (int row = 0; row < kSH; ++row) pixel::blendRow128Portable(d + (y + row) * kW + x, s + row * kSW, kSW);
    });
}
BENCHMARK(BM_BlendPortable);

// Each instruction set's form of the row loop on its own (the best one is
// what BM_Blend runs through blitNormal).
void BM_BlendRowForm(benchmark::State& state) {
    const auto isa = static_cast<pixel::RowIsa>(state.range(0));
    if (!pixel::rowIsaAvailable(isa)) {
        state.SkipWithError("not available on this processor");
        return;
    }
    std::uint32_t* d = data().dst.data();
    const std::uint32_t* s = data().shaped.data();
    tiles(state, [&](int x, int y) {
        for (int row = 0; row < kSH; ++row) pixel::blendRow128(isa, d + (y + row) * kW + x, s + row * kSW, kSW);
    });
}
BENCHMARK(BM_BlendRowForm)
    ->ArgName("isa")
    ->Arg(static_cast<int>(pixel::RowIsa::Portable))
    ->Arg(static_cast<int>(pixel::RowIsa::Sse2))
    ->Arg(static_cast<int>(pixel::RowIsa::Avx2));

void BM_Modulated(benchmark::State& state) {
    const auto t = target();
    const auto s = sprite(data().shaped);
    const pixel::Modulators m{100, 200, 128, 64};
    tiles(state, [&](int x, int y) { pixel::blitNormal(t, false, s, x, y, kClip, m); });
}
BENCHMARK(BM_Modulated);

// The additive blit as drawImage runs it: from the sprite's additive form,
// which the picture builds on its first additive draw and keeps (as pixman's
// source is premultiplied once here).
void BM_Additive(benchmark::State& state) {
    static Image* picture = [] {
        auto* im = new Image(kSW, kSH, 0);
        std::memcpy(im->pixelData(), data().shaped.data(), data().shaped.size() * 4);
        im->setHasAlpha(true);
        return im;
    }();
    const auto t = target();
    const pixel::Source s{picture->pixelsToRead(), kSW, kSH, kSW, picture->additiveForm()};
    tiles(state, [&](int x, int y) { pixel::blitAdditive(t, false, s, x, y, kClip, pixel::Modulators{}); });
}
BENCHMARK(BM_Additive);

// Without the form: every pixel scaled by its alpha as it is added (the
// path of modulated additive blits).
void BM_AdditiveUnprepared(benchmark::State& state) {
    const auto t = target();
    const auto s = sprite(data().shaped);
    tiles(state, [&](int x, int y) { pixel::blitAdditive(t, false, s, x, y, kClip, pixel::Modulators{}); });
}
BENCHMARK(BM_AdditiveUnprepared);

void BM_Shadow(benchmark::State& state) {
    const auto t = target();
    const auto s = sprite(data().shaped);
    tiles(state, [&](int x, int y) { pixel::blitShadow(t, s, x, y, kClip, 128); });
}
BENCHMARK(BM_Shadow);

// Alpha modulator alone (a sprite fading in or out): pixman's equivalent is
// OVER through a solid mask of the same alpha.
constexpr int kFade = 90;
void BM_Faded(benchmark::State& state) {
    const auto t = target();
    const auto s = sprite(data().shaped);
    tiles(state, [&](int x, int y) {
        pixel::blitNormal(t, false, s, x, y, kClip, pixel::Modulators{kFade, 128, 128, 128});
    });
}
BENCHMARK(BM_Faded);

void BM_PixmanOverMask(benchmark::State& state) {
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, data().dst.data(), kW * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSW, kSH, data().shapedPre.data(), kSW * 4);
    const pixman_color_t alpha{0, 0, 0, static_cast<std::uint16_t>(kFade * 255 / 128 * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    tiles(state,
          [&](int x, int y) { pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, x, y, kSW, kSH); });
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanOverMask);

void BM_PixmanAdd(benchmark::State& state) {
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, data().dst.data(), kW * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSW, kSH, data().shapedPre.data(), kSW * 4);
    tiles(state, [&](int x, int y) {
        pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, x, y, kSW, kSH);
    });
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanAdd);

// Scaling: a 128x128 sprite grown to 176x176 with nearest and shrunk to
// 96x96 with area average, as the magnifier zooms; pixman transforms the
// same sprite to the same sizes (nearest, bilinear) into a result of its own.
constexpr int kZoomSrc = 128, kZoomUp = 176, kZoomDown = 96;

Image* zoomSource() {
    static Image* image = [] {
        auto* im = new Image(kZoomSrc, kZoomSrc, 0);
        std::mt19937 rng(7);
        std::uint32_t* p = im->pixelData();
        for (int y = 0; y < kZoomSrc; ++y)
            for (int x = 0; x < kZoomSrc; ++x) {
                const int dx = x - kZoomSrc / 2, dy = y - kZoomSrc / 2;
                const std::uint32_t a = dx * dx + dy * dy < 60 * 60 ? 255u : 0u;
                p[y * kZoomSrc + x] = a == 0 ? 0u : a << 24 | (static_cast<std::uint32_t>(rng()) & 0xFFFFFFu);
            }
        im->setHasAlpha(true);
        return im;
    }();
    return image;
}

void scaler(benchmark::State& state, int size, int mode) {
    BitmapScaler s(zoomSource());
    for (auto _ : state) {
        Image* out = s.scale(size, size, nullptr, mode);
        benchmark::DoNotOptimize(out->pixelData());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}
void BM_ScaleNearest(benchmark::State& state) { scaler(state, kZoomUp, BitmapScaler::NEAREST); }
BENCHMARK(BM_ScaleNearest);
void BM_ScaleArea(benchmark::State& state) { scaler(state, kZoomDown, BitmapScaler::AREA_AVERAGE); }
BENCHMARK(BM_ScaleArea);

void pixmanScale(benchmark::State& state, int size, pixman_filter_t filter) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kZoomSrc, kZoomSrc, zoomSource()->pixelData(), kZoomSrc * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, out.data(), size * 4);
    pixman_transform_t tr;
    pixman_transform_init_scale(&tr, pixman_int_to_fixed(kZoomSrc) / size, pixman_int_to_fixed(kZoomSrc) / size);
    pixman_image_set_transform(src, &tr);
    pixman_image_set_filter(src, filter, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size, size);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * size * size);
}
void BM_PixmanScaleNearest(benchmark::State& state) { pixmanScale(state, kZoomUp, PIXMAN_FILTER_NEAREST); }
BENCHMARK(BM_PixmanScaleNearest);
void BM_PixmanScaleBilinear(benchmark::State& state) { pixmanScale(state, kZoomDown, PIXMAN_FILTER_BILINEAR); }
BENCHMARK(BM_PixmanScaleBilinear);

template <const std::vector<std::uint32_t> Data::*Pre>
void pixmanOver(benchmark::State& state) {
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, data().dst.data(), kW * 4);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSW, kSH, const_cast<std::uint32_t*>((data().*Pre).data()), kSW * 4);
    tiles(state, [&](int x, int y) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, x, y, kSW, kSH);
    });
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
void BM_PixmanOver(benchmark::State& state) { pixmanOver<&Data::shapedPre>(state); }
BENCHMARK(BM_PixmanOver);
void BM_PixmanOverNoisyAlpha(benchmark::State& state) { pixmanOver<&Data::noisyPre>(state); }
BENCHMARK(BM_PixmanOverNoisyAlpha);
void BM_PixmanOverOpaque(benchmark::State& state) { pixmanOver<&Data::opaquePre>(state); }
BENCHMARK(BM_PixmanOverOpaque);

// One full frame as the render thread builds it: the background copied in,
// then 240 sprites of mixed kinds at scattered, overlapping, partly clipped
// positions. Reported as time per frame.
void BM_MixedFrame(benchmark::State& state) {
    const auto t = target();
    struct Draw {
        int kind, x, y;
    };
    std::vector<Draw> draws;
    std::mt19937 rng(99);
    for (int i = 0; i < 240; ++i) {
        draws.push_back({static_cast<int>(rng() % 10), static_cast<int>(rng() % (kW + kSW)) - kSW / 2,
                         static_cast<int>(rng() % (kH + kSH)) - kSH / 2});
    }
    const pixel::Source bg{data().background.data(), kW, kH, kW};
    const auto shaped = sprite(data().shaped), opaque = sprite(data().opaque);
    const pixel::Modulators plain{}, fade{90, 128, 128, 128}, tint{128, 180, 150, 90};
    for (auto _ : state) {
        pixel::copyOpaque(t, bg, 0, 0, kClip);
        for (const Draw& d : draws) {
            switch (d.kind) {
            case 0: pixel::blitNormal(t, false, opaque, d.x, d.y, kClip, plain); break;
            case 1: pixel::blitNormal(t, false, shaped, d.x, d.y, kClip, fade); break;
            case 2: pixel::blitNormal(t, false, shaped, d.x, d.y, kClip, tint); break;
            case 3: pixel::blitAdditive(t, false, shaped, d.x, d.y, kClip, plain); break;
            case 4:
                pixel::blitShadow(t, shaped, d.x + 4, d.y + 4, kClip, 128);
                pixel::blitNormal(t, false, shaped, d.x, d.y, kClip, plain);
                break;
            default: pixel::blitNormal(t, false, shaped, d.x, d.y, kClip, plain); break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixelsPerFrame);
}
BENCHMARK(BM_MixedFrame)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's pixel rate so the ratios can be printed at the end:
// the median when the run is repeated (--benchmark_repetitions), otherwise the
// one run.
class RateReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so piped output stays plain text.
    RateReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> rates;
    std::set<std::string> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    rates[name] = it->second.value;
                    medians.insert(name);
                }
            } else if (!medians.count(name)) {
                rates[name] = it->second.value;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ratio = [&](const char* a, const char* b) {
        const double x = reporter.rates.count(a) ? reporter.rates[a] : 0.0;
        const double y = reporter.rates.count(b) ? reporter.rates[b] : 0.0;
        return y > 0 ? x / y : 0.0;
    };
    std::printf("ratio blend/pixman-over %.2f\n", ratio("BM_Blend", "BM_PixmanOver"));
    std::printf("ratio copy/memcpy %.2f\n", ratio("BM_OpaqueCopy", "BM_Memcpy"));
    std::printf("ratio modulated/pixman-over-mask %.2f\n", ratio("BM_Faded", "BM_PixmanOverMask"));
    std::printf("ratio additive/pixman-add %.2f\n", ratio("BM_Additive", "BM_PixmanAdd"));
    // Time of both scalings, pixman's over ours.
    auto seconds = [&](const char* name, int size) {
        return reporter.rates.count(name) && reporter.rates[name] > 0 ? size * size / reporter.rates[name] : 0.0;
    };
    const double ours = seconds("BM_ScaleNearest", kZoomUp) + seconds("BM_ScaleArea", kZoomDown);
    const double theirs = seconds("BM_PixmanScaleNearest", kZoomUp) + seconds("BM_PixmanScaleBilinear", kZoomDown);
    std::printf("ratio scale/pixman-scale %.2f\n", ours > 0 ? theirs / ours : 0.0);
    return 0;
}
