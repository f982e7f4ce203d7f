# SPDX-License-Identifier: Zlib
"""Our own little synthesiser for the music loops and effects. Loops are rendered on a
ring: every note's tail and the reverb wrap round to the start, so a loop joins itself
without a click."""

import math
import wave

import numpy as np

SR = 22050
PEAK = 10 ** (-1 / 20.0)  # -1 dBFS


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def env(n, attack, release, sr=SR):
    e = np.ones(n)
    a = max(1, int(attack * sr))
    r = max(1, int(release * sr))
    e[:a] = np.linspace(0, 1, a)
    if r < n:
        e[-r:] *= np.linspace(1, 0, r)
    return e


def t_axis(dur, sr=SR):
    return np.arange(int(dur * sr)) / float(sr)


def bell(f, dur, bright=1.0):
    """A music box / celesta tone: inharmonic partials that die away."""
    t = t_axis(dur)
    out = np.zeros_like(t)
    for ratio, amp, decay in [(1, 1.0, 2.2), (2.0, 0.35 * bright, 3.5), (2.76, 0.25 * bright, 5),
                              (5.4, 0.12 * bright, 8), (8.93, 0.05 * bright, 12)]:
        if f * ratio < SR / 2.2:
            out += amp * np.sin(2 * math.pi * f * ratio * t) * np.exp(-decay * t)
    return out * env(len(t), 0.002, 0.03)


def pluck(f, dur, decay=6.0):
    t = t_axis(dur)
    out = np.zeros_like(t)
    for k in range(1, 9):
        if f * k < SR / 2.2:
            out += np.sin(2 * math.pi * f * k * t) / k * np.exp(-decay * k ** 0.7 * t)
    return out * env(len(t), 0.003, 0.02)


def pad(f, dur, detune=0.004, harmonics=6, attack=0.4, release=0.6, seed=0):
    t = t_axis(dur)
    out = np.zeros_like(t)
    rng = np.random.default_rng(seed)
    for d in (-detune, 0, detune):
        ph = rng.random() * 2 * math.pi
        for k in range(1, harmonics + 1):
            if f * k < SR / 2.5:
                out += np.sin(2 * math.pi * f * (1 + d) * k * t + ph * k) / (k ** 1.3)
    return out * env(len(t), attack, release) / 3


def organ(f, dur):
    t = t_axis(dur)
    out = np.zeros_like(t)
    for k, a in [(1, 1), (2, 0.6), (3, 0.4), (4, 0.25), (6, 0.12)]:
        if f * k < SR / 2.2:
            out += a * np.sin(2 * math.pi * f * k * t)
    vib = 1 + 0.15 * np.sin(2 * math.pi * 5.5 * t)
    return out * vib * env(len(t), 0.02, 0.05) * 0.5


def bass(f, dur, decay=3.0):
    t = t_axis(dur)
    out = np.sin(2 * math.pi * f * t) + 0.3 * np.sin(4 * math.pi * f * t)
    return out * np.exp(-decay * t) * env(len(t), 0.005, 0.05)


def kick(dur=0.35, f0=120, f1=40):
    t = t_axis(dur)
    f = f1 + (f0 - f1) * np.exp(-t * 18)
    ph = 2 * math.pi * np.cumsum(f) / SR
    return np.sin(ph) * np.exp(-t * 9) * env(len(t), 0.001, 0.06)


def noise(n, seed):
    return np.random.default_rng(seed).standard_normal(n)


def lowpass(x, cutoff, circular=True):
    """A gentle low-pass done in the frequency domain (circular: right for loops)."""
    X = np.fft.rfft(x)
    fr = np.fft.rfftfreq(len(x), 1.0 / SR)
    X *= 1.0 / (1.0 + (fr / cutoff) ** 4)
    return np.fft.irfft(X, len(x))


def highpass(x, cutoff):
    X = np.fft.rfft(x)
    fr = np.fft.rfftfreq(len(x), 1.0 / SR)
    X *= 1.0 - 1.0 / (1.0 + (fr / cutoff) ** 4)
    return np.fft.irfft(X, len(x))


def bandpass(x, lo, hi):
    return highpass(lowpass(x, hi), lo)


def hat(dur=0.06, seed=1):
    n = int(dur * SR)
    return highpass(noise(n, seed), 6000) * np.exp(-np.arange(n) / (0.012 * SR))


def reverb(x, seconds=1.6, mix=0.3, seed=7, circular=True):
    """A diffuse tail: an exponentially dying noise response, applied on the ring."""
    n = len(x)
    m = min(n, int(seconds * SR))
    ir = noise(m, seed) * np.exp(-np.arange(m) / (seconds * SR / 6.0))
    ir = lowpass(np.concatenate([ir, np.zeros(max(0, n - m))]), 5000)[:n] if circular else ir
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-9
    if circular:
        wet = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(ir, n), n)
    else:
        size = n + m
        wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)
        x = np.concatenate([x, np.zeros(m)])
    return x * (1 - mix) + wet * mix * 3


class Loop:
    """A ring of samples that notes are added into, their tails wrapping round."""

    def __init__(self, bpm, beats):
        self.spb = 60.0 / bpm * SR
        self.n = int(round(beats * self.spb))
        self.buf = np.zeros(self.n)

    def add(self, sig, beat, gain=1.0):
        start = int(round(beat * self.spb)) % self.n
        sig = sig * gain
        while len(sig):
            room = self.n - start
            part = sig[:room]
            self.buf[start:start + len(part)] += part
            sig = sig[room:]
            start = 0

    def seconds(self, beats):
        return beats * self.spb / SR


def normalise(x, peak=PEAK):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


FADE_MS = 5  # every sound file rises out of silence and falls back into it over this


def fade_edges(x, ms=FADE_MS, sr=SR):
    """Smooth (half-cosine) fades over ms at both ends, so that the sound starts and ends
    without a step."""
    n = max(2, int(ms * sr / 1000))
    x = np.array(x, dtype=np.float64)
    if len(x) < 2 * n:
        n = len(x) // 2
    ramp = np.sin(np.linspace(0, math.pi / 2, n)) ** 2
    x[:n] *= ramp
    x[len(x) - n:] *= ramp[::-1]
    return x


def quiet_seam(x, sr=SR, within_ms=25):
    """A loop turned on its ring so that it starts (and so ends) where the signal crosses
    zero: played from the top it starts without a step, and the join stays seamless."""
    n = min(len(x) - 1, int(within_ms * sr / 1000))
    cost = np.maximum(np.abs(x[1:n + 1]), np.abs(x[:n]))
    return np.roll(x, -(int(np.argmin(cost)) + 1))


def write_wav(path, x, sr=SR, loop=False, peak=PEAK):
    """A mono 16-bit WAV peaking at peak (None: at the level it has). A loop keeps its seam
    and starts at a zero crossing; any other sound gets the fades of fade_edges."""
    x = np.asarray(x, dtype=np.float64)
    if peak is not None:
        x = normalise(x, peak)
    x = quiet_seam(x, sr) if loop else fade_edges(x, FADE_MS, sr)
    data = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(data.tobytes())


def read_wav(path):
    with wave.open(path) as w:
        sr = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        if w.getnchannels() == 2:
            data = data.reshape(-1, 2).mean(axis=1)
    return data / 32768.0, sr
