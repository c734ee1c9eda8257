// Many recordings in one call, through the real program: files, a folder and standard input,
// their rows one table with a leading file column in every format, the same bytes for any number
// of jobs, a file that cannot be read left out, and what several inputs refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

// exitCode stays -1 unless the shell itself ended normally, so it cannot be mistaken for a status
// the program returned.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program in `dir` with `stdinFrom` (a file in dir) as its standard input, or none.
Outcome runIn(const WorkDir& dir, const std::vector<std::string>& words, const std::string& stdinFrom = {}) {
    std::string command = "cd " + shellQuoted(dir.path().string()) + " && ";
    // The program is the last command of the pipeline, so the status the shell gives is the
    // program's and not that of cat.
    command += stdinFrom.empty() ? "" : "cat " + shellQuoted(stdinFrom) + " | ";
    command += shellQuoted(KORAVEL_BINARY);
    for (const std::string& word : words) command += " " + shellQuoted(word);
    command += " >" + shellQuoted(dir.file(".out")) + " 2>" + shellQuoted(dir.file(".err"));
    // Without a file, standard input is at its end from the start, so a run that reads it cannot
    // wait on the terminal the tests were started from.
    if (stdinFrom.empty()) command += " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read(".out"), dir.read(".err")};
}

// The newline at the end of the text does not add an empty line, so the size is the number of
// rows, header included.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Three notes, one of them in a folder of two (the other is no audio and is left out).
void writeNotes(const WorkDir& dir) {
    // The tests count on these sounds: a.wav gives one note, while the half second of silence in
    // take/b.wav parts its tones into two. The capital extension of c.WAV checks that a folder's
    // files are found whatever the case.
    CardSound().tone(220.0, 60.0, 1.5).write(dir.file("a.wav"));
    std::filesystem::create_directories(dir.file("take"));
    CardSound().tone(330.0, 60.0, 1.0).silence(0.5).tone(440.0, 60.0, 1.0).write(dir.file("take/b.wav"));
    CardSound().tone(523.25, 60.0, 1.2).write(dir.file("take/c.WAV"));
    dir.write("take/notes.txt", "not audio\n");
}

// Each file's own run, its rows with the name in front: what the table must hold for it.
std::vector<std::string> ownRows(const WorkDir& dir, const std::string& file, const std::string& option) {
    const Outcome own = runIn(dir, {"--headless", file, option + "=-"});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    std::vector<std::string> rows;
    // A run with one input has no file column, so the name and a tab are put in front of each row
    // here. The header is dropped, as the batch has one of its own.
    for (const std::string& line : linesOf(own.out))
        if (!line.starts_with("#")) rows.push_back(file + "\t" + line);
    return rows;
}

TEST(Batch, FilesAndAFolderAreOneTableOfEachFilesOwnRows) {
    WorkDir dir;
    writeNotes(dir);
    for (const std::string option : {"--log", "--notes"}) {
        const Outcome batch = runIn(dir, {"--headless", "a.wav", "take", option + "=-"});
        ASSERT_EQ(batch.exitCode, 0) << batch.err;
        std::vector<std::string> expected;
        // This is the order the table must keep: inputs as given on the command line, and a
        // folder's files by name in the folder's place.
        for (const char* file : {"a.wav", "take/b.wav", "take/c.WAV"}) {
            const std::vector<std::string> rows = ownRows(dir, file, option);
            // Two empty lists would compare equal, so each file must bring at least one row.
            EXPECT_FALSE(rows.empty()) << file;
            expected.insert(expected.end(), rows.begin(), rows.end());
        }
        std::vector<std::string> lines = linesOf(batch.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.front().starts_with("# file\t")) << lines.front();
        // Only the first line is taken off. A header repeated between files would stay in the list
        // and fail the comparison.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, expected) << option;
    }
}

TEST(Batch, TheFileColumnLeadsInEveryFormat) {
    WorkDir dir;
    writeNotes(dir);
    struct FormatCase {
        const char* format;
        std::string firstLine;
        std::string secondLineStart;
    };
    // JSON Lines has no header, so its first line is already the row of a.wav, and as that file
    // has one note the second line belongs to take/b.wav. The other two formats have the header
    // first.
    const FormatCase cases[] = {
        {"tsv", "# file\tonset\tend\tname\tmidi\tfrequency\tcents\tframes", "a.wav\t"},
        {"csv", "file,onset,end,name,midi,frequency,cents,frames", "a.wav,"},
        {"jsonl", "{\"file\":\"a.wav\",\"onset\":", "{\"file\":\"take/b.wav\",\"onset\":"},
    };
    for (const FormatCase& c : cases) {
        const Outcome run =
            runIn(dir, {"--headless", "a.wav", "take", "--notes=-", std::string("--log-format=") + c.format});
        ASSERT_EQ(run.exitCode, 0) << c.format << ": " << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        // Stops the test before lines[0] and lines[1] are read from a shorter list.
        ASSERT_GE(lines.size(), 2u) << c.format;
        EXPECT_TRUE(lines[0].starts_with(c.firstLine)) << c.format << ": " << lines[0];
        EXPECT_TRUE(lines[1].starts_with(c.secondLineStart)) << c.format << ": " << lines[1];
    }
}

TEST(Batch, EveryNumberOfJobsGivesTheSameBytes) {
    WorkDir dir;
    writeNotes(dir);
    std::string first;
    // The three ways to give the number: joined to -j, as the word after it, and with the long
    // option. The word after -j is added in the loop, making 3 jobs.
    for (const char* jobs : {"-j1", "-j", "--jobs=4"}) {
        // take/b.wav comes in twice, through its folder and by its own name, and a.wav stands
        // after the folder, so the order of the inputs is not the order of the names. One table
        // goes to a file and the other to standard output, so both kinds of output are compared.
        std::vector<std::string> words = {"--headless", "take", "a.wav", "take/b.wav", "--log=frames.log", "--notes=-"};
        words.push_back(jobs);
        if (std::string(jobs) == "-j") words.push_back("3");
        const Outcome run = runIn(dir, words);
        ASSERT_EQ(run.exitCode, 0) << jobs << ": " << run.err;
        const std::string both = run.out + dir.read("frames.log");
        // The run with one job sets the reference the others must match. All runs write the same
        // frames.log, so a log that grew from run to run would fail here too.
        if (first.empty()) first = both;
        EXPECT_EQ(both, first) << jobs;
    }
    // Makes sure the equal outputs are real tables and not a few lines.
    EXPECT_GT(linesOf(first).size(), 60u);
}

TEST(Batch, StandardInputIsAnInput) {
    WorkDir dir;
    writeNotes(dir);
    // A lone "-" is one input: the outputs are those of the file named.
    const Outcome alone = runIn(dir, {"--headless", "-", "--notes=-"}, "take/b.wav");
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.out, runIn(dir, {"--headless", "take/b.wav", "--notes=-"}).out);
    const Outcome beside = runIn(dir, {"--headless", "a.wav", "-", "--notes=-"}, "take/b.wav");
    ASSERT_EQ(beside.exitCode, 0) << beside.err;
    const std::vector<std::string> lines = linesOf(beside.out);
    // The header, one note of a.wav and the two of take/b.wav, which came through the pipe and so
    // carries "-" as its name.
    ASSERT_EQ(lines.size(), 4u) << beside.out;
    EXPECT_TRUE(lines[1].starts_with("a.wav\t")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("-\t")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("-\t")) << lines[3];
}

TEST(Batch, AFileThatCannotBeReadIsLeftOutAndTheRunFails) {
    WorkDir dir;
    writeNotes(dir);
    // It begins with the RIFF mark but has no valid content, so it fails while being read, whereas
    // gone.wav does not exist at all. Both must be reported without stopping the files after them.
    dir.write("broken.wav", "RIFF and then nothing a WAV holds\n");
    const Outcome run = runIn(dir, {"--headless", "a.wav", "broken.wav", "gone.wav", "take/c.WAV", "--notes=-"});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> errors = linesOf(run.err);
    // One line for each bad file, in the order of the inputs, and nothing about the good ones.
    ASSERT_EQ(errors.size(), 2u) << run.err;
    EXPECT_NE(errors[0].find("broken.wav"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("gone.wav"), std::string::npos) << errors[1];
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_TRUE(lines[1].starts_with("a.wav\t"));
    EXPECT_TRUE(lines[2].starts_with("take/c.WAV\t"));
}

TEST(Batch, WhatKeepsOneInputIsRefusedWithSeveral) {
    WorkDir dir;
    writeNotes(dir);
    for (const std::string option : {"--record=r.wav", "--snapshot=s.png"}) {
        const Outcome run = runIn(dir, {"--headless", "a.wav", "take/b.wav", option});
        // A refused command line ends with 2, unlike the 1 of a batch in which some file could not
        // be read.
        EXPECT_EQ(run.exitCode, 2) << option;
        const std::string name = option.substr(0, option.find('='));
        EXPECT_TRUE(run.err.starts_with("koravel: " + name + " keeps what one input did; with several inputs"))
            << run.err;
        // The refusal must come before any output is opened, so r.wav or s.png must not exist, not
        // even empty.
        EXPECT_FALSE(std::filesystem::exists(dir.file(option.substr(option.find('=') + 1))));
    }
}

// SIGINT while standard input gives nothing: the files done are put out whole, no more begin.
TEST(Batch, ASignalEndsTheBatchWithEveryOutputWhole) {
    WorkDir dir;
    writeNotes(dir);
    // sleep 5 holds the pipe open without sending a byte, so with one job the program finishes
    // a.wav, then waits on "-" and never reaches take. $! is the last process of the pipeline, the
    // program itself, so the signal goes to it and wait gives its status. The one second before
    // the kill has to be enough for a.wav to be done.
    const std::string command = "cd " + shellQuoted(dir.path().string()) + " && (sleep 5 | " +
                                shellQuoted(KORAVEL_BINARY) +
                                " --headless -j1 a.wav - take --notes=notes.tsv 2>err & pid=$!; sleep 1; kill -INT "
                                "$pid; wait $pid; echo $? >code)";
    // This status is that of the final echo; the program's own is in the file code.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // 128 plus 2, the number of SIGINT.
    EXPECT_EQ(dir.read("code"), "130\n");
    EXPECT_EQ(dir.read("err"), "");
    const std::vector<std::string> lines = linesOf(dir.read("notes.tsv"));
    // Only the header and the one note of a.wav: the input cut short leaves no row, and neither
    // does the folder after it.
    ASSERT_EQ(lines.size(), 2u) << dir.read("notes.tsv");
    EXPECT_TRUE(lines[0].starts_with("# file\t"));
    EXPECT_TRUE(lines[1].starts_with("a.wav\t"));
}

}  // namespace
}  // namespace e2e
