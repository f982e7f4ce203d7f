# SPDX-License-Identifier: Zlib
"""Every sound of the game: the voices and narrations (espeak-ng, shaped with sox), the
music loops and the effects (our own synthesis), WAV written directly and MP3 by lame."""

import math
import os
import subprocess
import sys

import numpy as np

import catalog
import music
import story
import synth as s

# file: (text, espeak voice, speed, pitch, sox effects)
VOICES = {
    "Excellent.wav": ("Excellent!", "en+m3", 150, 55, ["reverb", "20"]),
    "Magnificent.wav": ("Magnificent!", "en+m3", 140, 60, ["reverb", "20"]),
    "Amazing.wav": ("Amazing!", "en+m3", 145, 65, ["reverb", "20"]),
    "It's gonna be huge.wav": ("It's gonna be huge!", "en+m3", 150, 50, ["reverb", "25"]),
    "mother.wav": ("Mother! Ha ha ha ha!", "en+m7", 150, 80, ["reverb", "30"]),
    "I would rather.wav": ("I would rather... not.", "en+m3", 120, 35, ["reverb", "30"]),
    "HA HA HA.wav": ("Ha! Ha! Ha! Ha!", "en+m1", 130, 15,
                     ["pitch", "-300", "reverb", "60", "echo", "0.8", "0.5", "120", "0.3"]),
    "Save Me.wav": ("Save me!", "en+whisper", 110, 50,
                    ["reverb", "80", "echo", "0.8", "0.5", "250", "0.4", "500", "0.2"]),
    "Delicious Flesh.wav": ("Delicious... flesh.", "en+m1", 95, 10,
                            ["pitch", "-450", "overdrive", "8", "reverb", "60"]),
    "Martini.wav": ("First, a martini. With an eye in it.", "en+m3", 140, 50, ["reverb", "25"]),
    "monster.mp3": ("There is a monster in the water.", "en+m3", 130, 40, ["reverb", "40"]),
    "part.mp3": ("Every part of me is down there.", "en+m3", 125, 35, ["reverb", "40"]),
    "75.mp3": ("Seventy five heads, and only twenty hooks.", "en+m3", 140, 45, ["reverb", "25"]),
    "physical.mp3": ("Time to get physical!", "en+m3", 150, 60, ["reverb", "25"]),
    "Ambition.mp3": ("Ambition is a hook with no bottom.", "en+m3", 135, 40, ["reverb", "30"]),
}


def run(cmd):
    subprocess.run(cmd, check=True)


def sox(src, dst, effects, rate=22050, peak_db=-1):
    # -R: the same output on every run (fixed seeds, no dither noise of its own); the
    # effects run with headroom and the result is brought up to the peak at the end
    run(["sox", "-R", src, "-b", "16", dst, "gain", "-12"] + effects +
        ["channels", "1", "rate", str(rate), "gain", "-n", str(peak_db)])
    # the effects' tails and offsets can leave a step at either end: faded out of silence
    # and back into it, at the same level
    x, sr = s.read_wav(dst)
    s.write_wav(dst, s.fade_edges(x, s.FADE_MS, sr), sr, peak=None)


def to_mp3(wav, mp3):
    # 40 ms of silence at each end: the coder smears a loud start a little way back in
    # time, and this keeps the smear off the file's first samples
    padded = wav[:-4] + "_padded.wav"
    run(["sox", "-R", wav, padded, "pad", "0.04", "0.04"])
    run(["lame", "--quiet", "-m", "m", "-b", "56", "--resample", "22.05", "--noreplaygain",
         padded, mp3])


def voice(name, work, out):
    text, v, speed, pitch, effects = VOICES[name]
    raw = os.path.join(work, "v_raw.wav")
    run(["espeak-ng", "-v", v, "-s", str(speed), "-p", str(pitch), "-w", raw, text])
    padded = os.path.join(work, "v_pad.wav")
    # a little air after the words, for the reverb's tail
    run(["sox", "-R", raw, padded, "pad", "0.02", "0.6"])
    if name.endswith(".mp3"):
        tmp = os.path.join(work, "v_done.wav")
        sox(padded, tmp, effects, peak_db=-1.2)
        to_mp3(tmp, out)
    else:
        sox(padded, out, effects)


def narration(name, work, out):
    """Each paragraph is spoken when its text has scrolled up into view."""
    key = "intro" if name == "Intro Final.mp3" else "epi"
    parts = story.layout(key, work)
    end = parts[-1]["start"] + parts[-1]["dur"] + 2.0
    buf = np.zeros(int(end * s.SR))
    for p in parts:
        x, sr = s.read_wav(p["wav"])
        assert sr == s.SR, sr
        i = int(p["start"] * s.SR)
        buf[i:i + len(x)] += x
    dry = os.path.join(work, "n_dry.wav")
    s.write_wav(dry, buf)
    wet = os.path.join(work, "n_wet.wav")
    sox(dry, wet, ["reverb", "30"], peak_db=-1.2)
    to_mp3(wet, out)


def wind_up():
    """The reel's ratchet: clicks that speed up as the line comes in."""
    dur = 1.4
    x = np.zeros(int(dur * s.SR))
    t = 0.02
    k = 0
    while t < dur - 0.05:
        n = int(0.03 * s.SR)
        tick = s.bandpass(s.noise(n, 100 + k), 1800, 5000) * np.exp(-np.arange(n) / (0.003 * s.SR))
        ping = np.sin(2 * math.pi * 3100 * np.arange(n) / s.SR) * np.exp(-np.arange(n) / (0.004 * s.SR))
        i = int(t * s.SR)
        x[i:i + n] += tick + 0.5 * ping
        t += 0.055 - 0.02 * (t / dur)
        k += 1
    x *= np.linspace(1, 0.6, len(x))
    return s.fade_edges(x, 4)


def walk():
    """Two steps on grass in one second; loops without a seam."""
    L = s.Loop(120, 2)
    for b, seed in ((0, 1), (1, 2)):
        n = int(0.18 * s.SR)
        thud = s.lowpass(s.noise(n, 200 + seed), 400) * np.exp(-np.arange(n) / (0.03 * s.SR))
        thud += 0.6 * np.sin(2 * math.pi * 85 * np.arange(n) / s.SR) * np.exp(-np.arange(n) / (0.04 * s.SR))
        rustle = s.bandpass(s.noise(n, 210 + seed), 2000, 7000) * np.exp(-np.arange(n) / (0.05 * s.SR)) * 0.25
        L.add(thud * (1 if b == 0 else 0.85) + rustle, b, 1.0)
    return L.buf


def hurt(work):
    """A blow and a groan."""
    n = int(0.7 * s.SR)
    t = np.arange(n) / s.SR
    blow = s.kick(0.4, 140, 35)
    crack = s.bandpass(s.noise(int(0.08 * s.SR), 300), 500, 4000) * np.exp(-np.arange(int(0.08 * s.SR)) / (0.015 * s.SR))
    x = np.zeros(n)
    x[:len(blow)] += blow
    x[:len(crack)] += crack * 0.8
    raw = os.path.join(work, "ow.wav")
    run(["espeak-ng", "-v", "en+m1", "-s", "140", "-p", "20", "-w", raw, "Ugh!"])
    ow_path = os.path.join(work, "ow22.wav")
    run(["sox", "-R", raw, "-r", "22050", ow_path, "pitch", "-200"])
    ow, _ = s.read_wav(ow_path)
    i = int(0.08 * s.SR)
    m = min(len(ow), n - i)
    x[i:i + m] += ow[:m] * 0.8
    return s.fade_edges(x, 5)


def success():
    """The catch: a bright little arpeggio of bells."""
    x = np.zeros(int(1.8 * s.SR))
    for k, m in enumerate([84, 88, 91, 96]):
        b = s.bell(s.hz(m), 1.2)
        i = int(k * 0.07 * s.SR)
        x[i:i + len(b)] += b * (0.8 if k < 3 else 1.0)
    return s.fade_edges(s.reverb(x, 0.8, 0.25, circular=False)[:int(1.8 * s.SR)], 30)


def mega():
    """The giant head's growl: a rattling low roar."""
    dur = 2.0
    t = s.t_axis(dur)
    f = 62 + 10 * np.sin(2 * math.pi * 1.3 * t) + 6 * np.sin(2 * math.pi * 7 * t)
    ph = 2 * math.pi * np.cumsum(f) / s.SR
    saw = sum(np.sin(k * ph) / k for k in range(1, 18))
    rattle = 0.6 + 0.4 * np.sign(np.sin(2 * math.pi * 28 * t))
    roar = s.lowpass(s.noise(len(t), 400), 900) * 0.8
    x = (saw * 0.7 + roar) * rattle
    x = np.tanh(x * 2.5)
    x *= np.minimum(1, t / 0.12) * np.exp(-np.maximum(0, t - 1.2) * 3)
    return s.fade_edges(s.lowpass(x, 2500, circular=False), 10)


def scary(work, out):
    """The scare's scream: a voice tearing upwards, driven hard, in a big room."""
    raw = os.path.join(work, "scream_raw.wav")
    run(["espeak-ng", "-v", "en+f4", "-s", "60", "-p", "99", "-w", raw, "Aaaaaaaaaaah!"])
    x, sr = s.read_wav(raw)
    x = np.interp(np.arange(0, len(x), sr / s.SR), np.arange(len(x)), x)
    n = int(2.4 * s.SR)
    t = np.arange(n) / s.SR
    f = 700 + 500 * t / 2.4 + 60 * np.sin(2 * math.pi * 9 * t)
    ph = 2 * math.pi * np.cumsum(f) / s.SR
    screech = sum(np.sin(k * ph) / k for k in range(1, 10))
    screech = s.bandpass(screech, 600, 5000) * np.minimum(1, t / 0.05) * np.exp(-np.maximum(0, t - 1.6) * 4)
    mix = screech * 0.6
    m = min(n, len(x))
    mix[:m] += x[:m] * 1.5
    dry = os.path.join(work, "scream_dry.wav")
    s.write_wav(dry, np.tanh(mix * 2))
    wet = os.path.join(work, "scream_wet.wav")
    sox(dry, wet, ["pitch", "300", "overdrive", "10", "gain", "-10", "reverb", "70"],
        peak_db=-1.2)
    to_mp3(wet, out)


def main(assets, work, only=None):
    os.makedirs(work, exist_ok=True)
    want = lambda n: not only or n in only  # noqa: E731
    for name in VOICES:
        if want(name):
            voice(name, work, os.path.join(assets, name))
    for name in ("Intro Final.mp3", "Epi4.mp3"):
        if want(name):
            narration(name, work, os.path.join(assets, name))
    for name, fn in music.TRACKS.items():
        if want(name):
            s.write_wav(os.path.join(assets, name), fn(), loop=name not in music.ONCE)
    effects = {"wind up.wav": wind_up, "walk.wav": walk, "success.wav": success,
               "mega.wav": mega}
    for name, fn in effects.items():
        if want(name):
            s.write_wav(os.path.join(assets, name), fn(), loop=name == "walk.wav")
    if want("hurt.wav"):
        s.write_wav(os.path.join(assets, "hurt.wav"), hurt(work))
    if want("scary.mp3"):
        scary(work, os.path.join(assets, "scary.mp3"))
    made = set(VOICES) | {"Intro Final.mp3", "Epi4.mp3", "hurt.wav", "scary.mp3"} | \
        set(music.TRACKS) | set(effects)
    missing = set(catalog.SOUNDS) - made
    assert not missing, missing


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], set(sys.argv[3:]) or None)
