// Decodes deferred pictures on a thread of its own, oldest request first, so
// that a screen's pictures can be ready before the screen opens. The thread
// starts with the first request and ends with the program.
#ifndef BRISKLANE_MEDIA_PICTUREDECODER_H
#define BRISKLANE_MEDIA_PICTUREDECODER_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class Image;

class PictureDecoder {
public:
    static PictureDecoder& shared();

    PictureDecoder() = default;
    // Ends the thread after the picture it is decoding; the rest stay deferred.
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Makes a picture without pixels deferred again (Image::redefer) and
    // queues its decoding; true when it was queued. Whoever draws it first
    // finishes or waits for the decode, as for any deferred picture.
    bool prefetch(Image* image);
    // Waits until the queue is empty and nothing is being decoded.
    void drain();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Image*> queue_;  // one reference each
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

#endif
