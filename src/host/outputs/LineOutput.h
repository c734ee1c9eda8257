#pragma once
#include <string>

#include "host/outputs/Output.h"
#include "host/outputs/TextOutput.h"

namespace host {

// An output written as lines of text (the log, the notes), to a file or standard output.
class LineOutput : public Output {
public:
    LineOutput(const std::string& path, std::string header) : output_(path, std::move(header)) {}

    std::string startFailure() const override { return output_.error(); }
    bool finish() override { return output_.finish(); }
    void abandon() override { output_.abandon(); }
    const std::string& error() const override { return output_.error(); }
    bool readerGone() const override { return output_.readerGone(); }

protected:
    TextOutput output_;
};

}  // namespace host
