// The compiled half of the Python module: koravel._koravel.run() runs the tuner over a file or
// over samples on a machine of its own, without the interpreter's lock, and gives the log's
// frames and the notes as columns of numpy arrays, which koravel/__init__.py makes the tables.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/embed/EmbeddedRun.h"

namespace py = pybind11;

namespace {

template <typename T, typename Row, typename Get>
py::array_t<T> column(const std::vector<Row>& rows, Get get) {
    py::array_t<T> array(static_cast<py::ssize_t>(rows.size()));
    T* out = array.mutable_data();
    for (std::size_t i = 0; i < rows.size(); ++i) out[i] = get(rows[i]);
    return array;
}

template <typename Row, typename Get>
py::list names(const std::vector<Row>& rows, Get get) {
    py::list list(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) list[i] = py::str(get(rows[i]));
    return list;
}

py::dict frameColumns(const std::vector<host::EmbeddedFrame>& f) {
    using F = host::EmbeddedFrame;
    py::dict c;
    c["frame"] = column<long long>(f, [](const F& r) { return r.frame; });
    c["time"] = column<double>(f, [](const F& r) { return r.time; });
    c["peak"] = column<int>(f, [](const F& r) { return r.peak; });
    c["gain"] = column<double>(f, [](const F& r) { return r.gain; });
    c["frequency"] = column<double>(f, [](const F& r) { return r.frequency; });
    c["note"] = column<int>(f, [](const F& r) { return r.note; });
    c["midi"] = column<int>(f, [](const F& r) { return r.midi; });
    c["name"] = names(f, [](const F& r) { return r.name; });
    c["cents"] = column<int>(f, [](const F& r) { return r.cents; });
    c["tolerance"] = column<int>(f, [](const F& r) { return r.tolerance; });
    c["in_range"] = column<bool>(f, [](const F& r) { return r.inRange; });
    c["machine"] = column<double>(f, [](const F& r) { return r.machine; });
    return c;
}

py::dict noteColumns(const std::vector<host::EmbeddedNote>& n) {
    using N = host::EmbeddedNote;
    py::dict c;
    c["onset"] = column<double>(n, [](const N& r) { return r.onset; });
    c["end"] = column<double>(n, [](const N& r) { return r.end; });
    c["name"] = names(n, [](const N& r) { return r.name; });
    c["midi"] = column<int>(n, [](const N& r) { return r.midi; });
    c["frequency"] = column<double>(n, [](const N& r) { return r.frequency; });
    c["cents"] = column<double>(n, [](const N& r) { return r.cents; });
    c["frames"] = column<int>(n, [](const N& r) { return r.frames; });
    return c;
}

const char* failureName(host::EmbeddedResult::Failure failure) {
    switch (failure) {
    case host::EmbeddedResult::Failure::None:
        return "";
    case host::EmbeddedResult::Failure::NoSuchFile:
        return "no such file";
    case host::EmbeddedResult::Failure::CannotRead:
        return "cannot read";
    case host::EmbeddedResult::Failure::BadValue:
        return "bad value";
    case host::EmbeddedResult::Failure::RunFailed:
        return "run failed";
    }
    return "run failed";
}

// The thread the interpreter's main thread runs its calls on (host::RunnerThread says why). A
// child made by fork() has none of its parent's threads: it makes its own, and leaves the
// parent's, whose locks it may hold copied mid-use, alone. Called with the interpreter's lock
// held, so that no two threads make one.
host::RunnerThread& mainThreadRunner() {
    static std::unique_ptr<host::RunnerThread> runner;
    static pid_t madeIn = 0;
    if (!runner || madeIn != ::getpid()) {
        if (runner) (void)runner.release();
        runner = std::make_unique<host::RunnerThread>();
        madeIn = ::getpid();
    }
    return *runner;
}

// kind is "file" (source a path), "float32" or "int16" (source a 1-D array of that type); table is
// "frames" or "notes", the one the caller wants.
py::dict run(const std::string& kind, const py::object& source, unsigned rate, const std::vector<std::string>& lines,
             const std::string& table) {
    host::EmbeddedInput input;
    input.rate = rate;
    input.wantNotes = table == "notes";
    // The arrays stay alive, held here, while the run reads them without the lock.
    py::array_t<float, py::array::c_style> floats;
    py::array_t<std::int16_t, py::array::c_style> pcm16;
    if (kind == "file") {
        input.path = source.cast<std::string>();
    } else if (kind == "float32") {
        floats = source.cast<py::array_t<float, py::array::c_style>>();
        input.kind = host::EmbeddedInput::Kind::Floats;
        input.floats = {floats.data(), static_cast<std::size_t>(floats.size())};
    } else {
        pcm16 = source.cast<py::array_t<std::int16_t, py::array::c_style>>();
        input.kind = host::EmbeddedInput::Kind::Pcm16;
        input.pcm16 = {pcm16.data(), static_cast<std::size_t>(pcm16.size())};
    }
    host::EmbeddedResult result;
    host::RunnerThread& runner = mainThreadRunner();
    {
        const py::gil_scoped_release unlocked;
        result = host::runEmbedded(input, lines, &runner);
    }
    py::dict out;
    out["failure"] = failureName(result.failure);
    out["error"] = result.error;
    out["warnings"] = result.warnings;
    // Only the table asked for is made while the lock is held, so that the threads of a pool wait
    // for it as briefly as they can.
    if (result.failure == host::EmbeddedResult::Failure::None)
        out["table"] = table == "frames" ? frameColumns(result.frames) : noteColumns(result.notes);
    return out;
}

}  // namespace

PYBIND11_MODULE(_koravel, module) {
    module.doc() = "The tuner's headless run, for the koravel package.";
    module.def("run", &run, py::arg("kind"), py::arg("source"), py::arg("rate"), py::arg("lines"), py::arg("table"),
               "Runs the tuner over a file or samples; gives the failure, the error, the warnings and "
               "the columns of the table asked for.");
    module.attr("version") = KORAVEL_VERSION;
}
