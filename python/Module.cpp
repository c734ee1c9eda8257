// The compiled half of the Python module: koravel._koravel.run() runs the tuner over a file or
// over samples on a machine of its own, without the interpreter's lock, and gives the log's
// frames or the notes as a numpy structured array of the dtype koravel/__init__.py gives.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "host/embed/EmbeddedRun.h"

namespace py = pybind11;

namespace {

template <typename Row>
using Member = std::variant<long long Row::*, double Row::*, int Row::*, bool Row::*, std::string Row::*>;

template <typename T>
constexpr char kindOf() {
    if constexpr (std::is_same_v<T, bool>) return 'b';
    if constexpr (std::is_floating_point_v<T>) return 'f';
    return 'i';
}

// The rows as one structured array of `dtype`, each member written at the offset the dtype
// gives its field, so that the table is made in one piece while the interpreter's lock is held:
// the threads of a pool wait for the lock, and twelve arrays put together field by field kept
// them waiting longer than the run itself took.
template <typename Row>
py::array table(const std::vector<Row>& rows, const py::dtype& dtype,
                std::initializer_list<std::pair<const char*, Member<Row>>> columns) {
    py::array array(dtype, py::array::ShapeContainer{static_cast<py::ssize_t>(rows.size())});
    const py::dict fields = dtype.attr("fields");
    auto* base = static_cast<char*>(array.mutable_data());
    const auto stride = static_cast<std::size_t>(dtype.itemsize());
    for (const auto& [name, member] : columns) {
        const auto field = fields[name].template cast<py::tuple>();
        const auto type = field[0].template cast<py::dtype>();
        const auto offset = field[1].template cast<std::size_t>();
        const auto size = static_cast<std::size_t>(type.itemsize());
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(std::declval<const Row&>().*m)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    // Fixed-width text: four bytes a character, the rest zero. The names are ASCII.
                    if (type.kind() != 'U') throw std::invalid_argument(std::string(name) + ": not a text field");
                    for (std::size_t i = 0; i < rows.size(); ++i) {
                        const std::string& text = rows[i].*m;
                        for (std::size_t c = 0; c < size / 4; ++c) {
                            const std::uint32_t ch = c < text.size() ? static_cast<unsigned char>(text[c]) : 0u;
                            std::memcpy(base + i * stride + offset + 4 * c, &ch, 4);
                        }
                    }
                } else {
                    if (type.kind() != kindOf<T>() || size != sizeof(T))
                        throw std::invalid_argument(std::string(name) + ": not a field of the column's type");
                    for (std::size_t i = 0; i < rows.size(); ++i)
                        std::memcpy(base + i * stride + offset, &(rows[i].*m), sizeof(T));
                }
            },
            member);
    }
    return array;
}

py::array frameTable(const std::vector<host::EmbeddedFrame>& rows, const py::dtype& dtype) {
    using F = host::EmbeddedFrame;
    return table<F>(rows, dtype,
                    {{"frame", &F::frame},
                     {"time", &F::time},
                     {"peak", &F::peak},
                     {"gain", &F::gain},
                     {"frequency", &F::frequency},
                     {"note", &F::note},
                     {"midi", &F::midi},
                     {"name", &F::name},
                     {"cents", &F::cents},
                     {"tolerance", &F::tolerance},
                     {"in_range", &F::inRange},
                     {"machine", &F::machine}});
}

py::array noteTable(const std::vector<host::EmbeddedNote>& rows, const py::dtype& dtype) {
    using N = host::EmbeddedNote;
    return table<N>(rows, dtype,
                    {{"onset", &N::onset},
                     {"end", &N::end},
                     {"name", &N::name},
                     {"midi", &N::midi},
                     {"frequency", &N::frequency},
                     {"cents", &N::cents},
                     {"frames", &N::frames}});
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
             const std::string& table, const py::dtype& dtype) {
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
        out["table"] = table == "frames" ? frameTable(result.frames, dtype) : noteTable(result.notes, dtype);
    return out;
}

}  // namespace

PYBIND11_MODULE(_koravel, module) {
    module.doc() = "The tuner's headless run, for the koravel package.";
    module.def("run", &run, py::arg("kind"), py::arg("source"), py::arg("rate"), py::arg("lines"), py::arg("table"),
               py::arg("dtype"),
               "Runs the tuner over a file or samples; gives the failure, the error, the warnings and "
               "the table asked for, as an array of that dtype.");
    module.attr("version") = KORAVEL_VERSION;
}
