#pragma once

namespace host {

// The base of a guard that holds something of the process's or the thread's (a folder, ALSA's
// error handler, the signals' dispositions, where the thread's messages go) from its making to
// its end: a copy would give it back twice.
class NonCopyable {
public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};

}  // namespace host
