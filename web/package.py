#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Packs the game's assets for the browser into OUT beside the built game.

  python3 web/package.py ASSETS FIRST_LIST OUT

Makes packages of emscripten's kind (a .data file and the script that puts its files into
the game's /assets) in two parts: "first", the files named in FIRST_LIST (what the splash
screen and the menu open) with a manifest of just those, which the page loads before the
game starts; and "rest", everything else with the whole manifest as manifest-full.tsv,
which arrives while the splash screen and the menu play. Each part has its plain pictures
and sounds, and its "@2x" and "@3x" pictures in packages of their own ("first-2x",
"rest-3x", ...), of which the page loads only the density the device draws (the game draws
the smallest size there that covers a picture on the screen, else the largest there); the
in-between sizes ("@1.5x") are left out. The long WAVs are
carried as Ogg Vorbis at quality 4 under their own names (the mixer knows a sound by its
content), and each manifest is the game's, its rows those of the part, with any checksum
column made again from the files as shipped. Every file of OUT that compresses by a tenth
or more gets a .gz beside it for the server to send instead.
"""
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
FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"


def plain_and_density(name):
    """The plain file's name and the density ("2x", "1.5x") of a picture's variant."""
    m = re.match(r"^(.*)@(\d+(?:\.\d+)?)x(\.[^.]*)$", name)
    if not m:
        return name, ""
    return m.group(1) + m.group(3), m.group(2) + "x"


def package_of(name, first):
    plain, density = plain_and_density(name)
    part = "first" if plain in first else "rest"
    return part + ("-" + density if density else "")


def wav_seconds(path):
    try:
        with wave.open(path, "rb") as w:
            return w.getnframes() / float(w.getframerate())
    except (wave.Error, EOFError):
        return 0.0


def to_ogg(src, dst):
    subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "-o", dst, src], check=True)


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


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    assets, first_list, out = sys.argv[1:]
    with open(first_list, encoding="utf-8") as f:
        first = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    with open(os.path.join(assets, "manifest.tsv"), encoding="utf-8") as f:
        listed = {l.split("\t")[0] for l in f.read().split("\n")[1:] if l}
    unknown = sorted(first - listed)
    if unknown:
        sys.exit("%s names files the manifest does not: %s" % (first_list, ", ".join(unknown)))
    packages = ["%s%s" % (part, "-" + d if d else "") for part in ("first", "rest") for d in DENSITIES]
    stage = os.path.join(out, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    for p in packages:
        os.makedirs(os.path.join(stage, p))
    transcoded = []
    for name in sorted(os.listdir(assets)):
        src = os.path.join(assets, name)
        if not os.path.isfile(src) or name == "manifest.tsv":
            continue
        if plain_and_density(name)[1] not in DENSITIES:
            # The in-between sizes are left out: where the device's density would draw one,
            # the next whole size is there and covers it (and it is not much larger).
            continue
        dst = os.path.join(stage, package_of(name, first), name)
        if name.lower().endswith(".wav") and wav_seconds(src) > LONG_WAV_SECONDS:
            to_ogg(src, dst)
            transcoded.append((name, os.path.getsize(src), os.path.getsize(dst)))
        else:
            shutil.copyfile(src, dst)
    folder = lambda name: os.path.join(stage, package_of(name, first))
    rewrite_manifest(os.path.join(assets, "manifest.tsv"),
                     os.path.join(stage, "first", "manifest.tsv"), lambda n: n in first, folder)
    rewrite_manifest(os.path.join(assets, "manifest.tsv"),
                     os.path.join(stage, "rest", "manifest-full.tsv"), lambda n: True, folder)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    for p in packages:
        # Run in OUT, so that the script names its package as the page serves it.
        done = subprocess.run([sys.executable, FILE_PACKAGER, "%s.data" % p,
                               "--preload", os.path.join("stage", p) + "@/assets",
                               "--js-output=%s.js" % p, "--no-node"],
                              cwd=out, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("packing %s failed:\n%s" % (p, done.stderr))
    shutil.rmtree(stage)
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if name.endswith(".gz") or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        packed = gzip.compress(data, 9, mtime=0)
        if len(packed) <= 0.9 * len(data):
            with open(path + ".gz", "wb") as f:
                f.write(packed)
        elif os.path.exists(path + ".gz"):
            os.remove(path + ".gz")
    before = sum(t[1] for t in transcoded)
    after = sum(t[2] for t in transcoded)
    print("web package: %d long sounds as Ogg Vorbis, %.1f MB to %.1f MB" %
          (len(transcoded), before / 1e6, after / 1e6))


if __name__ == "__main__":
    main()
