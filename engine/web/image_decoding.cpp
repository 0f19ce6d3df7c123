/*
 * Holds a queue of decode jobs and works it off either on one worker thread or inside pump(),
 * depending on the mode. The mutex guards the queue and the stop flag between submit(), forget()
 * and the worker; the decoding itself runs unlocked.
 */
#include "engine/web/image_decoding.h"

#include <algorithm>
#include <system_error>

namespace sky {

ImageDecoding::Mode ImageDecoding::default_mode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return Mode::Slices;
#else
    return Mode::Thread;
#endif
}

ImageDecoding::ImageDecoding(Mode mode, std::chrono::microseconds slice) : mode_(mode), slice_(slice) {}

ImageDecoding::~ImageDecoding() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // The worker notices stop_ only between steps, so this can wait for the step in progress.
    if (worker_.joinable()) worker_.join();
}

void ImageDecoding::submit(std::shared_ptr<ImageDecodeJob> job) {
    if (!job || job->finished()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    if (mode_ != Mode::Thread) return;
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { work(); });
        } catch (const std::system_error&) {
            // The job is already queued, so the next pump() picks it up.
            mode_ = Mode::Slices;  // no thread to be had: the frames share the work instead
            return;
        }
    }
    wake_.notify_one();
}

void ImageDecoding::forget(const std::shared_ptr<ImageDecodeJob>& job) {
    std::lock_guard lock(mutex_);
    std::erase(queue_, job);
}

void ImageDecoding::pump() {
    if (mode_ == Mode::Inline) {
        // No lock here or below: in these modes no worker was ever started.
        for (auto& job : queue_) job->run_to_end();
        queue_.clear();
        return;
    }
    if (mode_ != Mode::Slices) return;
    const auto deadline = ImageDecodeJob::Clock::now() + slice_;
    while (!queue_.empty()) {
        const std::shared_ptr<ImageDecodeJob>& job = queue_.front();
        if (!job->step(deadline)) return;  // the slice is used up
        queue_.pop_front();
        // Time left over goes to the next job: if the first takes 1 ms of a 3 ms slice, the second
        // gets about 2.
        if (ImageDecodeJob::Clock::now() >= deadline) return;
    }
}

void ImageDecoding::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        // The job stays at the front while it is worked on, so an unfinished one is resumed next
        // round. This copy keeps it alive if forget() drops it meanwhile.
        std::shared_ptr<ImageDecodeJob> job = queue_.front();
        lock.unlock();
        // In slices here too, so that a job given up or a closing game is noticed soon.
        bool done = job->step(ImageDecodeJob::Clock::now() + std::chrono::milliseconds(20));
        lock.lock();
        if (done || stop_) {
            // The queue may have changed while unlocked, so the job is searched for, not assumed
            // to be in front.
            auto it = std::find(queue_.begin(), queue_.end(), job);
            if (it != queue_.end() && done) queue_.erase(it);
        }
    }
}

}  // namespace sky
