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
#include "tools/args/args.h"
#include "tools/scenario/script.h"

namespace scenario {

namespace {
// The strings are the values a dump shows under "kind". With no default case, a compiler that
// warns about unhandled enum values can point here when a Kind is added; until it has its own
// case, it dumps as "?".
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

// Zero means no signal yet. Nothing resets it, so a stop noticed inside a wait is still there when
// runScript asks again. A second signal overwrites the number of the first.
volatile std::sig_atomic_t caughtSignal = 0;

// Only stores the number: a handler may interrupt the program anywhere, so printing and leaving
// are left to code that polls stopSignal().
extern "C" void noteStopSignal(int signal) {
  caughtSignal = signal;
}

// Both branches are spelled out as json because the conditional operator needs one common type.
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
  // Keeps SDL from putting its own SIGINT and SIGTERM handlers in place of these, which is why it
  // must be set before SDL starts.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

int stopSignal() {
  return static_cast<int>(caughtSignal);
}

// Returns an empty string on success, otherwise the complaint to show. The outputs are written
// only on success, so a caller's zeros still mean "not given" after a failure.
std::string readScreen(const std::string& text, std::uint64_t* w, std::uint64_t* h) {
  std::uint64_t sw = 0, sh = 0;
  // A zero side, as in 0x1920, gets the format message here and never reaches screenProblem.
  if (!args::parseScreen(text, &sw, &sh) || sw == 0 || sh == 0)
    return "--screen takes WxH, for example 1080x1920";
  const std::string problem = screenProblem(sw, sh);
  if (!problem.empty()) return "--screen " + text + ": " + problem;
  *w = sw;
  *h = sh;
  return {};
}

std::string screenProblem(std::uint64_t w, std::uint64_t h) {
  const std::string limit = std::to_string(engine::kMaxCanvasSide);
  if (w < 1 || h < 1) return "a screen has sides of at least 1 pixel";
  if (w > engine::kMaxCanvasSide || h > engine::kMaxCanvasSide)
    return "a side of " + std::to_string(std::max(w, h)) +
           " pixels is beyond what the renderer draws (at most " + limit + " on a side)";
  // Narrowing to int waits until both sides are known to be within the limit. The canvas needs its
  // own check because its size follows from the screen's shape and can exceed the limit when the
  // screen does not.
  const app::CanvasSize c = app::canvasFor(static_cast<int>(w), static_cast<int>(h));
  if (c.w > engine::kMaxCanvasSide || c.h > engine::kMaxCanvasSide)
    return "the screen's shape gives a canvas of " + std::to_string(c.w) + " × " +
           std::to_string(c.h) + ", beyond what the renderer draws (at most " + limit +
           " on a side)";
  return {};
}

// An empty scene becomes null, which is how dump() marks objects of the top layer. "file" and
// "text" are present for every kind, null where they don't apply; font and size appear only for
// texts, sequence and frame only for sprites. The casts rely on kind matching the object's real
// type.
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
  // Negative sides are caught before the conversion to unsigned: -5 would become
  // 18446744073709551611 and be reported as too large instead of too small.
  const std::string problem =
      screenW < 1 || screenH < 1 ? screenProblem(0, 0) : screenProblem(screenW, screenH);
  if (!problem.empty()) throw std::invalid_argument(problem);
  const app::CanvasSize c = app::canvasFor(screenW, screenH);
  // hc is this constructor's own copy. Screen, canvas and seed replace whatever the caller put
  // there; its other settings pass through.
  hc.pixelW = screenW;
  hc.pixelH = screenH;
  hc.canvasW = c.w;
  hc.canvasH = c.h;
  hc.seed = seed;
  host_ = std::make_unique<engine::Headless>(hc);
  game_ = std::make_unique<app::Game>(rt());
}

// An unknown name returns false before any scene change.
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
    // The top layer is recognised by its address, not its name.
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

// Runs one command. On false, error holds the reason; blank results of parsing (Verb::None)
// succeed without doing anything.
bool Session::run(const std::string& line, std::string* error) {
  Command c;
  if (!parseLine(line, static_cast<std::uint64_t>(engine::kMaxWaitMs), &c, error)) return false;
  using Verb = Command::Verb;
  switch (c.verb) {
    case Verb::None:
      return true;
    case Verb::Wait:
      // The predicate lets a signal cut a long wait short. With no stopRequested set, it never
      // asks to stop.
      if (!host().wait(static_cast<double>(c.ms),
                       [this] { return stopRequested && stopRequested() != 0; })) {
        *error = "stopped";
        return false;
      }
      return true;
    case Verb::Down:
    case Verb::Move:
    case Verb::Up:
    case Verb::Cancel: {
      const engine::Phase p = c.verb == Verb::Down   ? engine::Phase::Began
                              : c.verb == Verb::Move ? engine::Phase::Moved
                              : c.verb == Verb::Up   ? engine::Phase::Ended
                                                     : engine::Phase::Cancelled;
      host().touch(p, c.x, c.y);
      return true;
    }
    case Verb::Shot:
      return host().shot(c.file, error);
    case Verb::Dump:
      // The first dump() builds the state, the second turns it into text indented by one space per
      // level.
      return engine::writeFile(c.file, dump().dump(1) + "\n", error);
  }
  return false;
}

// Returns the process's exit code. A stop gives 128 plus the signal, so SIGINT (2) ends as 130 and
// SIGTERM (15) as 143.
int Session::runScript(std::istream& script, std::ostream& err) {
  auto stopped = [&]() {
    const int signal = stopRequested ? stopRequested() : 0;
    if (signal) err << "stopped by signal " << signal << "\n";
    return signal ? 128 + signal : 0;
  };
  std::string line;
  int number = 0;
  for (LineRead read; (read = readLine(script, &line)) != LineRead::End;) {
    if (const int code = stopped()) return code;
    // Leaves before counting, so the message after the loop names the last line that was read.
    if (read == LineRead::Unreadable) break;
    ++number;
    if (read == LineRead::TooLong) {
      err << "line " << number << " is longer than " << kMaxLineBytes
          << " bytes: a script line is one command\n";
      return 2;
    }
    // A script saved with a byte-order mark starts with one.
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    std::string error;
    Command c;
    // A message may quote the line: what the terminal would take as its own commands is
    // shown escaped.
    if (!parseLine(line, static_cast<std::uint64_t>(engine::kMaxWaitMs), &c, &error)) {
      err << "line " << number << ": " << printable(error) << "\n";
      return args::kBadArgument;
    }
    if (!run(line, &error)) {
      // An interrupted wait also comes back as a failure, so the signal is checked first;
      // otherwise a stop would be reported as a bad line.
      if (const int code = stopped()) return code;
      err << "line " << number << ": " << printable(error) << "\n";
      // A shot or dump that cannot be written is a report lost, as for the other tools.
      const bool report = c.verb == Command::Verb::Shot || c.verb == Command::Verb::Dump;
      return report ? args::kUnwritten : args::kBadArgument;
    }
    // Checked after each command that succeeded, so damage ends the run at the line where it was
    // first noticed.
    const std::string broken = rt().brokenAsset();
    if (!broken.empty()) {
      err << "line " << number << ": cannot go on; this asset is damaged: " << printable(broken)
          << "\n";
      return args::kFailed;
    }
  }
  // Catches a signal that arrived during the last command or while reading on, and puts it ahead
  // of a read error.
  if (const int code = stopped()) return code;
  if (script.bad()) {
    err << "cannot read the script after line " << number << "\n";
    return 2;
  }
  return 0;
}

}  // namespace scenario
