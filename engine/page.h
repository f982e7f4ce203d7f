// SPDX-License-Identifier: Zlib
// The browser's page around the game (the WebAssembly build only): its canvas's size, and
// what the game shows, for the page's loading bar and for a test driving the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The size the page gives the game's canvas, in CSS pixels (the page letterboxes a
// portrait box on a landscape screen). False when the page has no canvas.
bool pageCanvasSize(int* w, int* h);

// Tells the page the scene and the overlay (empty for none) drawn in the frame just
// shown. The first call says the game is on screen; each change of scene is added to the
// page's road of scenes (window.pellwig.scenes, with when each came in shownMs, ms after
// navigation), and the current scene, overlay, frame
// count and the heap's size are kept up to date (window.pellwig).
void pageShowsScene(const std::string& scene, const std::string& overlay);

// True when the page's driver runs the game's frames itself (a page loaded with the "step"
// query flag, as a test loads it): the page's animation frames then run none, and each
// call of pellwig_step(n) (C, exported to the page) runs up to n frames that each advance
// the clock by exactly one 1/30 s frame, whatever the browser's speed. False in every
// other page load.
bool pageStepsFrames();

// Ends the driver's present call of pellwig_step after the frame running now, so that the
// driver can act (a robot that wants a touch made calls it). Nothing outside such a call.
void pageEndSteps();

// True once after pageEndSteps() was called (the call is then forgotten).
bool pageTakeStepsEnd();

// Starts following which fingers are on the page's screen, as the browser's touch events
// list them (TouchEvent.touches): SDL learns of a finger only from its own events, so a lift
// the browser never delivered leaves SDL sure that finger is still down. Once is enough.
void pageWatchTouches();

// The fingers on the page's screen as of its latest touch event, by the ids SDL gives them.
// False before pageWatchTouches().
bool pageFingersOnScreen(std::vector<std::int64_t>* fingers);

// How long the page's loading view has shown the game's splash card, in ms: the page
// shows the very picture the splash screen draws, fading in as it does, from before the
// game has started, and the splash goes on from there. 0 when the page shows no card, in a
// page whose driver runs the frames itself (pageStepsFrames()), and on the desktop.
double pageSplashShownMs();

// Whether the files `scene` opens are in. The page brings the game's files in parts, one
// after another in the order the game comes to them (web/package.py packs them): the first,
// with a manifest of just its own, before the game starts, the others while it plays. The
// first holds "parts.tsv", which names the scenes each part serves, the last serving every
// other; a scene's files are in once the part that serves it has arrived. True for every
// scene when there is no such list.
bool pageHasFilesOf(const std::string& scene);
// The parts in so far (1 before the page's first call; 1 on the desktop).
size_t pagePartsArrived();
// Tells the page how many roads of the game wait for a part (window.pellwig.waits): it
// shows its loading bar while any does.
void pageWaitsForFiles(size_t roads);

}  // namespace engine

// The page calls pellwig_part_arrived() (C, exported to the page) as each part is in, and
// pellwig_assets_arrived() once every file is, the whole manifest among them.
