"""The sounds the module's tests and the documentation's examples hear, made here so that no
recording is kept in the sources: tones, a phrase of notes with vibrato and harmonics, noise and
silence, written as WAV files."""

import struct
import wave

import numpy as np


def note_frequency(midi, pitch=440.0):
    return pitch * 2.0 ** ((midi - 69) / 12.0)


def phrase(rate, midis, seconds=0.6, cents=0.0, vibrato=0.0, seed=1):
    """A phrase of notes, each with three harmonics, an attack and a decay, a little vibrato and
    noise, as floats in -1..1."""
    rng = np.random.default_rng(seed)
    parts = []
    for i, midi in enumerate(midis):
        t = np.arange(int(seconds * rate)) / rate
        f = note_frequency(midi) * 2.0 ** ((cents + vibrato * np.sin(2 * np.pi * 5.5 * t)) / 1200.0)
        phase = 2 * np.pi * np.cumsum(f) / rate
        tone = np.sin(phase) + 0.5 * np.sin(2 * phase) + 0.25 * np.sin(3 * phase)
        envelope = np.minimum(1.0, t / 0.02) * np.exp(-1.5 * t)
        parts.append(0.4 * tone * envelope + 0.003 * rng.standard_normal(t.size))
        if i % 3 == 2:
            parts.append(np.zeros(int(0.15 * rate)))
    return np.concatenate(parts).astype(np.float32)


def tone(rate, frequency, seconds, amplitude=0.5):
    t = np.arange(int(seconds * rate)) / rate
    return (amplitude * np.sin(2 * np.pi * frequency * t)).astype(np.float32)


def to_int16(samples):
    return np.round(np.clip(samples, -1.0, 1.0) * 32767.0).astype(np.int16)


def write_wav16(path, samples, rate, channels=1):
    """16-bit PCM; samples int16, interleaved when there are several channels."""
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.asarray(samples, dtype="<i2").tobytes())


def write_wav_float(path, samples, rate):
    """32-bit float, mono."""
    data = np.asarray(samples, dtype="<f4").tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
    header += struct.pack("<IHHIIHH", 16, 3, 1, rate, rate * 4, 4, 32)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)
