import os
import pathlib
import sys

import numpy as np
import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import sounds  # noqa: E402

BINARY = os.environ.get("KORAVEL_BINARY", "koravel")
DOCS = pathlib.Path(os.environ.get("KORAVEL_DOCS_DIR", pathlib.Path(__file__).parents[2] / "docs"))


@pytest.fixture(scope="session")
def fixtures(tmp_path_factory):
    """The audio files the tests compare the module with the command line on."""
    here = tmp_path_factory.mktemp("sounds")
    files = {}

    def add(name, write, *args):
        path = here / name
        write(path, *args)
        files[name] = path

    scale = [60, 62, 64, 65, 67, 69, 71, 72]
    add("phrase44k.wav", sounds.write_wav16, sounds.to_int16(sounds.phrase(44100, scale, vibrato=12)), 44100)
    add("low22k.wav", sounds.write_wav16, sounds.to_int16(sounds.phrase(22050, [28, 33, 40, 45], 0.9, cents=-7)), 22050)
    add("float11k.wav", sounds.write_wav_float, sounds.phrase(11025, [81, 84, 88, 93], cents=9), 11025)
    stereo = np.stack([sounds.to_int16(sounds.tone(48000, 196.0, 2.0)), sounds.to_int16(sounds.tone(48000, 392.0, 2.0, 0.2))], 1)
    add("stereo48k.wav", sounds.write_wav16, stereo.reshape(-1), 48000, 2)
    add("silence8k.wav", sounds.write_wav16, np.zeros(8000 * 2, np.int16), 8000)
    rng = np.random.default_rng(7)
    add("noise16k.wav", sounds.write_wav16, sounds.to_int16(0.3 * rng.standard_normal(16000 * 2)), 16000)
    return files


@pytest.fixture(scope="session")
def ten_minutes(tmp_path_factory):
    """A 10-minute phrase, every note of the piano's middle octaves again and again."""
    path = tmp_path_factory.mktemp("long") / "ten-minutes.wav"
    midis = [48 + (i * 7) % 36 for i in range(1000)]
    samples = sounds.phrase(22050, midis, seconds=0.6, vibrato=8)[: 22050 * 600]
    sounds.write_wav16(path, sounds.to_int16(samples), 22050)
    return path
