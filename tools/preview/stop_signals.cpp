#include "preview/stop_signals.h"

#include <csignal>

namespace preview {
namespace {

// What a signal handler may write: the number of the signal that came, 0 before one.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void noteStop(int signal) { gStopSignal = signal; }

constexpr int kSignals[] = {SIGINT, SIGTERM};

}  // namespace

StopSignals::StopSignals() {
    gStopSignal = 0;
    for (int signal : kSignals) std::signal(signal, noteStop);
}

StopSignals::~StopSignals() {
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
}

bool StopSignals::requested() const { return gStopSignal != 0; }

std::string StopSignals::name() const {
    switch (gStopSignal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return {};
    }
}

}  // namespace preview
