#include "media/PictureDecoder.h"

#include "media/Image.h"

PictureDecoder& PictureDecoder::shared() {
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (Image* image : queue_) image->release();
}

bool PictureDecoder::prefetch(Image* image) {
    if (!image || !image->redefer()) return false;
    image->addRef();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(image);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
    return true;
}

void PictureDecoder::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return (queue_.empty() && !busy_) || stop_; });
}

void PictureDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Image* image = queue_.front();
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        image->decodeDeferred();
        image->release();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}
