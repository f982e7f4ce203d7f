// SPDX-License-Identifier: Zlib
#include "app/ahead.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/game.h"
#include "engine/headless.h"
#include "kit/names.h"
#include "screens/register.h"

namespace app {

namespace {

// A number as its shortest text that reads back to the same double.
std::string number(double v) {
  // Starts empty, and always holds the text of the last try: if no count of decimals up to 20
  // reads back equal, the 20-decimal text is returned.
  char buf[64] = "";
  // Fewest decimals first: 0.25 is tried with none, then one, and stops at "0.25" with two, the
  // first text that parses back to it.
  for (int decimals = 0; decimals <= 20; ++decimals) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

std::map<std::string, engine::PictureNeed> picturesOf(std::string_view scene, double canvasW,
                                                      double canvasH, const SceneTable& table) {
  // How much more of the canvas shows along each side, in canvas units.
  const double moreW = std::max(0.0, canvasW - table.canvasW);
  const double moreH = std::max(0.0, canvasH - table.canvasH);
  std::map<std::string, engine::PictureNeed> out;
  for (const ScenePicture& p : table.rows)
    if (scene == p.scene) {
      engine::PictureNeed& n = out[p.file];
      // Assigns the whole need, so if a scene has two rows for one file, the later one replaces
      // the earlier.
      n = {.w = p.w, .h = p.h, .keep = p.keep, .density = p.density, .anyDensity = p.anyDensity};
      // A tutorial page's figure is drawn smaller on a canvas too short for his feet.
      screens::figureSize(scene, p.file, canvasH, &n.w, &n.h);
      // An array member cannot be initialised from another array, so the part is copied
      // separately.
      std::copy_n(p.part, 4, n.part);
      const bool whole = p.part[0] == 0 && p.part[1] == 0 && p.part[2] == 1 && p.part[3] == 1;
      // A whole picture has nothing to widen, and a row without both sizes would divide by zero
      // below; its part stays as recorded.
      if (whole || !(p.w > 0 && p.h > 0)) continue;
      // Parts are fractions of the picture, so the extra canvas units are divided by its recorded
      // size. With 100 units more width and a picture 1000 wide, 0.2 to 0.8 becomes 0.1 to 0.9,
      // kept within 0 to 1.
      n.part[0] = std::max(0.0, p.part[0] - moreW / p.w);
      n.part[1] = std::max(0.0, p.part[1] - moreH / p.h);
      n.part[2] = std::min(1.0, p.part[2] + moreW / p.w);
      n.part[3] = std::min(1.0, p.part[3] + moreH / p.h);
    }
  return out;
}

std::map<std::string, engine::PictureNeed> recordPictures(const std::string& scene, int canvasW,
                                                          int canvasH) {
  engine::HeadlessConfig hc;
  // Pixels and canvas units are made equal, one to one.
  hc.pixelW = hc.canvasW = canvasW;
  hc.pixelH = hc.canvasH = canvasH;
  engine::Headless host(hc);
  // Constructing the game registers the scenes, so it must come before one is shown.
  auto game = std::make_unique<Game>(host.rt());
  engine::Scenes& scenes = host.rt().scenes();
  if (kit::isOverlay(scene))
    scenes.showOverlay(scene);
  else
    scenes.gotoScene(scene);
  auto needs = engine::pictureNeeds(host.rt().layers(), 1, canvasW, canvasH);
  // Removed while the game still lives, since the scene refers to its state and flow.
  scenes.remove(scene);
  game.reset();
  return needs;
}

std::string scenePicturesSource(int canvasW, int canvasH) {
  std::string out =
      "// SPDX-License-Identifier: Zlib\n"
      "// The pictures each scene names as it is made, in canvas units, recorded on the " +
      std::to_string(canvasW) + " x " + std::to_string(canvasH) +
      "\n// canvas by `pellwig-perf pictures`, which writes this file; a test checks that the "
      "scenes\n// still name them.\n"
      "#include \"app/ahead.h\"\n\nnamespace app {\n\nnamespace {\n\n"
      "constexpr ScenePicture kRows[] = {\n";
  for (const std::string& scene : kit::everyScene())
    for (const auto& [file, n] : recordPictures(scene, canvasW, canvasH)) {
      std::vector<std::string> fields = {".scene = \"" + scene + "\"", ".file = \"" + file + "\""};
      // Fields at their default are left out, as ScenePicture's initialisers supply them. Those
      // written must keep its declaration order, which designated initialisers require.
      if (n.w != 0) fields.push_back(".w = " + number(n.w));
      if (n.h != 0) fields.push_back(".h = " + number(n.h));
      if (n.keep) fields.emplace_back(".keep = true");
      if (n.density != 0) fields.push_back(".density = " + number(n.density));
      if (n.anyDensity) fields.emplace_back(".anyDensity = true");
      if (!(n.part[0] == 0 && n.part[1] == 0 && n.part[2] == 1 && n.part[3] == 1))
        fields.push_back(".part = {" + number(n.part[0]) + ", " + number(n.part[1]) + ", " +
                         number(n.part[2]) + ", " + number(n.part[3]) + "}");
      // A row on one line where it fits the house's 100 columns, else a field a line.
      std::string line = "    {", column = "    {";
      for (size_t i = 0; i < fields.size(); ++i) {
        line += (i ? ", " : "") + fields[i];
        column += (i ? ",\n     " : "") + fields[i];
      }
      // The 2 counts the closing brace and comma: 98 characters still fit, 99 do not.
      out += (line.size() + 2 <= 100 ? line : column) + "},\n";
    }
  // The canvas size goes into the table because picturesOf measures other canvases against it.
  out += "};\n\n}  // namespace\n\nconst SceneTable kScenePictures = {kRows, " +
         std::to_string(canvasW) + ", " + std::to_string(canvasH) + "};\n\n}  // namespace app\n";
  return out;
}

}  // namespace app
