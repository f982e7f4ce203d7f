#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Lists the files of a built browser version for its page: OUT/files.json, and the same
list inside every page of OUT that has a place for it.

  python3 web/stamp.py OUT

Runs after the folder is complete (the game, its packages and the page's own files). For
every file the page loads itself (the game's .wasm and .js, each package's .js and .data)
the list gives its size in bytes and the SHA-256 of its content. The page asks for a file
under the first 16 digits of that hash ("pellwig.wasm?v=..."), so that a copy kept on the
phone from an earlier visit is used for as long as the file is unchanged, and fetched again
the moment it changes; the size tells a file cut short on the way from a whole one. A page
with an empty <script id="files" type="application/json"></script> gets the list there, so
that it comes with the page rather than a network round trip later, and its compressed
copies are made again.
"""
import hashlib
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from package import compress  # noqa: E402

# What the page loads through its own loader; the page itself, its manifest and icons are
# fetched by the browser and kept by the service worker under their plain names.
LOADED = (".wasm", ".js", ".data")
NOT_LOADED = ("sw.js",)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    files = {}
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if not os.path.isfile(path) or not name.endswith(LOADED) or name in NOT_LOADED:
            continue
        with open(path, "rb") as f:
            data = f.read()
        files[name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    if "pellwig.wasm" not in files or "pellwig.js" not in files:
        sys.exit("%s holds no built game (pellwig.wasm and pellwig.js)" % out)
    # The version names the whole set, for a look in the console and the service worker.
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    listing = {"version": version, "files": files}
    with open(os.path.join(out, "files.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, indent=1, sort_keys=True)
        f.write("\n")
    inline = json.dumps(listing, sort_keys=True, separators=(",", ":")).replace("</", "<\\/")
    place = re.compile(r'(<script id="files" type="application/json">)[^<]*(</script>)')
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if not name.endswith(".html") or not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            page = f.read()
        stamped = place.sub(lambda m: m.group(1) + inline + m.group(2), page, count=1)
        if stamped != page:
            with open(path, "w", encoding="utf-8") as f:
                f.write(stamped)
            compress(path)


if __name__ == "__main__":
    main()
