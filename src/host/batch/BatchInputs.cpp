/*
 * Flattens command-line words into a list of files with their labels. expandBatchInputs passes on
 * a word that is no folder as it stands, and sends a folder through audioFilesIn, which keeps the
 * regular files that hasAudioExtension accepts. The set of extensions is built from libsndfile at
 * the first question and shared by later ones. Trouble with a folder becomes a line in errors
 * beside the files that were found, so one bad word does not stop the others.
 */
#include "host/batch/BatchInputs.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

std::string lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of a UTF-8 name can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What libsndfile reads, by the extensions it gives its major formats, and the other names in use
// for the same formats.
std::set<std::string> audioExtensions() {
    std::set<std::string> names = {"aif", "aiff", "aifc", "ogg", "oga", "opus", "wave", "bwf"};
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The field carries the index in and is overwritten with the format's own code, so each
        // turn starts from a fresh info.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension != nullptr)
            names.insert(lowered(info.extension));
    }
    return names;
}

// The audio files under `folder`, as paths relative to it, sorted by name one folder level after
// another (std::filesystem::path compares element by element).
std::vector<fs::path> audioFilesIn(const fs::path& folder, bool recursive, std::error_code& error) {
    std::vector<fs::path> found;
    const auto take = [&](const fs::directory_entry& entry) {
        // An entry whose status cannot be read counts as not regular and is passed over, without
        // ending the walk.
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && hasAudioExtension(entry.path().filename().string()))
            found.push_back(entry.path().lexically_relative(folder));
    };
    if (recursive) {
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            take(*it);
    } else {
        // Stepping with increment(error) rather than ++ keeps a failure from throwing; the loop
        // then ends and what was found so far is kept.
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            take(*it);
    }
    // Directory iteration has no specified order, so the sort is what makes the batch's order
    // repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::string joined(const std::string& folder, const fs::path& inside) {
    if (folder.empty() || folder.back() == '/') return folder + inside.string();
    return folder + "/" + inside.string();
}

}  // namespace

bool hasAudioExtension(const std::string& name) {
    static const std::set<std::string> extensions = audioExtensions();
    const auto dot = name.rfind('.');
    // A name such as ".wav" is a hidden file without an extension, so a dot in first place does
    // not count.
    if (dot == std::string::npos || dot == 0) return false;
    return extensions.contains(lowered(name.substr(dot + 1)));
}

BatchInputs expandBatchInputs(const std::vector<std::string>& words, bool recursive) {
    BatchInputs inputs;
    inputs.labelled = words.size() > 1;
    for (const std::string& word : words) {
        std::error_code error;
        // "-" is tested first, so it means standard input even where a folder has that name.
        if (word == "-" || !fs::is_directory(word, error)) {
            // A file that is missing or not audio is found out when it is opened, in its turn.
            inputs.files.push_back({word, word});
            continue;
        }
        // Set for a folder even if it yields a single file or none.
        inputs.labelled = true;
        const std::vector<fs::path> inside = audioFilesIn(word, recursive, error);
        // A folder that fails partway gives both this line and the files listed before the
        // failure.
        if (error)
            inputs.errors.push_back("cannot read the folder " + word + ": " + error.message());
        else if (inside.empty())
            inputs.errors.push_back("the folder " + word + " holds no audio file" +
                                    (recursive ? "" : " (--recursive also reads its subfolders)"));
        for (const fs::path& path : inside) {
            const std::string name = joined(word, path);
            inputs.files.push_back({name, name});
        }
    }
    return inputs;
}

}  // namespace host
