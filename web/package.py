#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Packs the game's assets for the browser into OUT beside the built game.

  python3 web/package.py ASSETS PARTS_LIST OUT

Makes packages of emscripten's kind (a .data file and the script that puts its files into
the game's /assets), one for each part that PARTS_LIST names (web/first.txt: a "[name]
scene, scene" line, then the files of the scenes it names) and a last one, "rest", of
everything else, which serves every other scene. The page loads them one after another in
that order: the first before the game starts, with a manifest of just its files and
"parts.tsv" (which part serves which scenes, for the game to have a road into a scene wait
for its part), and the others while the game plays, the last with the whole manifest as
manifest-full.tsv. Each part has its sounds, fonts and plain pictures, and its "@2x" and
"@3x" pictures in packages of their own ("first-2x", "rest-3x", ...), of which the page
loads only the density the device draws (the game draws the smallest size there that covers
a picture on the screen, else the largest there); the in-between sizes ("@1.5x") are left
out. The plain pictures of the parts between the first and the last are a package of their
own ("menu-1x"), which the page loads with its part on a device that draws them and after
the rest on one that draws a larger size. The long WAVs and every MP3 are carried as Ogg
Vorbis at quality 4 under their own names (the mixer knows a sound by its content, and the
browser's streams them from it), most pictures in fewer colours where that keeps them as
they look (PICTURE_COLOURS below), and each manifest is the game's, its rows those of the part, with any checksum column made
again from the files as shipped. Every file of OUT that compresses by a tenth or more gets a
.gz (gzip) and a .br (brotli) beside it for the server to send instead.
"""
import concurrent.futures
import gzip
import hashlib
import os
import re
import shutil
import subprocess
import sys
import wave
import zlib

# A WAV longer than this is carried as Ogg Vorbis: the music, rain and narration. The short
# effects stay WAV, where Vorbis would save little and add its decoding at every load.
LONG_WAV_SECONDS = 4.0
OGG_QUALITY = "4"
DENSITIES = ("", "2x", "3x")
# A picture is carried in this many colours where that keeps it within PICTURE_PSNR_DB of
# the game's own file (peak signal to noise over its alpha and its colours as they cover
# what lies beneath: 50 dB is a root mean square error under one step in 255) and saves a tenth: a phone downloads the
# pictures before Play; the game's own files keep the colours their art script gave them.
PICTURE_COLOURS = "64"
PICTURE_PSNR_DB = 50.0
FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"


def plain_and_density(name):
    """The plain file's name and the density ("2x", "1.5x") of a picture's variant."""
    m = re.match(r"^(.*)@(\d+(?:\.\d+)?)x(\.[^.]*)$", name)
    if not m:
        return name, ""
    return m.group(1) + m.group(3), m.group(2) + "x"


def read_parts(path):
    """The parts a list names, in order: (name, scenes, files), each file a plain one."""
    parts = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            m = re.match(r"^\[([a-z0-9]+)\]\s*(.*)$", line)
            if m:
                scenes = [n.strip() for n in m.group(2).split(",") if n.strip()]
                if m.group(1) == "rest" or m.group(1) in [p[0] for p in parts]:
                    sys.exit("%s:%d: the part %s is named twice (\"rest\" is everything else)"
                             % (path, number, m.group(1)))
                if not scenes:
                    sys.exit("%s:%d: the part %s serves no scene" % (path, number, m.group(1)))
                parts.append((m.group(1), scenes, set()))
            elif not parts:
                sys.exit("%s:%d: a file before any part's [name] line" % (path, number))
            elif any(line in p[2] for p in parts):
                sys.exit("%s:%d: %s is in two parts" % (path, number, line))
            else:
                parts[-1][2].add(line)
    if not parts:
        sys.exit("%s names no part" % path)
    return parts


def part_of(name, parts):
    plain = plain_and_density(name)[0]
    return next((p[0] for p in parts if plain in p[2]), "rest")


def package_of(name, parts):
    """The package a file goes in: its part's, or its part's for its density; a plain picture
    of a part between the first and the last goes in that part's "-1x" package, which a
    device that draws a larger size loads only after the rest."""
    plain, density = plain_and_density(name)
    part = part_of(name, parts)
    middle = part not in (parts[0][0], "rest")
    if not density and middle and plain.lower().endswith(".png"):
        density = "1x"
    return part + ("-" + density if density else "")


def wav_seconds(path):
    try:
        with wave.open(path, "rb") as w:
            return w.getnframes() / float(w.getframerate())
    except (wave.Error, EOFError):
        return 0.0


def to_ogg(src, dst):
    subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "-o", dst, src], check=True)


def long_sound(src, dst):
    """Writes the sound at SRC to DST as Ogg Vorbis and returns True when it is a WAV longer
    than LONG_WAV_SECONDS or any MP3; else returns False, writing nothing. The browser's
    mixer is built without an MP3 decoder (web/libs.sh): an MP3 is decoded here by mpg123,
    the decoder the desktop plays it with (the same samples, as many)."""
    lower = src.lower()
    if lower.endswith(".wav"):
        if wav_seconds(src) <= LONG_WAV_SECONDS:
            return False
        to_ogg(src, dst)
        return True
    if not lower.endswith(".mp3"):
        return False
    decoded = dst + ".decoded.wav"
    try:
        subprocess.run(["mpg123", "-q", "-w", decoded, src], check=True)
        to_ogg(decoded, dst)
        return True
    finally:
        if os.path.exists(decoded):
            os.remove(decoded)


def picture_cache():
    """The folder where the pictures made lighter are kept between builds, by the hash of
    the game's file and the rule above (beside the libraries of web/libs.sh)."""
    base = os.environ.get("PELLWIG_WEB_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "pellwig-web")
    folder = os.path.join(base, "pictures-%s-%s" % (PICTURE_COLOURS, PICTURE_PSNR_DB))
    os.makedirs(folder, exist_ok=True)
    return folder


def psnr(a, b):
    """The peak signal to noise ratio of picture b against a, in dB, over their alpha and
    their colours as they cover what lies beneath (times the alpha: the colour of a clear
    pixel is not seen). Needs Debian's python3-numpy and python3-pil."""
    import numpy
    from PIL import Image

    def seen(path):
        p = numpy.asarray(Image.open(path).convert("RGBA"), dtype=numpy.float64)
        p[..., :3] *= p[..., 3:] / 255.0
        return p

    x, y = seen(a), seen(b)
    if x.shape != y.shape:
        return float("-inf")
    mse = numpy.mean((x - y) ** 2)
    return float("inf") if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)


def lighter_picture(src, dst, cache):
    """Writes the PNG at SRC to DST in PICTURE_COLOURS colours where that keeps it within
    PICTURE_PSNR_DB and saves a tenth, else as it is; returns True when it was made lighter."""
    with open(src, "rb") as f:
        key = hashlib.sha256(f.read()).hexdigest()
    kept = os.path.join(cache, key + ".png")
    if not os.path.exists(kept):
        trial = "%s.%d.trial.png" % (kept, os.getpid())
        made = subprocess.run(["pngquant", "--speed", "1", "--nofs", "--strip", "--force",
                               "--output", trial, PICTURE_COLOURS, src], capture_output=True)
        good = (made.returncode == 0 and os.path.getsize(trial) <= 0.9 * os.path.getsize(src)
                and psnr(src, trial) >= PICTURE_PSNR_DB)
        if not good:
            shutil.copyfile(src, trial)
        os.replace(trial, kept)  # whole, whoever else is building at once
    shutil.copyfile(kept, dst)
    return os.path.getsize(dst) < os.path.getsize(src)


def crc32_of(path):
    with open(path, "rb") as f:
        return "%08x" % zlib.crc32(f.read())


def rewrite_manifest(src, dst, keep, folder_of):
    """The game's manifest with the rows keep() takes, every column that names a checksum or
    a size made again from the shipped file: "crc32" and "size" those of the row's file and
    "crc32@2x", "size@2x" and the like those of its file at that density, where the row gives
    one (docs/assets.md), and any column whose header names a hash that hashlib knows."""
    with open(src, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header = lines[0].split("\t")
    hashes = {i: h for i, h in enumerate(header) if h.lower() in hashlib.algorithms_available}
    crcs = {i: h[len("crc32"):] for i, h in enumerate(header) if h.startswith("crc32")}
    sizes = {i: h[len("size"):] for i, h in enumerate(header) if h.startswith("size")}
    out = [lines[0]]
    for line in lines[1:]:
        cells = line.split("\t")
        if line and not keep(cells[0]):
            continue
        if line and hashes:
            path = os.path.join(folder_of(cells[0]), cells[0])
            with open(path, "rb") as f:
                data = f.read()
            for i, algo in hashes.items():
                while len(cells) <= i:
                    cells.append("")
                cells[i] = hashlib.new(algo.lower(), data).hexdigest()
        for i, rung in list(crcs.items()) + list(sizes.items()):
            if line and i < len(cells) and cells[i]:
                stem, ext = os.path.splitext(cells[0])
                name = stem + rung + ext
                path = os.path.join(folder_of(name), name)
                # A density the package leaves out is not listed; a sound carried as Ogg
                # has the Ogg file's length.
                if not os.path.exists(path):
                    cells[i] = ""
                else:
                    cells[i] = crc32_of(path) if i in crcs else str(os.path.getsize(path))
        out.append("\t".join(cells))
    with open(dst, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def compress(path):
    """Writes PATH.gz and PATH.br beside the file, each where it saves a tenth or more of
    the file (and removes a stale one where it does not), for the server to send instead
    as the browser's Accept-Encoding allows."""
    with open(path, "rb") as f:
        data = f.read()
    packed = {".gz": gzip.compress(data, 9, mtime=0)}
    done = subprocess.run(["brotli", "-c", "-q", "11", path], capture_output=True, check=True)
    packed[".br"] = done.stdout
    for ext, body in packed.items():
        if len(body) <= 0.9 * len(data):
            with open(path + ext, "wb") as f:
                f.write(body)
        elif os.path.exists(path + ext):
            os.remove(path + ext)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    assets, parts_list, out = sys.argv[1:]
    parts = read_parts(parts_list)
    with open(os.path.join(assets, "manifest.tsv"), encoding="utf-8") as f:
        listed = {l.split("\t")[0] for l in f.read().split("\n")[1:] if l}
    unknown = sorted(set().union(*(p[2] for p in parts)) - listed)
    if unknown:
        sys.exit("%s names files the manifest does not: %s" % (parts_list, ", ".join(unknown)))
    if not any(n.lower().endswith(".wav") for n in parts[0][2]):
        # The mixer opens at the rate and channels of the WAVs there as the game starts.
        sys.exit("%s: the first part holds no WAV to give the mixer its format" % parts_list)
    names = [p[0] for p in parts] + ["rest"]
    packages = ["%s%s" % (part, "-" + d if d else "") for part in names for d in DENSITIES]
    packages += ["%s-1x" % p[0] for p in parts[1:]]
    stage = os.path.join(out, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    for p in packages:
        os.makedirs(os.path.join(stage, p))
    transcoded = []
    pictures = []
    for name in sorted(os.listdir(assets)):
        src = os.path.join(assets, name)
        if not os.path.isfile(src) or name == "manifest.tsv":
            continue
        if plain_and_density(name)[1] not in DENSITIES:
            # The in-between sizes are left out: where the device's density would draw one,
            # the next whole size is there and covers it (and it is not much larger).
            continue
        dst = os.path.join(stage, package_of(name, parts), name)
        if name.lower().endswith(".png"):
            pictures.append((src, dst))
        elif long_sound(src, dst):
            transcoded.append((name, os.path.getsize(src), os.path.getsize(dst)))
        else:
            shutil.copyfile(src, dst)
    cache = picture_cache()
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        lighter = list(pool.map(lambda p: lighter_picture(p[0], p[1], cache), pictures))
    folder = lambda name: os.path.join(stage, package_of(name, parts))
    first = parts[0]
    rewrite_manifest(os.path.join(assets, "manifest.tsv"),
                     os.path.join(stage, first[0], "manifest.tsv"), lambda n: n in first[2], folder)
    rewrite_manifest(os.path.join(assets, "manifest.tsv"),
                     os.path.join(stage, "rest", "manifest-full.tsv"), lambda n: True, folder)
    with open(os.path.join(stage, first[0], "parts.tsv"), "w", encoding="utf-8") as f:
        f.write("part\tscenes\n")
        for name, scenes, _ in parts:
            f.write("%s\t%s\n" % (name, ",".join(scenes)))
        f.write("rest\t\n")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    for p in packages:
        # Run in OUT, so that the script names its package as the page serves it.
        done = subprocess.run([sys.executable, FILE_PACKAGER, "%s.data" % p,
                               "--preload", os.path.join("stage", p) + "@/assets",
                               "--js-output=%s.js" % p, "--no-node"],
                              cwd=out, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("packing %s failed:\n%s" % (p, done.stderr))
    pictures_before = sum(os.path.getsize(p[0]) for p in pictures)
    pictures_after = sum(os.path.getsize(p[1]) for p in pictures)
    shutil.rmtree(stage)
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if name.endswith((".gz", ".br")) or not os.path.isfile(path):
            continue
        compress(path)
    before = sum(t[1] for t in transcoded)
    after = sum(t[2] for t in transcoded)
    print("web package: %d sounds as Ogg Vorbis, %.1f MB to %.1f MB" %
          (len(transcoded), before / 1e6, after / 1e6))
    print("web package: %d of %d pictures in %s colours, %.1f MB to %.1f MB" %
          (sum(lighter), len(pictures), PICTURE_COLOURS, pictures_before / 1e6, pictures_after / 1e6))


if __name__ == "__main__":
    main()
