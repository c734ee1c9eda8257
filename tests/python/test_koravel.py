"""The Python module against the command line: the same frames and notes, field by field, for
the same input and settings; arrays against the same samples in WAV files; the errors and the
warnings; runs on several threads at once."""

import concurrent.futures
import multiprocessing
import pydoc
import subprocess
import warnings

import numpy as np
import pytest

import koravel
import sounds
from conftest import BINARY


def command_line(path, option, settings=()):
    """What `koravel --headless --input=PATH OPTION=-` writes, as rows of fields, and what it says
    on standard error."""
    sets = [arg for key, value in settings for arg in ("--set", f"{key}={value}")]
    run = subprocess.run(
        [BINARY, "--headless", f"--input={path}", f"{option}=-", *sets],
        capture_output=True, text=True, check=True,
    )
    rows = [line.split("\t") for line in run.stdout.splitlines() if not line.startswith("#")]
    return rows, run.stderr


def frame_fields(row):
    return (
        int(row[0]), float(row[1]), int(row[2]), float(row[3]), float(row[4]), int(row[5]),
        -1 if row[6] == "-" else int(row[6]), row[7], int(row[8]), int(row[9]), row[10] == "ok",
        float(row[11]),
    )


def note_fields(row):
    return (float(row[0]), float(row[1]), row[2], int(row[3]), float(row[4]), float(row[5]), int(row[6]))


def assert_frames_equal(frames, rows):
    assert len(frames) == len(rows)
    for ours, theirs in zip(frames.tolist(), rows):
        assert ours == frame_fields(theirs)


SETTINGS = [
    (),
    (("STANDARDPITCH", "442"),),
    (("ESTIMATOR", "harmonic"), ("SAMPLERATE", "22050")),
    (("SMOOTHING", "0.5"), ("USERSCALE", "0, -10, -8, -6, -10, -2, -12, -4, -8, -12, -4, -8")),
]


@pytest.mark.filterwarnings("ignore::koravel.KoravelWarning")
@pytest.mark.parametrize("settings", SETTINGS, ids=lambda s: ",".join(k for k, _ in s) or "defaults")
@pytest.mark.parametrize(
    "name", ["phrase44k.wav", "low22k.wav", "float11k.wav", "stereo48k.wav", "silence8k.wav", "noise16k.wav"]
)
def test_frames_and_notes_are_the_command_lines(fixtures, name, settings):
    path = fixtures[name]
    rows, _ = command_line(path, "--log", settings)
    assert_frames_equal(koravel.frames(path, settings=dict(settings)), rows)
    rows, _ = command_line(path, "--notes", settings)
    assert koravel.notes(str(path), settings=dict(settings)).tolist() == [note_fields(r) for r in rows]


def test_a_ten_minute_file_is_the_command_lines(ten_minutes):
    rows, _ = command_line(ten_minutes, "--log")
    frames = koravel.frames(ten_minutes)
    assert len(frames) > 5900
    assert_frames_equal(frames, rows)
    rows, _ = command_line(ten_minutes, "--notes")
    assert koravel.notes(ten_minutes).tolist() == [note_fields(r) for r in rows]


@pytest.mark.parametrize("rate", [8000, 11025, 44100, 96000])
def test_an_array_is_the_same_samples_in_a_wav_file(tmp_path, rate):
    floats = sounds.phrase(rate, [57, 64, 69, 76], vibrato=20)
    pcm = sounds.to_int16(floats)
    sounds.write_wav16(tmp_path / "pcm.wav", pcm, rate)
    sounds.write_wav_float(tmp_path / "float.wav", floats, rate)
    assert (koravel.frames(pcm, rate) == koravel.frames(tmp_path / "pcm.wav")).all()
    assert (koravel.frames(floats, rate=rate) == koravel.frames(tmp_path / "float.wav")).all()
    assert (koravel.notes(floats.astype(np.float64), rate) == koravel.notes(tmp_path / "float.wav")).all()
    assert len(koravel.notes(pcm, rate)) >= 4


def test_the_estimator_argument_is_the_setting(fixtures):
    path = fixtures["low22k.wav"]
    harmonic = koravel.frames(path, settings={"ESTIMATOR": "harmonic"})
    assert (koravel.frames(path, estimator="HARMONIC") == harmonic).all()
    assert (koravel.frames(path, settings={"ESTIMATOR": "harmonic"}, estimator="peak") == koravel.frames(path)).all()


def test_python_values_are_written_as_the_settings_file_writes_them(fixtures):
    path = fixtures["phrase44k.wav"]
    assert (koravel.frames(path, settings={"STANDARDPITCH": 442.0}) == koravel.frames(path, settings={"standardpitch": "442"})).all()
    scale = [0, -10, -8, -6, -10, -2, -12, -4, -8, -12, -4, -8]
    listed = koravel.frames(path, settings={"USERSCALE": scale, "CALIBRATE": False})
    written = koravel.frames(path, settings={"USERSCALE": ", ".join(map(str, scale)), "CALIBRATE": "off"})
    assert (listed == written).all()


def test_settings_warnings_are_the_command_lines_lines(fixtures):
    path = fixtures["silence8k.wav"]
    settings = (("STANDARDPITCH", "1000"), ("NOSUCHKEY", "1"), ("ESTIMATOR", "junk"))
    _, said = command_line(path, "--log", settings)
    expected = [line.removeprefix("koravel: ") for line in said.splitlines() if line.startswith("koravel: ")]
    assert len(expected) == 3
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        koravel.frames(path, settings=dict(settings))
    assert [str(w.message) for w in caught] == expected
    assert all(w.category is koravel.KoravelWarning for w in caught)


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda d: koravel.frames(d / "missing.wav"), FileNotFoundError, "missing.wav"),
        (lambda d: koravel.notes(str(d / "missing" / "x.flac")), FileNotFoundError, "No such file"),
        (lambda d: koravel.frames(d), OSError, "cannot open audio file"),
        (lambda d: koravel.frames(np.zeros((2, 100), np.float32), 8000), ValueError, "1-D"),
        (lambda d: koravel.frames(np.zeros(0, np.float32), 8000), ValueError, "no samples"),
        (lambda d: koravel.frames(np.zeros(100, np.int32), 8000), ValueError, "int16"),
        (lambda d: koravel.frames(np.array([0.0, np.nan]), 8000), ValueError, "finite"),
        (lambda d: koravel.frames(np.zeros(100, np.float32)), ValueError, "rate"),
        (lambda d: koravel.frames(np.zeros(100, np.float32), 0), ValueError, "rate"),
        (lambda d: koravel.frames(np.zeros(100, np.float32), 8000.5), ValueError, "rate"),
        (lambda d: koravel.frames(d / "x.wav", rate=8000), ValueError, "rate"),
        (lambda d: koravel.frames(np.zeros(100, np.float32), 8000, {"DATADIR": "a\nb"}), ValueError, "line end"),
        (lambda d: koravel.frames(np.zeros(100, np.float32), 8000, {"A=B": 1}), ValueError, "key"),
        (lambda d: koravel.frames(np.zeros(100, np.float32), 8000, {"X": None}), ValueError, "NoneType"),
        (lambda d: koravel.frames(np.zeros(100, np.float32), 8000, estimator="yin"), ValueError, "estimator"),
    ],
)
def test_errors_are_exceptions_with_the_programs_message(tmp_path, call, error, message):
    with pytest.raises(error, match=message):
        call(tmp_path)


def test_threads_give_what_one_thread_gives(fixtures):
    paths = [fixtures[name] for name in sorted(fixtures)] * 4
    alone = [koravel.frames(p) for p in paths]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(koravel.frames, paths))
    assert all((a == b).all() for a, b in zip(alone, together))


def frames_in_a_child(path, answers):
    answers.put(koravel.frames(path).tolist())


def test_a_forked_child_runs_as_its_parent(fixtures):
    # The parent's calls ran on a thread of its own, which a child made by fork() does not have.
    path = fixtures[sorted(fixtures)[0]]
    here = koravel.frames(path)
    context = multiprocessing.get_context("fork")
    answers = context.Queue()
    child = context.Process(target=frames_in_a_child, args=(path, answers))
    child.start()
    try:
        there = answers.get(timeout=60)
        child.join(timeout=60)
    finally:
        if child.is_alive():
            child.kill()
    assert child.exitcode == 0
    assert here.tolist() == there


def test_the_tables_columns_are_the_logs():
    assert koravel.FRAME_DTYPE.names == (
        "frame", "time", "peak", "gain", "frequency", "note", "midi", "name", "cents", "tolerance", "in_range", "machine",
    )
    assert koravel.NOTE_DTYPE.names == ("onset", "end", "name", "midi", "frequency", "cents", "frames")


def test_help_reads_like_the_manual_page():
    text = pydoc.render_doc(koravel, renderer=pydoc.plaintext)
    assert "NAME\n    koravel - tune audio files and numpy arrays of samples" in text
    for section in ["SYNOPSIS", "FRAMES", "NOTES", "SETTINGS", "ERRORS", "EXAMPLES", "SEE ALSO"]:
        assert f"\n    {section}\n" in text
    for function in [koravel.frames, koravel.notes]:
        assert len(function.__doc__) > 200
    version = subprocess.run([BINARY, "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]
    assert koravel.__version__ == version
