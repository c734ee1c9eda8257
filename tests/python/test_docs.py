"""The examples of docs/python.md, run as they are written there, in a folder holding the files
they name; the picture the last one makes goes into docs/, beside the page."""

import contextlib
import io
import os
import re
import shutil

import numpy as np
import pytest

import sounds
from conftest import DOCS


def examples():
    text = (DOCS / "python.md").read_text()
    return re.findall(r"```python\n(.*?)```", text, re.S)


@pytest.fixture
def folder(tmp_path):
    sounds.write_wav16(tmp_path / "phrase.wav", sounds.to_int16(sounds.phrase(44100, [64, 67, 71, 76])), 44100)
    # A recording of an instrument played a little out of tune, note by note.
    played = [(67, -4), (69, 12), (71, -9), (72, 3), (74, 18), (72, -14), (71, 6), (67, -2)]
    parts = [sounds.phrase(22050, [midi], 0.8, cents=cents, vibrato=9, seed=i) for i, (midi, cents) in enumerate(played)]
    sounds.write_wav16(tmp_path / "recording.wav", sounds.to_int16(np.concatenate(parts)), 22050)
    here = os.getcwd()
    os.chdir(tmp_path)
    yield tmp_path
    os.chdir(here)


def run(code):
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, "docs/python.md", "exec"), {"__name__": "__main__"})
    return printed.getvalue()


def test_there_are_three_examples():
    assert len(examples()) == 3


def test_tune_a_file_and_print_its_notes(folder):
    printed = run(examples()[0]).splitlines()
    assert [line.split()[2] for line in printed] == ["E4", "G4", "B4", "E5"]


def test_an_array_from_a_generator(folder):
    names = [line.split()[4] for line in run(examples()[1]).splitlines()]
    assert names[0] == "A3" and names[-1] in ("G#4", "A4") and len(names) >= 5


def test_the_pitch_plot_is_made_and_kept_in_the_docs(folder):
    run(examples()[2])
    picture = folder / "python-pitch.png"
    assert picture.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    shutil.copyfile(picture, DOCS / "python-pitch.png")
