#include "host/run/SignalWatch.h"

#include <atomic>

#include "host/base/CaughtSignal.h"

namespace host {

namespace {

// The signals noted only when a process sends them (kill), not when the terminal does; set by
// the watch as it begins, read by the handler.
std::atomic<bool> onlySent[NSIG]{};

extern "C" void noteSignal(int signal, siginfo_t* info, void*) {
    // A positive code is the kernel's own (the terminal's Ctrl+C or Ctrl+\); kill's are 0 or below.
    if (signal > 0 && signal < NSIG && onlySent[signal].load() && info != nullptr && info->si_code > 0) return;
    noteCaughtSignal(signal);
}

bool startedIgnored(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// The disposition a watched signal gets: the note, unless the process was started with the
// signal ignored, which whoever started it meant to hold for the whole run. SIGINT and SIGQUIT
// ignored together are how a shell without job control starts a command in the background, to
// keep the terminal's keys from it; a process that sends either still ends the run.
void watch(int signal, bool shellBackground, struct sigaction& previous) {
    sigaction(signal, nullptr, &previous);
    const bool sentOnly = shellBackground && (signal == SIGINT || signal == SIGQUIT);
    onlySent[signal].store(sentOnly);
    if (previous.sa_handler == SIG_IGN && !sentOnly) return;
    struct sigaction action {};
    action.sa_sigaction = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(signal, &action, nullptr);
}

void ignore(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
}

}  // namespace

SignalWatch::SignalWatch() {
    forgetCaughtSignal();
    const bool shellBackground = startedIgnored(SIGINT) && startedIgnored(SIGQUIT);
    int i = 0;
    for (const int signal : kWatched) watch(signal, shellBackground, previous_[i++]);
    for (const int signal : kIgnored) ignore(signal, previous_[i++]);
}

SignalWatch::~SignalWatch() {
    int i = 0;
    for (const int signal : kWatched) sigaction(signal, &previous_[i++], nullptr);
    for (const int signal : kIgnored) sigaction(signal, &previous_[i++], nullptr);
}

int SignalWatch::caught() { return caughtSignal(); }

}  // namespace host
