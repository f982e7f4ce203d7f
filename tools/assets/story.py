# SPDX-License-Identifier: Zlib
"""The two stories, told in pictures of text that scroll up the screen and in narrations
that read them. Each paragraph is placed in its picture so that it is on the lower part of
the screen when the narrator comes to it; the narration waits for the text where needed."""

import os
import subprocess
import wave

INTRO = [
    "Pellwig fished from a ledge on the pink shore, where the sky is the colour of candy "
    "and the water is green as a bad dream.",
    "Every night he let his line down into the water and waited for a bite.",
    "One night the water gave him no fish at all. It gave him a head.",
    "The head blinked at him, and said thank you.",
    "Pellwig took it home and set it on a shelf, and it told him stories until morning.",
    "The next night he caught two.",
    "Soon the village missed a baker, two aunts and one very surprised dodo. "
    "Nobody asked where they had gone. Nobody wanted to know.",
    "But the water is full of heads, and some of them bite back. "
    "The dark ones with horns never say thank you.",
    "Land four of those, and Pellwig goes into the water himself.",
    "So hold your finger down, let the hook sink, and mind what you pull up.",
    "And if one of them looks like you, do not look too long.",
]

EPILOGUE = [
    "The last head Pellwig pulled from the water was wearing his cap.",
    "It had his nose, his scarf and his tired eyes. It smiled with his mouth.",
    "We have been waiting for you, it said.",
    "Pellwig put down his rod. For the first time in years his hands were still.",
    "He thought of the shelves at home, every one of them lined with heads, "
    "and every head listening.",
    "Then he understood. He had never been fishing for heads. "
    "The heads had been fishing for him.",
    "He stepped to the edge. The water was warm and green and full of faces he knew.",
    "They did not pull him down. He went gladly.",
    "The ledge on the pink shore stands empty now, and the rod leans where he left it.",
    "But some nights, if you let a line down into the water, something tugs it gently, "
    "and whispers thank you.",
]

STORIES = {
    "intro": {"paragraphs": INTRO, "picture": "intro.png", "narration": "Intro Final.mp3",
              "scroll_ms": 255000},
    "epi": {"paragraphs": EPILOGUE, "picture": "epi.png", "narration": "Epi4.mp3",
            "scroll_ms": 256000},
}

SIZE = 62            # text size in canvas units
LEADING = 1.36       # line height over text size
GAP = 70             # the least room between paragraphs
PICTURE_W = 1000     # the screens draw the picture this wide, centred on the canvas
# Every phone shape has an 800-wide canvas, so 100 units of the picture are cut off on each
# side; the text keeps inside the middle SEEN_W, 20 clear of the screen's edges.
SEEN_W = 760
TEXT_W = 720         # the widest a line is set: the rest is for the stroke and the overhangs
# The screens hold a story for 145 s while the picture rises at about 44 units a second
# from just below the canvas, so only its first 6200 or so units ever pass: the text starts
# at the very top, to be on the screen within a second of the rise, and the paragraphs
# are spread down to TEXT_END, below which the end's mark and a fishing line hanging to
# the picture's bottom edge keep something in view to the last seconds.
TOP = 24             # the first line's top in the picture
TEXT_END = 4560      # the last paragraph's bottom, at most
PICTURE_H = 5000
SCREEN_H = 1423      # a 16:9 phone; taller screens see the text a little later
READ_AT = 0.75       # the narrator reads a paragraph when its top is this far down the screen

VOICE = ["-v", "en-gb+f3", "-s", "138", "-p", "42", "-g", "6"]


def speak(text, out_wav):
    subprocess.run(["espeak-ng"] + VOICE + ["-w", out_wav, text], check=True)


def duration(wav_path):
    with wave.open(wav_path) as w:
        return w.getnframes() / float(w.getframerate())


def layout(name, work):
    """The paragraphs' lines and tops in the picture, and when each is spoken (seconds
    from the start of the narration, which the screen starts 10 ms after it opens)."""
    import svg
    font = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                        "GhoulFriAOE.ttf")
    st = STORIES[name]
    speed = (SCREEN_H + 10000) / float(st["scroll_ms"])  # canvas units per ms
    os.makedirs(os.path.join(work, "speech"), exist_ok=True)
    paras = []
    for i, para in enumerate(st["paragraphs"]):
        wav_path = os.path.join(work, "speech", "%s%02d.wav" % (name, i))
        if not os.path.exists(wav_path):
            speak(para, wav_path)
        paras.append((para, wav_path, duration(wav_path), svg.wrap(para, SIZE, TEXT_W, font)))

    # the scroll starts 1 s after the screen opens
    def when(top):
        return 1.0 + (SCREEN_H * (1 - READ_AT) + top) / speed / 1000.0

    def place(gap):
        out = []
        y = TOP
        spoken_until = 0.0
        for para, wav_path, d, lines in paras:
            # if the narrator is still busy, the paragraph moves down the picture to wait
            while out and when(y) < spoken_until + 0.6:
                y += 10
            start = when(y)
            out.append({"lines": lines, "top": y, "start": start, "wav": wav_path, "dur": d})
            spoken_until = start + d
            y += len(lines) * SIZE * LEADING + gap
        return out, y - gap

    # the widest even spacing that ends the text by TEXT_END
    gap = GAP
    out, end = place(gap)
    assert end <= TEXT_END, (name, end)
    while True:
        wider, wider_end = place(gap + 5)
        if wider_end > TEXT_END:
            return out
        gap, out = gap + 5, wider
