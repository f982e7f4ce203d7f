// SPDX-License-Identifier: Zlib
// The pictures each scene names as it is made, so that the flow can have them decoded while
// the screen before it plays. The table is recorded from the scenes themselves
// (`pellwig-perf pictures` writes app/scene_pictures.cpp) and a test checks that it still is
// what they name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pictures.h"

namespace app {

// One picture of a scene: what the scene's objects need of the file when it is made, in
// canvas units (see engine::PictureNeed).
struct ScenePicture {
  const char* scene = nullptr;
  const char* file = nullptr;
  double w = 0, h = 0;
  bool keep = false;
  double density = 0;
  bool anyDensity = false;
  double part[4] = {0, 0, 1, 1};
};

// A table of scenes' pictures and the canvas it was recorded on.
struct SceneTable {
  std::span<const ScenePicture> rows;
  double canvasW = 0, canvasH = 0;
};

// The recorded table, scene after scene (app/scene_pictures.cpp).
extern const SceneTable kScenePictures;

// The pictures that `scene` names as it is made on a canvas of canvasW x canvasH, by `table`'s
// rows; none for a scene it does not hold. The part of a still picture that shows is the
// recorded canvas's, widened on each side by as much as this canvas is larger along it, so
// that it holds the part this canvas shows wherever it places the picture.
std::map<std::string, engine::PictureNeed> picturesOf(std::string_view scene, double canvasW,
                                                      double canvasH,
                                                      const SceneTable& table = kScenePictures);

// What `scene` names as it is made on a canvas of canvasW x canvasH (the part of a still
// picture shown depends on the canvas; the rest does not): the scene gone to in a
// headless runtime of the game of its own (an Overlay shown above no scene), and the pictures
// of its objects read at once, before any frame has run.
std::map<std::string, engine::PictureNeed> recordPictures(const std::string& scene, int canvasW,
                                                          int canvasH);

// The source of app/scene_pictures.cpp for every scene, as recorded on a canvas of
// canvasW x canvasH.
std::string scenePicturesSource(int canvasW, int canvasH);

}  // namespace app
