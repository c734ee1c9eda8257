// The batch's parts that need no program: the file column in each format, a file's log held in
// memory, the progress line's text, the folder's files in their order, and the word list that
// makes a batch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/base/Options.h"
#include "host/batch/BatchInputs.h"
#include "host/batch/BatchProgress.h"
#include "host/batch/BatchTable.h"
#include "host/batch/HeldRows.h"
#include "host/outputs/FrameLog.h"

namespace host {
namespace {

// Tab-separated rows write a tab in the label as \t and double a backslash; comma-separated rows
// quote a label holding a comma or quote and double its quotes. JSON rows get a file member right
// after the opening brace, with no comma when the object was empty.
TEST(BatchTable, TheFileColumnLeadsInEachFormatAndANameKeepsTheRowReadable) {
    struct Case {
        LogFormat format;
        std::string label;
        std::string row;
        std::string expected;
    };
    const Case cases[] = {
        {LogFormat::Tsv, "a.wav", "0.000\t1.490", "a.wav\t0.000\t1.490"},
        {LogFormat::Tsv, "odd\tname\\x.wav", "1", "odd\\tname\\\\x.wav\t1"},
        {LogFormat::Csv, "a.wav", "0.000,1.490", "a.wav,0.000,1.490"},
        {LogFormat::Csv, "b,\"c\".wav", "1", "\"b,\"\"c\"\".wav\",1"},
        {LogFormat::Jsonl, "a.wav", "{\"onset\":0.0}", "{\"file\":\"a.wav\",\"onset\":0.0}"},
        {LogFormat::Jsonl, "q\".wav", "{}", "{\"file\":\"q\\\".wav\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(labelledRow(c.row, c.label, c.format), c.expected) << c.label;
    // The new column's name goes behind the leading # mark, which must stay first on the line.
    // JSON lines have no header, so an empty one stays empty.
    EXPECT_EQ(labelledHeader("# onset\tend", LogFormat::Tsv), "# file\tonset\tend");
    EXPECT_EQ(labelledHeader("onset,end", LogFormat::Csv), "file,onset,end");
    EXPECT_EQ(labelledHeader("", LogFormat::Jsonl), "");
}

// A file's log held, and past its limit or the batch's in the file it goes on in, is what --log
// writes: its lines without the header in memory, the whole file once spilled.
TEST(BatchHeldLog, AShortLogStaysInMemoryAndALongOneGoesOnInItsFileAsTheLogWritesIt) {
    struct Case {
        int frames;
        std::size_t heldByOthers;
        bool spilled;
    };
    // The 40000-frame case outgrows the file's own limit while the batch's count starts at zero.
    // The last has only three frames but starts with that count at kAllHeldAtMost, so the shared
    // limit alone makes it spill.
    const Case cases[] = {
        {0, 0, false},
        {3, 0, false},
        {40000, 0, true},
        {3, HeldRows::kAllHeldAtMost, true},
    };
    const auto folder = std::filesystem::temp_directory_path() / ("koravel-held-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const LogFormat format : {LogFormat::Tsv, LogFormat::Csv, LogFormat::Jsonl}) {
        for (const Case& c : cases) {
            const std::string logged = (folder / "frames.log").string(), spill = (folder / "spill.log").string();
            HeldRows held;
            std::atomic<std::size_t> allHeld{c.heldByOthers};
            {
                // Both logs get the same reports and times, which makes the plain log the
                // reference. The inner scope destroys them before their files are read back.
                FrameLog log(logged, format);
                HeldFrameLog heldLog(held, allHeld, spill, format);
                for (int i = 1; i <= c.frames; ++i) {
                    app::FrameReport report;
                    report.frame = static_cast<std::uint64_t>(i);
                    // The step matches the 0.025 s below, counted in nanoseconds. The LL suffix
                    // keeps the product in 64 bits: frame 40000 gives 1,000,000,000,000.
                    report.handOver = i * 25'000'000LL;
                    report.peakMax = static_cast<std::int16_t>(i % 128);
                    report.effectiveRate = 11025.0;
                    ASSERT_TRUE(log.frame(report, i * 0.025));
                    ASSERT_TRUE(heldLog.frame(report, i * 0.025));
                }
                ASSERT_TRUE(log.finish());
                ASSERT_TRUE(heldLog.finish());
            }
            const std::string whole = read(logged);
            const std::string header = format == LogFormat::Jsonl ? "" : FrameLog::header(format) + "\n";
            SCOPED_TRACE(std::to_string(c.frames) + " frames, header " + header);
            EXPECT_EQ(held.spilled, c.spilled);
            // The shared count must be what the others hold plus this file's text. After a spill
            // that text is empty, so the count is back at its starting value.
            EXPECT_EQ(allHeld.load(), c.heldByOthers + held.text.size());
            if (held.spilled) {
                EXPECT_EQ(held.text, "");
                EXPECT_EQ(read(spill), whole);
            } else {
                EXPECT_EQ(header + held.text, whole);
                EXPECT_FALSE(std::filesystem::exists(spill));
            }
            // A spill file left here would fail the next format's first case, which expects none.
            // Removing one that was never made is no error.
            std::filesystem::remove(spill);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(BatchProgress, TheLineSaysFilesHoursSpeedAndTimeLeft) {
    struct Case {
        BatchStanding standing;
        std::string expected;
    };
    // The values are files done, files in all, seconds of audio done, seconds in all, and seconds
    // elapsed. In the second row 1800 s done in 1 s is 1800x, and the 5400 s remaining take 3 s
    // more. With nothing elapsed there is no speed to divide by, hence the dashes.
    const Case cases[] = {
        {{0, 3, 0.0, 0.0, 0.0}, "0/3 files, 0.00 h of audio, 0x real time, -- left"},
        {{1, 4, 1800.0, 7200.0, 1.0}, "1/4 files, 0.50 h of audio, 1800x real time, 0:03 left"},
        {{2, 2, 36000.0, 36000.0, 4.5}, "2/2 files, 10.00 h of audio, 8000x real time, 0:00 left"},
        {{0, 9, 1000.0, 3601000.0, 1.0}, "0/9 files, 0.28 h of audio, 1000x real time, 1:00:00 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(progressLine(c.standing), c.expected);
}

TEST(BatchInputs, AFolderIsItsAudioFilesByNameAndSubfoldersOnlyWhenRecursive) {
    const auto root = std::filesystem::temp_directory_path() / ("koravel-batch-inputs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    for (const char* name : {"b.wav", "a.FLAC", "notes.txt", "sub/c.ogg", "sub/deeper/d.wav", ".hidden/e.wav"}) {
        std::filesystem::create_directories((root / name).parent_path());
        // The content is one byte and no audio, so files are picked by name: a.FLAC counts despite
        // its capitals, and notes.txt does not.
        std::ofstream(root / name) << "x";
    }
    const std::string folder = root.string();
    const auto names = [](const BatchInputs& inputs) {
        std::vector<std::string> found;
        for (const BatchFile& file : inputs.files) found.push_back(file.label);
        return found;
    };
    const BatchInputs flat = expandBatchInputs({folder}, false);
    EXPECT_TRUE(flat.labelled);
    EXPECT_EQ(names(flat), (std::vector<std::string>{folder + "/a.FLAC", folder + "/b.wav"}));
    // Arguments keep their order, and sorting applies within the folder. x.wav is listed though
    // the test never creates it, the trailing slash is not doubled in the labels, and hidden
    // subfolders are entered too.
    const BatchInputs deep = expandBatchInputs({"x.wav", folder + "/"}, true);
    EXPECT_EQ(names(deep),
              (std::vector<std::string>{"x.wav", folder + "/.hidden/e.wav", folder + "/a.FLAC", folder + "/b.wav",
                                        folder + "/sub/c.ogg", folder + "/sub/deeper/d.wav"}));
    EXPECT_FALSE(expandBatchInputs({"-"}, false).labelled);
    std::filesystem::remove_all(root);
}

TEST(BatchInputs, HeadlessSeveralWordsAFolderOrADashAreABatch) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> batch;
        int exitCode;
    };
    const std::string folder = std::filesystem::temp_directory_path().string();
    // One plain file is no batch, nor are several without --headless; with song.ptc first, b.wav
    // does not make one either. An --input beside several files, or zero jobs, ends with exit code
    // 2, and such an outcome may carry no options to look at.
    const Case cases[] = {
        {{"--headless", "a.wav", "b.wav", "-j4"}, {"a.wav", "b.wav"}, 0},
        {{"--headless", "-"}, {"-"}, 0},
        {{"--headless", folder}, {folder}, 0},
        {{"--headless", "a.wav"}, {}, 0},
        {{"--headless", "song.ptc", "b.wav"}, {}, 0},
        {{"a.wav", "b.wav"}, {}, 0},
        {{"--headless", "--input=demo", "a.wav", "b.wav"}, {}, 2},
        {{"--headless", "a.wav", "b.wav", "--jobs=0"}, {}, 2},
    };
    for (const Case& c : cases) {
        const OptionsOutcome outcome = parseOptions(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.args.back() << ": " << outcome.text;
        if (!outcome.options) continue;
        EXPECT_EQ(outcome.options->batchInputs, c.batch) << c.args.back();
        if (!c.batch.empty()) {
            EXPECT_TRUE(outcome.options->programArguments.empty());
        }
    }
    EXPECT_EQ(parseOptions({"--headless", "a.wav", "b.wav", "-j4"}).options->jobs, 4);
    EXPECT_EQ(parseOptions({"--headless", "a.wav", "b.wav", "-j", "2"}).options->jobs, 2);
}

}  // namespace
}  // namespace host
