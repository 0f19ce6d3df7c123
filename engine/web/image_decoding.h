#pragma once
// Where image decoding runs, so that no frame waits on an expensive image: on a worker thread
// where there are threads (the desktop), or in bounded slices on the main thread, a few
// milliseconds a frame, where there are none. All drive the same ImageDecodeJob. Runs that must
// come out the same every time (fixed frame steps: headless, scripted, replays) decode inline,
// whole, in the frame the image arrives in.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/web/image_decode.h"

namespace sky {

class ImageDecoding {
public:
    enum class Mode { Thread, Slices, Inline };
    // Threads when the platform has them.
    static Mode default_mode();

    explicit ImageDecoding(Mode mode = default_mode(), std::chrono::microseconds slice = std::chrono::milliseconds(3));
    ~ImageDecoding();
    ImageDecoding(const ImageDecoding&) = delete;
    ImageDecoding& operator=(const ImageDecoding&) = delete;

    Mode mode() const { return mode_; }
    void submit(std::shared_ptr<ImageDecodeJob> job);
    // Slices: works on the waiting jobs, oldest first, for at most one slice. Inline: all of
    // them, whole. Thread: nothing.
    void pump();
    // Jobs given up (nobody waits for them any more) are dropped here, before the work.
    void forget(const std::shared_ptr<ImageDecodeJob>& job);

private:
    void work();

    Mode mode_;
    std::chrono::microseconds slice_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<ImageDecodeJob>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace sky
