// SPDX-License-Identifier: Zlib
#include "tools/scenario/scenario.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/canvas.h"
#include "app/game.h"

namespace scenario {

namespace {
const char* kindName(engine::Kind k) {
  switch (k) {
    case engine::Kind::Image:
      return "image";
    case engine::Kind::Rect:
      return "rect";
    case engine::Kind::Text:
      return "text";
    case engine::Kind::Sprite:
      return "sprite";
    case engine::Kind::Group:
      return "group";
  }
  return "?";
}

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteStopSignal(int signal) {
  caughtSignal = signal;
}

template <class T>
nlohmann::json orNull(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}
}  // namespace

void catchStopSignals() {
  struct sigaction stop {};
  stop.sa_handler = noteStopSignal;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

int stopSignal() {
  return static_cast<int>(caughtSignal);
}

bool parseWhole(const std::string& text, std::uint64_t max, std::uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

std::string screenProblem(std::uint64_t w, std::uint64_t h) {
  const std::string limit = std::to_string(engine::kMaxCanvasSide);
  if (w < 1 || h < 1) return "a screen has sides of at least 1 pixel";
  if (w > engine::kMaxCanvasSide || h > engine::kMaxCanvasSide)
    return "a side of " + std::to_string(std::max(w, h)) +
           " pixels is beyond what the renderer draws (at most " + limit + " on a side)";
  const app::CanvasSize c = app::canvasFor(static_cast<int>(w), static_cast<int>(h));
  if (c.w > engine::kMaxCanvasSide || c.h > engine::kMaxCanvasSide)
    return "the screen's shape gives a canvas of " + std::to_string(c.w) + " × " +
           std::to_string(c.h) + ", beyond what the renderer draws (at most " + limit +
           " on a side)";
  return {};
}

nlohmann::json describe(const engine::DisplayObject& o, const std::string& scene) {
  nlohmann::json j;
  j["scene"] = scene.empty() ? nlohmann::json(nullptr) : nlohmann::json(scene);
  j["name"] = o.name;
  j["kind"] = kindName(o.kind);
  j["file"] = nullptr;
  j["text"] = nullptr;
  if (o.kind == engine::Kind::Image) j["file"] = static_cast<const engine::Image&>(o).file;
  if (o.kind == engine::Kind::Sprite) j["file"] = static_cast<const engine::Sprite&>(o).sheetFile;
  if (o.kind == engine::Kind::Text) {
    const auto& t = static_cast<const engine::Text&>(o);
    j["text"] = t.text();
    j["font"] = t.font;
    j["size"] = t.size;
  }
  j["x"] = o.x;
  j["y"] = o.y;
  j["width"] = o.width;
  j["height"] = o.height;
  j["xScale"] = o.xScale;
  j["yScale"] = o.yScale;
  j["rotation"] = o.rotation;
  j["alpha"] = o.alpha;
  j["tint"] = {o.tint.r, o.tint.g, o.tint.b};
  if (o.kind == engine::Kind::Sprite) {
    const auto& s = static_cast<const engine::Sprite&>(o);
    j["sequence"] = s.sequence();
    j["frame"] = s.frame();
  }
  return j;
}

Session::Session(int screenW, int screenH, std::uint32_t seed, engine::HeadlessConfig hc) {
  const std::string problem =
      screenW < 1 || screenH < 1 ? screenProblem(0, 0) : screenProblem(screenW, screenH);
  if (!problem.empty()) throw std::invalid_argument(problem);
  const app::CanvasSize c = app::canvasFor(screenW, screenH);
  hc.pixelW = screenW;
  hc.pixelH = screenH;
  hc.canvasW = c.w;
  hc.canvasH = c.h;
  hc.seed = seed;
  host_ = std::make_unique<engine::Headless>(hc);
  game_ = std::make_unique<app::Game>(rt());
}

bool Session::start(const std::string& scene) {
  if (!rt().scenes().has(scene)) return false;
  rt().scenes().gotoScene(scene);
  return true;
}

nlohmann::json Session::dump() {
  engine::Runtime& r = rt();
  nlohmann::json j;
  j["time"] = r.now();
  j["canvas"] = {{"w", r.canvasW()}, {"h", r.canvasH()}};
  const std::string cur = r.scenes().currentName(), ov = r.scenes().overlayName();
  j["scene"] = cur.empty() ? nlohmann::json(nullptr) : nlohmann::json(cur);
  j["overlay"] = ov.empty() ? nlohmann::json(nullptr) : nlohmann::json(ov);
  j["state"] = {
      {"level", orNull(state().level)}, {"score", orNull(state().score)}, {"S", orNull(state().S)}};
  nlohmann::json objects = nlohmann::json::array();
  for (const engine::Group* layer : r.layers()) {
    const std::string scene = layer == &r.topLayer() ? std::string() : layer->name;
    layer->forEach([&](engine::DisplayObject& o) { objects.push_back(describe(o, scene)); });
  }
  j["objects"] = std::move(objects);
  nlohmann::json audio = nlohmann::json::array();
  for (const auto& e : r.audio().journal()) {
    audio.push_back(
        {{"t", e.t},
         {"op", e.op},
         {"file", e.file.empty() ? nlohmann::json(nullptr) : nlohmann::json(e.file)},
         {"channel", e.channel ? nlohmann::json(e.channel.value()) : nlohmann::json(nullptr)},
         {"loops", e.loops}});
  }
  j["audio"] = std::move(audio);
  return j;
}

bool Session::run(const std::string& raw, std::string* error) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return true;
  std::istringstream in(line.substr(first));
  std::string cmd;
  in >> cmd;
  auto number = [&](double* v) { return static_cast<bool>(in >> *v); };
  auto rest = [&]() {
    std::string r;
    std::getline(in, r);
    const size_t b = r.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : r.substr(b);
  };
  auto noMore = [&]() {
    std::string extra;
    return !(in >> extra);
  };
  if (cmd == "wait") {
    std::string word;
    std::uint64_t ms = 0;
    const auto day = static_cast<std::uint64_t>(engine::kMaxWaitMs);
    if (!(in >> word) || !parseWhole(word, day, &ms) || !noMore()) {
      *error =
          "wait takes a whole number of milliseconds from 0 to " + std::to_string(day) + " (a day)";
      return false;
    }
    if (!host().wait(static_cast<double>(ms),
                     [this] { return stopRequested && stopRequested() != 0; })) {
      *error = "stopped";
      return false;
    }
    return true;
  }
  if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
    double x, y;
    if (!number(&x) || !number(&y) || !noMore()) {
      *error = cmd + " takes two canvas coordinates";
      return false;
    }
    const engine::Phase p = cmd == "down"   ? engine::Phase::Began
                            : cmd == "move" ? engine::Phase::Moved
                            : cmd == "up"   ? engine::Phase::Ended
                                            : engine::Phase::Cancelled;
    host().touch(p, x, y);
    return true;
  }
  if (cmd == "shot") {
    const std::string file = rest();
    if (file.empty()) {
      *error = "shot takes a file name";
      return false;
    }
    return host().shot(file, error);
  }
  if (cmd == "dump") {
    const std::string file = rest();
    if (file.empty()) {
      *error = "dump takes a file name";
      return false;
    }
    return engine::writeFile(file, dump().dump(1) + "\n", error);
  }
  *error = "unknown command \"" + cmd + "\"";
  return false;
}

int Session::runScript(std::istream& script, std::ostream& err) {
  auto stopped = [&]() {
    const int signal = stopRequested ? stopRequested() : 0;
    if (signal) err << "stopped by signal " << signal << "\n";
    return signal ? 128 + signal : 0;
  };
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    if (const int code = stopped()) return code;
    ++number;
    // A script saved with a byte-order mark starts with one.
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    std::string error;
    if (!run(line, &error)) {
      if (const int code = stopped()) return code;
      err << "line " << number << ": " << error << "\n";
      return 2;
    }
  }
  if (const int code = stopped()) return code;
  if (script.bad()) {
    err << "cannot read the script after line " << number << "\n";
    return 2;
  }
  return 0;
}

}  // namespace scenario
