#include "frei0r/gl_thread.h"

namespace fxbridge {

GlThread::GlThread() : thread_([this] { loop(); }) {}

GlThread::~GlThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_one();
    thread_.join();
}

void GlThread::run(std::function<void()> work) {
    Job job{std::move(work), nullptr, false};
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_.push_back(&job);
    posted_.notify_one();
    finished_.wait(lock, [&job] { return job.done; });
    if (job.error) std::rethrow_exception(job.error);
}

void GlThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        posted_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        Job* job = jobs_.front();
        jobs_.pop_front();
        lock.unlock();
        try {
            job->work();
        } catch (...) {
            job->error = std::current_exception();
        }
        lock.lock();
        job->done = true;
        finished_.notify_all();
    }
}

}  // namespace fxbridge
