"""Every sound of the game (placeholder tones for now)."""

import os
import subprocess
import sys

import catalog


def main(assets, work, only=None):
    for name in catalog.SOUNDS:
        if only and name not in only:
            continue
        out = os.path.join(assets, name)
        if name.endswith(".wav"):
            subprocess.run(["sox", "-n", "-r", "22050", "-b", "16", "-c", "1", out, "synth",
                            "0.5", "sine", "440", "gain", "-3"], check=True)
        else:
            tmp = os.path.join(work, "t.wav")
            subprocess.run(["sox", "-n", "-r", "22050", "-b", "16", "-c", "1", tmp, "synth",
                            "0.5", "sine", "440", "gain", "-3"], check=True)
            subprocess.run(["lame", "--quiet", "-b", "64", tmp, out], check=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], set(sys.argv[3:]) or None)
