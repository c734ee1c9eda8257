/*
 * Gathers the rows of finished files into the batch's log and notes tables. The constructor opens
 * those that have a path, with a header that leads with the file column; a table that was not
 * asked for stays null and is skipped everywhere. The caller checks startFailure first, then
 * appends file by file, and finishes at the end.
 */
#include "host/batch/BatchOutputs.h"

#include "host/batch/BatchTable.h"
#include "host/outputs/FrameLog.h"
#include "host/outputs/NoteLog.h"

namespace host {

BatchOutputs::BatchOutputs(const HostOptions& options) : format_(options.logFormat) {
    if (!options.logPath.empty())
        log_ = std::make_unique<TextOutput>(options.logPath, labelledHeader(FrameLog::header(format_), format_));
    if (!options.notesPath.empty())
        notes_ = std::make_unique<TextOutput>(options.notesPath, labelledHeader(NoteLog::header(format_), format_));
}

std::string BatchOutputs::startFailure() {
    for (TextOutput* output : {log_.get(), notes_.get()}) {
        if (output == nullptr || output->ok()) continue;
        const std::string why = output->error();
        // Both tables are given up, the one that opened well included, since the batch will not
        // run.
        for (TextOutput* made : {log_.get(), notes_.get()})
            if (made != nullptr) made->abandon();
        return why;
    }
    return {};
}

bool BatchOutputs::append(const HeldRows& log, const std::string& logPath, const std::string& notesPath,
                          const std::string& label) {
    bool ok = true;
    if (log_)
        ok = (log.spilled ? appendRows(logPath, label, format_, true, *log_)
                          : appendHeldRows(log.text, label, format_, *log_)) &&
             ok;
    // The append stands left of && so that the notes are still written when the log has just
    // failed.
    if (notes_) ok = appendRows(notesPath, label, format_, true, *notes_) && ok;
    return ok;
}

std::string BatchOutputs::failure(bool& readerGone) const {
    // The log is looked at first, so its reason hides one from the notes; readerGone is left
    // untouched when neither failed.
    for (const TextOutput* output : {log_.get(), notes_.get()}) {
        if (output == nullptr || output->ok()) continue;
        readerGone = output->readerGone();
        return output->error();
    }
    return {};
}

bool BatchOutputs::finish() {
    bool ok = true;
    // As in append, finish comes before ok, so a failed log does not keep the notes from being
    // finished.
    for (TextOutput* output : {log_.get(), notes_.get()})
        if (output != nullptr) ok = output->finish() && ok;
    return ok;
}

}  // namespace host
