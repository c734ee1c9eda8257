#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace views {
class ReplacingFile;
}

namespace host {

// A text file the run writes as it goes (the log, the notes), or standard output for "-". The
// first failure is kept and nothing more is written; finish() flushes and closes, and is where a
// full disk shows at the latest. A regular file is written beside its place and put there by
// finish(), so an older file of the name stays until the new one is complete; a device or a FIFO
// is written as it is.
class TextOutput {
public:
    // Check error() afterwards: a file that cannot be created fails at once. A header (none when
    // empty) goes before the first line; a file gets it even when no line ever comes, standard
    // output only with the first line, so that console lines of the start come before it.
    explicit TextOutput(std::string path, std::string header = {});
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    bool toStandardOutput() const { return path_ == "-"; }
    const std::string& path() const { return path_; }
    // False once anything failed.
    bool ok() const { return error_.empty(); }
    // The reader at the other end of a pipe went away: no fault to report, only the end.
    bool readerGone() const { return readerGone_; }
    const std::string& error() const { return error_; }

    // One line; its line end is added. Standard output is flushed after each line, for a
    // watcher reading line by line.
    bool writeLine(const std::string& line);
    bool finish();
    // Gives up before anything was meant to be kept: a file is never put in place, and an older
    // one of its name stays as it was.
    void abandon();

private:
    void fail(const char* doing);

    bool putHeader();

    std::string path_;
    std::string header_;
    bool headerWritten_ = false;
    std::unique_ptr<views::ReplacingFile> replacing_;
    std::FILE* file_ = nullptr;
    std::string error_;
    bool readerGone_ = false;
};

}  // namespace host
