// The real program run as a hostile user runs it: closed standard streams, signals of every
// kind and inherited dispositions, file-size limits, long and read-only names, words that name
// no audio. Each case is a line of bash in a fresh folder, with "$K" the program; its exit
// status is the program's, and what is looked at afterwards is a second line of bash that must
// succeed. No case leaves a temporary file of an output behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct HostileCase {
    const char* what;
    std::string run;  // bash, in the case's folder; "$K" is the program
    int exitCode;
    std::string said;   // the host's one line ("koravel: ..."), "" when it says nothing
    std::string check;  // bash that must succeed afterwards; empty for none
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

// A case's run that exits 77 could not be tried here (as an automake test says so).
constexpr int kCannotBeTried = 77;

// A case that hangs is killed, and fails, rather than holding the tests.
int bash(const WorkDir& dir, const std::string& line, const std::string& redirections = "") {
    const std::string command = "cd " + shellQuoted(dir.path().string()) + " && K=" + shellQuoted(KORAVEL_BINARY) +
                                " timeout -s KILL 120 bash -c " + shellQuoted(line) + redirections;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The host's lines among the program's console lines (which go to standard error beside the
// host's when the log is on standard output), one after the other.
std::string hostLines(const std::string& err) {
    std::istringstream in(err);
    std::string line;
    std::string lines;
    while (std::getline(in, line))
        if (line.starts_with("koravel: ")) lines += (lines.empty() ? "" : "\n") + line;
    return lines;
}

class HostileRuns : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRuns, EndAsTheyShouldAndLeaveNoTemporaryFile) {
    const HostileCase& c = GetParam();
    WorkDir dir;
    const int code = bash(dir, c.run, " >" + shellQuoted(dir.file(".out")) + " 2>" + shellQuoted(dir.file(".err")));
    const std::string err = dir.read(".err");
    if (code == kCannotBeTried) GTEST_SKIP() << c.what << ": " << err;
    EXPECT_EQ(code, c.exitCode) << c.what << "\n" << err;
    EXPECT_EQ(hostLines(err), c.said) << c.what;
    if (!c.check.empty()) {
        EXPECT_EQ(bash(dir, c.check), 0) << c.what << ": " << c.check;
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << c.what << ": " << entry.path();
}

// A run long enough to be sent a signal a second into it, with every output.
const std::string kLongRun =
    "$K --headless --input=tone:440 --seconds=100000 --log=frames.log --notes=notes.tsv --record=heard.wav "
    "--snapshot=end.png >/dev/null 2>&1 & p=$!; sleep 1; ";
const std::string kEveryOutput = "test -s frames.log && test -s notes.tsv && test -s heard.wav && test -s end.png";

// The longest name a file system takes (NAME_MAX, 255), for each output.
const std::string kLongName = std::string(251, 'n');
// Only a user other than the superuser is refused a file it may not write; the case is not tried
// where nobody may run the program.
const std::string kAsNobody = "chmod 777 . && setpriv --reuid=nobody --regid=nogroup --clear-groups -- ";
const std::string kReadOnly = "{ " + kAsNobody +
                              "$K --version >/dev/null 2>&1 || exit 77; } && : >ro && chmod 444 ro && " + kAsNobody +
                              "$K --headless --input=silence --seconds=1.5 ";

const std::vector<HostileCase> kCases{
    // Closed standard streams.
    {"a log to a closed standard output is a failed write, not the notes' file",
     "$K --headless --input=demo --seconds=12 --log=- --notes=n.tsv >&-", 1,
     "koravel: cannot write standard output: Bad file descriptor",
     "head -n 1 n.tsv | grep -q '^# onset' && ! grep -q '# frame' n.tsv"},
    {"nor the recording", "$K --headless --input=tone:440 --seconds=3 --log=- --record=r.wav >&-", 1,
     "koravel: cannot write standard output: Bad file descriptor", "test ! -e r.wav || ! grep -qa '# frame' r.wav"},
    {"a notice to a closed standard error is not the log's first line",
     "$K --headless --input=silence --seconds=1.5 --log=l.tsv gone.ptc 2>&-", 0, "",
     "head -n 1 l.tsv | grep -q '^# frame'"},
    {"a closed standard input is not the recording",
     "$K --headless --input=tone:440 --seconds=1.5 --record=r.wav >/dev/null <&-", 0, "",
     "head -c 4 r.wav | grep -q RIFF"},

    // Signals that end the run as SIGTERM does, and those ignored from the start.
    {"SIGQUIT", kLongRun + "kill -QUIT $p; wait $p", 128 + SIGQUIT, "", kEveryOutput},
    {"SIGUSR1", kLongRun + "kill -USR1 $p; wait $p", 128 + SIGUSR1, "", kEveryOutput},
    {"SIGUSR2", kLongRun + "kill -USR2 $p; wait $p", 128 + SIGUSR2, "", kEveryOutput},
    {"SIGALRM", kLongRun + "kill -ALRM $p; wait $p", 128 + SIGALRM, "", kEveryOutput},
    {"a hang-up under nohup is ignored; SIGTERM ends the run",
     "nohup " + kLongRun + "kill -HUP $p; sleep 0.5; kill -TERM $p; wait $p", 128 + SIGTERM, "", kEveryOutput},
    {"a parent's ignored SIGINT stays ignored",
     "exec 2>/dev/null; set -m; trap '' INT; " + kLongRun + "kill -INT $p; sleep 0.5; kill -TERM $p; wait $p",
     128 + SIGTERM, "", kEveryOutput},

    // A first word that names no data file names the input, whatever it is.
    {"a missing audio file", "$K missing.wav --headless --seconds=3", 1,
     "koravel: cannot open audio file \"missing.wav\": No such file or directory", ""},
    {"a folder without audio", "mkdir take && $K take --headless --seconds=3", 1,
     "koravel: the folder take holds no audio file (--recursive also reads its subfolders)", ""},
    {"an endless device", "$K /dev/zero --headless --seconds=3", 1,
     "koravel: cannot decode audio file \"/dev/zero\": Format not recognised", ""},
    {"a text", "echo words >a.txt && $K a.txt --headless --seconds=3", 1,
     "koravel: cannot decode audio file \"a.txt\": Format not recognised", ""},

    // Outputs that would write one file, or replace one the run reads.
    {"two outputs of one name", "$K --headless --input=silence --seconds=1.5 --log=out --record=out", 2,
     "koravel: --log=out and --record=out are one file; give each output its own", "test ! -e out"},
    {"two names of one file", "$K --headless --input=silence --seconds=1.5 --log=out --notes=./out", 2,
     "koravel: --log=out and --notes=./out are one file; give each output its own", "test ! -e out"},
    {"a link to an output",
     ": >out && ln -s out link && $K --headless --input=silence --seconds=1.5 --log=out "
     "--snapshot=link",
     2, "koravel: --log=out and --snapshot=link are one file; give each output its own", "test ! -s out"},
    {"standard output and a file it is open on",
     "$K --headless --input=silence --seconds=1.5 --log=- --notes=o.txt >o.txt", 2,
     "koravel: --log=- and --notes=o.txt are one file; give each output its own", ""},
    {"an output over the input",
     "$K --headless --input=tone:440 --seconds=1.5 --record=song.wav >/dev/null && cp song.wav kept.wav && "
     "$K --headless --input=song.wav --record=song.wav",
     2,
     "koravel: --record=song.wav and the input song.wav are one file; an output may not replace what the run "
     "reads",
     "cmp -s song.wav kept.wav"},
    {"a batch's output over one of its inputs",
     "$K --headless --input=tone:440 --seconds=1.5 --record=a.wav >/dev/null && mkdir take && cp a.wav take/b.wav && "
     "cp a.wav kept.wav && $K --headless a.wav take --log=take/b.wav",
     2,
     "koravel: --log=take/b.wav and the input take/b.wav are one file; an output may not replace what the run "
     "reads",
     "cmp -s take/b.wav kept.wav"},
    {"a script's snapshot over the input",
     "$K --headless --input=tone:440 --seconds=1.5 --record=a.wav >/dev/null && cp a.wav kept.wav && "
     "printf 'at 1 snapshot a.wav\\nat 1.2 snapshot a.wav\\n' >s.txt && $K --headless --input=a.wav --script=s.txt",
     2,
     "koravel: the script's snapshot a.wav (line 1) and the input a.wav are one file; an output may not replace what "
     "the run reads",
     "cmp -s a.wav kept.wav"},
    {"a batch's script that takes pictures",
     "$K --headless --input=tone:440 --seconds=1.5 --record=a.wav >/dev/null && cp a.wav b.wav && "
     "printf 'at 1 snapshot p.png\\n' >s.txt && $K --headless a.wav b.wav --script=s.txt --log=out",
     2, "koravel: s.txt:1: a snapshot keeps what one input did; with several inputs, give one FILE",
     "test ! -e p.png && test ! -e out"},
    {"an output over the script", "echo 'at 1 quit' >s.txt && $K --headless --input=silence --log=s.txt --script=s.txt",
     2, "koravel: --log=s.txt and --script=s.txt are one file; an output may not replace what the run reads",
     "grep -q quit s.txt"},
    {"an output over the settings file",
     "echo STANDARDPITCH=442 >KORAVEL.INI && $K --headless --input=silence --seconds=1.5 --notes=KORAVEL.INI", 2,
     "koravel: --notes=KORAVEL.INI and the settings file KORAVEL.INI are one file; an output may not replace what "
     "the run reads",
     "grep -q 442 KORAVEL.INI"},
    {"standard output twice, and a device twice, are shared",
     "$K --headless --input=silence --seconds=1.5 --log=- --notes=- --record=/dev/null --snapshot=/dev/null >o.txt", 0,
     "", "grep -q '^# frame' o.txt"},

    // FIFOs: a wait for the other end ends on a signal or with the run's seconds.
    {"a log to a FIFO nobody reads", "mkfifo f && $K --headless --input=tone:440 --seconds=1 --log=f", 2,
     "koravel: cannot create f: no reader came within the run's --seconds", ""},
    {"notes", "mkfifo f && $K --headless --input=tone:440 --seconds=1 --notes=f", 2,
     "koravel: cannot create f: no reader came within the run's --seconds", ""},
    {"a recording", "mkfifo f && $K --headless --input=tone:440 --seconds=1 --record=f >/dev/null", 1,
     "koravel: cannot write the recording f: no reader came within the run's --seconds", ""},
    {"a snapshot", "mkfifo f && $K --headless --input=tone:440 --seconds=1 --snapshot=f >/dev/null", 1,
     "koravel: cannot write f: no reader came within the run's --seconds", ""},
    {"an input nobody writes", "mkfifo f && $K --headless --input=f --seconds=1", 1,
     "koravel: cannot open audio file \"f\": no writer came within the run's --seconds", ""},
    {"a first word", "mkfifo f && $K f --headless --seconds=1", 1,
     "koravel: cannot open audio file \"f\": no writer came within the run's --seconds", ""},
    {"SIGINT ends the wait of a log",
     "mkfifo f; $K --headless --input=tone:440 --log=f & p=$!; sleep 0.5; "
     "kill -INT $p; wait $p",
     128 + SIGINT, "koravel: cannot create f: interrupted by SIGINT", ""},
    {"SIGTERM that of a recording",
     "mkfifo f; $K --headless --input=tone:440 --record=f >/dev/null & p=$!; "
     "sleep 0.5; kill -TERM $p; wait $p",
     128 + SIGTERM,
     "koravel: cannot write the recording f: interrupted by "
     "SIGTERM",
     ""},
    {"SIGHUP that of the input", "mkfifo f; $K --headless --input=f & p=$!; sleep 0.5; kill -HUP $p; wait $p",
     128 + SIGHUP, "koravel: cannot open audio file \"f\": interrupted by SIGHUP", ""},
    {"a FIFO with a reader is written",
     "mkfifo f && { cat f >got & c=$!; } && $K --headless --input=tone:440 --seconds=1.5 --log=f; r=$?; wait $c; "
     "exit $r",
     0, "", "grep -q '^# frame' got"},
    {"a FIFO with a writer is read",
     "$K --headless --input=tone:440 --seconds=1.5 --record=r.wav >/dev/null && mkfifo f && { cat r.wav >f & } && "
     "$K --headless --input=f --log=l.tsv >/dev/null",
     0, "", "test $(grep -c 440 l.tsv) -gt 1"},

    // Names of every length the file system takes.
    {"outputs of 255 characters",
     "$K --headless --input=tone:440 --seconds=1.5 --log=" + kLongName + ".tsv --notes=" + kLongName +
         ".txt --record=" + kLongName + ".wav --snapshot=" + kLongName + ".png >/dev/null",
     0, "",
     "test -s " + kLongName + ".tsv && test -s " + kLongName + ".txt && test -s " + kLongName + ".wav && test -s " +
         kLongName + ".png"},

    // A file the user may not write is kept by every output.
    {"a read-only log", kReadOnly + "--log=ro", 2, "koravel: cannot create ro: Permission denied", "test ! -s ro"},
    {"read-only notes", kReadOnly + "--notes=ro", 2, "koravel: cannot create ro: Permission denied", "test ! -s ro"},
    {"a read-only recording", kReadOnly + "--record=ro", 2, "koravel: cannot create ro: Permission denied",
     "test ! -s ro"},
    {"a read-only snapshot", kReadOnly + "--snapshot=ro", 2, "koravel: cannot write the snapshot ro: Permission denied",
     "test ! -s ro"},
    {"a read-only snapshot of a script", "echo 'at 1 snapshot ro' >s.txt && " + kReadOnly + "--script=s.txt", 0,
     "koravel: cannot write ro: Permission denied", "test ! -s ro"},

    // The file-size limit.
    {"a log past the size limit is a failed write",
     "ulimit -f 4; $K --headless --input=tone:440 --seconds=120 --log=out >/dev/null", 1,
     "koravel: cannot write out: File too large", "test ! -e out"},
    {"a recording past the size limit",
     "ulimit -f 4; $K --headless --input=tone:440 --seconds=120 --record=out.wav >/dev/null", 1,
     "koravel: cannot write the recording out.wav: System error : File too large.", "test ! -e out.wav"},
};

INSTANTIATE_TEST_SUITE_P(Table, HostileRuns, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                             return "case" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace e2e
