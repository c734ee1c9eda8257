#pragma once
// Programs started as a batch job starts them: standard output on a pipe, standard error to
// /dev/null, timed to a given line of the output and to the end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Timing {
    double toLine = 0.0;  // seconds to the wanted line, 0 when there was none
    double toEnd = 0.0;
    bool started = false;
    bool ok = false;  // started, ended with exit code 0 and, when a line was wanted, wrote it
};

// Starts args (args[0] looked up on PATH when it has no slash) and times the line-th line
// (none when line is 0) and the end.
inline Timing timeRun(std::vector<std::string> args, int line) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Timing timing;
    if (spawned != 0) {
        ::close(out[0]);
        return timing;
    }
    timing.started = true;
    int lines = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n' && ++lines == line)
                timing.toLine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    timing.toEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (line == 0 || timing.toLine > 0.0);
    return timing;
}

}  // namespace bench
