#pragma once
#include <string>
#include <vector>

namespace host {

// One file of a batch: where it is read from, and the name its rows carry in the `file` column.
struct BatchFile {
    std::string path;   // "-" for standard input
    std::string label;  // the name as given, or the folder as given followed by the path inside it
};

// The batch's files in the order they are tuned, and the words that named nothing usable.
struct BatchInputs {
    std::vector<BatchFile> files;
    // One line each for standard error: a word that is neither a file nor a folder ("cannot open
    // x: No such file or directory") or a folder without an audio file; the batch goes on without
    // it and ends with exit code 1.
    std::vector<std::string> errors;
    // Whether the rows carry a `file` column: more than one word, or a folder. A lone "-" is one
    // input, whose outputs are exactly a single run's.
    bool labelled = false;
};

// Whether a file in a folder is audio the file input reads, by its extension (any case): the
// ones libsndfile names for its formats, and their common other spellings.
bool hasAudioExtension(const std::string& name);

// The words in the order given; a folder stands for the audio files in it, sorted by name (a
// subfolder, with `recursive`, in its place among them, its own files sorted the same way).
BatchInputs expandBatchInputs(const std::vector<std::string>& words, bool recursive);

}  // namespace host
