// One thread of the module's own on which all its GL work runs. Hosts call a frei0r
// filter from several threads (GStreamer and MLT destroy instances on their main thread,
// MLT renders on several), and an EGL context can be current on one thread only; making
// ours current on a host thread would also drop a context the host (Kdenlive, Shotcut)
// has current there. A call posts its job here and waits for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace fxbridge {

class GlThread {
public:
    GlThread();
    // Ends the thread after the jobs already posted.
    ~GlThread();
    GlThread(const GlThread&) = delete;
    GlThread& operator=(const GlThread&) = delete;

    // Runs `job` on the thread and waits; an exception it throws is thrown here.
    void run(std::function<void()> job);

private:
    struct Job {
        std::function<void()> work;
        std::exception_ptr error;
        bool done = false;
    };
    void loop();

    std::mutex mutex_;
    std::condition_variable posted_, finished_;
    std::deque<Job*> jobs_;  // each owned by the waiting caller
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace fxbridge
