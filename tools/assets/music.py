# SPDX-License-Identifier: Zlib
"""The music loops, one mood each. Every loop is a whole number of bars rendered on a
ring, so it joins itself without a click."""

import math

import numpy as np

import synth as s

MINOR = [0, 2, 3, 5, 7, 8, 10]
HARM = [0, 2, 3, 5, 7, 8, 11]
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def degree(root, scale, d):
    octave, i = divmod(d, len(scale))
    return root + 12 * octave + scale[i]


def triad(root, scale, d):
    return [degree(root, scale, d + k) for k in (0, 2, 4)]


def melody(rng, root, scale, prog, meter, steps_per_beat=2, rest=0.25, span=(7, 14)):
    """Notes (beat, length in beats, midi) for every bar: a two-bar phrase stated, varied
    and answered, leaning on the chord of each bar."""
    notes = []
    steps = meter * steps_per_beat
    phrase = []
    for bar in range(2):
        row = []
        for k in range(steps):
            if rng.random() < rest and k % 2 == 1:
                row.append(None)
            else:
                row.append(int(rng.integers(span[0], span[1])))
        phrase.append(row)
    for b, chord in enumerate(prog):
        row = phrase[b % 2]
        vary = (b // 2) % 4
        for k, d in enumerate(row):
            if d is None:
                continue
            if vary == 3 and k % 3 == 0:
                d += 2
            if k == 0:  # the first note of a bar sits on the chord
                d = chord + 7
            notes.append((b * meter + k / steps_per_beat, 1.0 / steps_per_beat,
                          degree(root, scale, d)))
    return notes


def render_melody(loop, notes, voice, gain, dur_scale=1.0):
    for beat, length, midi in notes:
        dur = max(0.15, loop.seconds(length) * dur_scale)
        loop.add(voice(s.hz(midi), dur), beat, gain)


def chords(loop, root, scale, prog, meter, voice, gain, octave=0, pattern=None):
    for b, d in enumerate(prog):
        notes = [m + 12 * octave for m in triad(root, scale, d)]
        if pattern is None:
            for m in notes:
                loop.add(voice(s.hz(m), loop.seconds(meter) + 0.3), b * meter, gain)
        else:
            for beat, idx in pattern:
                m = notes[idx % 3] + 12 * (idx // 3)
                loop.add(voice(s.hz(m), loop.seconds(1) * 0.9), b * meter + beat, gain)


def bassline(loop, root, scale, prog, meter, gain, beats=(0,), octave=-2, decay=3.0):
    for b, d in enumerate(prog):
        m = degree(root, scale, d) + 12 * octave
        for beat in beats:
            loop.add(s.bass(s.hz(m), loop.seconds(1) * 1.2, decay), b * meter + beat, gain)


def game_bg(seed=1):
    """Level 0: a sly music-box waltz in A minor over a plodding bass."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 3, 24, 57
    prog = [0, 0, 3, 3, 5, 4, 0, 4] * 3
    L = s.Loop(132, meter * bars)
    bassline(L, root, HARM, prog, meter, 0.55, beats=(0,))
    chords(L, root, HARM, prog, meter, lambda f, d: s.pluck(f, d, 9), 0.18,
           pattern=[(1, 0), (1, 1), (1, 2), (2, 0), (2, 1), (2, 2)])
    render_melody(L, melody(rng, root, HARM, prog, meter), lambda f, d: s.bell(f, d * 2.5), 0.35)
    for b in range(bars):
        L.add(s.kick(0.2, 90, 45), b * meter, 0.35)
    return s.reverb(L.buf, 1.2, 0.25)


def rainy(seed=2):
    """Level 1: a slow, wet night. Soft chords, a lonely bell, the rain and one far
    thunder in the loop."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 4, 12, 57
    prog = [0, 5, 2, 6, 0, 3, 5, 4, 0, 5, 3, 4]
    L = s.Loop(70, meter * bars)
    chords(L, root, MINOR, prog, meter, lambda f, d: s.pad(f, d, attack=1.0, release=1.2), 0.2,
           octave=-1)
    bassline(L, root, MINOR, prog, meter, 0.35, beats=(0, 2.5), decay=1.5)
    notes = [n for n in melody(rng, root, MINOR, prog, meter, 1, rest=0.45) if rng.random() < 0.7]
    render_melody(L, notes, lambda f, d: s.bell(f, d * 3, 0.6), 0.32)
    n = L.n
    # the rain sits under the music, not over it
    rain = s.lowpass(s.noise(n, 21), 3000) * 0.06 + s.highpass(s.noise(n, 22), 5000) * 0.015
    drops = np.zeros(n)
    for i in rng.integers(0, n, 500):
        drops[i] = rng.uniform(0.3, 1.0)
    drops = s.bandpass(drops, 1500, 6000) * 0.6
    thunder = np.zeros(n)
    start = int(n * 0.55)
    m = int(4.0 * s.SR)
    tail = s.lowpass(s.noise(m, 23), 160) * np.exp(-np.arange(m) / (1.2 * s.SR))
    tail *= np.minimum(1, np.arange(m) / (0.15 * s.SR))
    thunder[start:start + m] = tail
    thunder *= 0.7 / (np.max(np.abs(thunder)) + 1e-9)
    mix = s.normalise(s.reverb(L.buf, 2.0, 0.35), 1.0) + rain + drops + thunder
    return mix


def lv3(seed=3):
    """Level 2: the giant head is coming. A low pulsing ostinato in D minor with heavy
    drums and stabs."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 4, 16, 50
    prog = [0, 0, 5, 5, 3, 3, 4, 4] * 2
    L = s.Loop(100, meter * bars)
    for b, d in enumerate(prog):
        m = degree(root, HARM, d) - 12
        for k in range(8):
            step = [0, 0, 7, 0, 5, 0, 3, 1][k]
            L.add(s.bass(s.hz(m + step), 0.28, 6), b * meter + k / 2, 0.45)
        L.add(s.kick(0.5, 80, 30), b * meter, 0.9)
        L.add(s.kick(0.5, 80, 30), b * meter + 2.5, 0.6)
        if b % 2 == 1:
            for mm in triad(root, HARM, d):
                L.add(s.organ(s.hz(mm), 0.35), b * meter + 3, 0.12)
    notes = [n for n in melody(rng, root, HARM, prog, meter, 1, rest=0.5, span=(4, 10))]
    render_melody(L, notes, lambda f, d: s.organ(f, d * 0.9), 0.15)
    return s.reverb(L.buf, 1.0, 0.2)


def creepy(seed=4):
    """Level 3: a drone that rubs against itself, a music box out of tune and a heart."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 4, 8, 50
    L = s.Loop(60, meter * bars)
    n = L.n
    t = np.arange(n) / s.SR
    loop_s = n / s.SR
    # whole numbers of cycles in the loop, so the drone joins itself
    def cyc(f):
        return round(f * loop_s) / loop_s
    drone = (np.sin(2 * math.pi * cyc(73.4) * t) + 0.7 * np.sin(2 * math.pi * cyc(77.8) * t)
             + 0.3 * np.sin(2 * math.pi * cyc(110.0) * t))
    drone *= 0.6 + 0.4 * np.sin(2 * math.pi * t / loop_s * 2)
    line = [74, 73, 70, 69, 74, 72, 71, 66]
    for b in range(bars):
        for k in range(4):
            m = line[(b * 4 + k) % len(line)] + (12 if k == 3 else 0)
            detune = 1 + rng.uniform(-0.02, 0.02)
            L.add(s.bell(s.hz(m) * detune, 2.5, 0.8), b * meter + k, 0.3 if k % 2 == 0 else 0.2)
        L.add(s.kick(0.25, 70, 40), b * meter, 0.6)
        L.add(s.kick(0.25, 70, 40), b * meter + 0.35, 0.45)
    whisper = s.bandpass(s.noise(n, 41), 800, 2500) * (0.5 + 0.5 * np.sin(2 * math.pi * t / loop_s * 4)) * 0.15
    return s.reverb(L.buf + drone * 0.25 + whisper, 2.5, 0.4)


def lv2(seed=5):
    """Level 4: only so many hooks. A clock ticks and the strings hurry."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 4, 16, 52
    prog = [0, 3, 4, 0, 5, 3, 6, 4] * 2
    L = s.Loop(120, meter * bars)
    for b in range(bars):
        for k in range(4):
            # the clock: a tick on every beat, the off-beats softer
            L.add(s.hat(0.04, seed=b * 4 + k), b * meter + k, 0.07 if k % 2 == 0 else 0.045)
    chords(L, root, HARM, prog, meter, lambda f, d: s.pluck(f, d, 12), 0.22,
           pattern=[(0, 0), (0.5, 1), (1, 2), (1.5, 3), (2, 2), (2.5, 1), (3, 0), (3.5, 1)])
    bassline(L, root, HARM, prog, meter, 0.5, beats=(0, 2))
    render_melody(L, melody(rng, root, HARM, prog, meter, 2, rest=0.4),
                  lambda f, d: s.pluck(f, d * 1.5, 5), 0.3)
    return s.reverb(L.buf, 0.8, 0.2)


def lv5(seed=6):
    """Level 5: a fairground organ gone wrong; every head the same."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 3, 24, 55
    prog = [0, 4, 0, 4, 3, 0, 4, 0] * 3
    L = s.Loop(150, meter * bars)
    bassline(L, root, HARM, prog, meter, 0.5, beats=(0,), decay=4)
    chords(L, root, HARM, prog, meter, s.organ, 0.1,
           pattern=[(1, 0), (1, 1), (1, 2), (2, 0), (2, 1), (2, 2)])
    notes = melody(rng, root, HARM, prog, meter, 2, rest=0.2, span=(7, 15))
    render_melody(L, notes, lambda f, d: s.organ(f * 1.003, d), 0.2)
    for b in range(bars):
        L.add(s.kick(0.2, 100, 50), b * meter, 0.4)
    return s.reverb(L.buf, 1.0, 0.22)


def start_bg(seed=7):
    """The menu: a pink lullaby for a man who fishes for heads."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 4, 12, 53
    prog = [0, 5, 3, 4, 0, 5, 1, 4, 0, 3, 4, 4]
    L = s.Loop(90, meter * bars)
    chords(L, root, MAJOR, prog, meter, lambda f, d: s.pad(f, d, attack=0.6), 0.16, octave=-1)
    chords(L, root, MAJOR, prog, meter, lambda f, d: s.bell(f, d * 2, 0.5), 0.12, octave=1,
           pattern=[(0, 0), (1, 1), (2, 2), (3, 1)])
    render_melody(L, melody(rng, root, MAJOR, prog, meter, 1, rest=0.3),
                  lambda f, d: s.bell(f, d * 3), 0.35)
    bassline(L, root, MAJOR, prog, meter, 0.35, decay=1.5)
    return s.reverb(L.buf, 2.0, 0.35)


def creepyintro(seed=8):
    """The intro: a dark pad under the narrator, low bells far away."""
    rng = np.random.default_rng(seed)
    meter, bars, root = 4, 8, 45
    prog = [0, 0, 5, 5, 3, 3, 4, 4]
    L = s.Loop(56, meter * bars)
    chords(L, root, MINOR, prog, meter, lambda f, d: s.pad(f, d, attack=2.0, release=2.0,
                                                          harmonics=4), 0.22, octave=-1)
    for b in range(bars):
        if b % 2 == 0:
            m = degree(root, MINOR, prog[b]) + 12
            L.add(s.bell(s.hz(m), 5.0, 0.4), b * meter + 1, 0.3)
    n = L.n
    wind = s.bandpass(s.noise(n, 81), 200, 900) * 0.2
    return s.reverb(L.buf + wind, 3.0, 0.45)


def epibgm(seed=9):
    """The ending: a bittersweet music-box tune over a slow pad, told three times with a
    new melody each time and closed on a long last chord. The epilogue plays it once, so
    it lasts past the epilogue's 145 s; the credits loop it but leave within its first
    minute."""
    rng = np.random.default_rng(seed)
    meter, root = 4, 60
    verse = [0, 5, 2, 6, 0, 3, 4, 4, 5, 3, 0, 4, 5, 3, 4, 0]
    prog = (verse * 3)[:44] + [0]
    bars = len(prog)
    # two bars of silence after the last chord, so that no tail wraps round to the top
    L = s.Loop(72, meter * (bars + 2))
    chords(L, root, MINOR, prog, meter, lambda f, d: s.pad(f, d, attack=0.8, release=1.0), 0.16,
           octave=-2)
    for k in range(3):
        part = prog[16 * k:16 * (k + 1)]
        tune = melody(rng, root, MINOR, part, meter, 2, rest=0.35 + 0.05 * k, span=(5, 12))
        render_melody(L, [(b + 16 * k * meter, d, m) for b, d, m in tune],
                      lambda f, d: s.bell(f, d * 2.5), 0.33)
    bassline(L, root, MINOR, prog, meter, 0.3, beats=(0, 2), decay=1.2)
    # the last chord rings on for its bar and the next, and dies away
    for m in triad(root, MINOR, 0):
        L.add(s.pad(s.hz(m - 12), L.seconds(2 * meter), attack=0.5, release=L.seconds(meter)),
              (bars - 1) * meter, 0.2)
    L.add(s.bell(s.hz(root + 12), 6.0), (bars - 1) * meter, 0.4)
    out = s.reverb(L.buf, 2.2, 0.38)
    end = int(L.seconds(meter * (bars + 1.5)) * s.SR)
    out = out[:end]
    tail = int(L.seconds(meter) * s.SR)
    out[-tail:] *= np.linspace(1, 0, tail) ** 2
    return out


# Played once rather than looped: ends in silence instead of keeping a seam.
ONCE = {"epibgm.wav"}


TRACKS = {
    "game bg 1.wav": game_bg,
    "rainy.wav": rainy,
    "lv3.wav": lv3,
    "creepy.wav": creepy,
    "lv2.wav": lv2,
    "lv5.wav": lv5,
    "start bg.wav": start_bg,
    "creepyintro.wav": creepyintro,
    "epibgm.wav": epibgm,
}
