#pragma once
#include <memory>
#include <string>

#include "host/base/Options.h"
#include "host/batch/HeldRows.h"
#include "host/outputs/TextOutput.h"

namespace host {

// A batch's --log and --notes: one table each of every file's rows in input order, after a
// header with the leading `file` column.
class BatchOutputs {
public:
    explicit BatchOutputs(const HostOptions& options);

    // Why the outputs cannot start; every one made is then given up, so that an older file of
    // its name stays as it was.
    std::string startFailure();
    bool hasLog() const { return log_ != nullptr; }
    bool hasNotes() const { return notes_ != nullptr; }
    // One file's rows from its own outputs, the log's held (or, spilled, at logPath); false when
    // a write failed (the batch then stops).
    bool append(const HeldRows& log, const std::string& logPath, const std::string& notesPath,
                const std::string& label);
    // The first failure's reason, empty for none; readerGone: it was only the reader going away.
    std::string failure(bool& readerGone) const;
    bool finish();

private:
    LogFormat format_;
    std::unique_ptr<TextOutput> log_;
    std::unique_ptr<TextOutput> notes_;
};

}  // namespace host
