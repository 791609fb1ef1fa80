/*
 * Runs the shared background decoder. prefetch adds an Image, holding a reference, to queue_, and
 * run on the single worker thread takes images oldest first, decodes each with the lock released
 * and then drops the reference. busy_ covers the decode in progress, so drain waits on idle_ for
 * an empty queue with nothing in hand.
 */
#include "media/PictureDecoder.h"

#include <system_error>

#include "media/Image.h"

PictureDecoder& PictureDecoder::shared() {
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stop_ is set under the lock so that run cannot miss it between its check and its wait.
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (Image* image : queue_) image->release();
}

bool PictureDecoder::prefetch(Image* image) {
    if (!image || !image->redefer()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The thread is started under the lock, so at most one worker ever exists.
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;  // no thread to be had: the picture decodes when first used
            }
        }
        image->addRef();
        queue_.push_back(image);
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
