// Scaled and rotated copies of one image, for the zoom and spin effects.
//
// Every call replaces the result image, which the scaler owns: the pointer
// returned stays valid until the next call, setImage() or the scaler's
// destruction; addRef() it to keep it longer. A result nobody else holds is
// drawn over by the next call of the same size. Results are marked as having
// alpha; every pixel of them is written. Positions are 16.16 fixed point
// throughout; only the matrix set-up uses floating point. The area average
// of shrinks by less than kFastShrink uses rounded weights (a channel may be
// one step off the exact average); larger shrinks and growth are exact.
#ifndef BRISKLANE_MEDIA_BITMAPSCALER_H
#define BRISKLANE_MEDIA_BITMAPSCALER_H

#include <cstdint>
#include <vector>

#include "lang/Object.h"
#include "media/PixelBlit.h"

class Image;

class BitmapScaler : public lang::Object {
    LANG_CLASS(BitmapScaler, lang::Object)

    static constexpr int NEAREST = 0;
    static constexpr int AREA_AVERAGE = 1;

    // Loads the image and captures its pixels (the image is referenced).
    explicit BitmapScaler(Image* image);
    ~BitmapScaler() override;
    BitmapScaler(const BitmapScaler&) = delete;
    BitmapScaler& operator=(const BitmapScaler&) = delete;

    // Re-targets the scaler at another image.
    void setImage(Image* image);

    // A width x height copy of the source rectangle (null: the whole image);
    // mode NEAREST or AREA_AVERAGE. Null when the source has no pixels or the
    // size is not positive.
    Image* scale(int width, int height, const pixel::Box* source = nullptr, int mode = NEAREST);

    // A copy turned by angle radians clockwise on screen and scaled by scale.
    // Quarter turns at scale 1 move pixels exactly; other angles map every
    // result pixel back into the source (transparent outside it).
    Image* rotate(double angle, const pixel::Box* source = nullptr, int mode = NEAREST, double scale = 1.0);

    Image* getResult() const { return result_; }

private:
    bool sourceBox(const pixel::Box* wanted, pixel::Box& box) const;
    Image* newResult(int width, int height);
    static bool nearestBlocksAvailable();
    static int nearestBlocks(const std::uint32_t* row, const int* columns, const int* inBlock, int width,
                             int sourceWidth, std::uint32_t* out);
    // Shrinks by less than this take the fixed-point area average.
    static constexpr int kFastShrink = 8;
    bool areaAverageFast(const std::uint32_t* src, const pixel::Box& r, int width, int height, std::int64_t stepX,
                         std::int64_t stepY, std::uint32_t* out);
    bool areaAverage(const std::uint32_t* src, const pixel::Box& r, int width, int height, std::int64_t stepX,
                     std::int64_t stepY, std::uint32_t* out);

    Image* image_ = nullptr;
    const std::uint32_t* pixels_ = nullptr;
    int rowLength_ = 0;
    int rowSkip_ = 0;  // row length - width
    int width_ = 0;
    int height_ = 0;
    Image* result_ = nullptr;
    int resultWidth_ = 0;
    int resultHeight_ = 0;
    pixel::Box rect_;
    int matrix_[2][2] = {{65536, 0}, {0, 65536}};
    // Work space of scale(), kept between calls.
    std::vector<int> columns_;
    std::vector<int> cellFirst_;
    std::vector<int> firstCells_;
    std::vector<std::uint32_t> cellWeights_;
    std::vector<std::uint32_t> sums_;
    std::vector<int> columnsInBlock_;
    std::vector<int> columnFirst_;
    std::vector<std::uint16_t> tapWeights_;
    std::vector<std::uint16_t> columnSums_;
    // What columnFirst_, tapWeights_ and columnSums_ were made for.
    struct {
        int width = 0;
        std::int64_t step = 0;
        int sourceWidth = 0;
        int taps = 0;
    } columnsFor_;
};

#endif
