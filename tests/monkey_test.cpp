// SPDX-License-Identifier: Zlib
// The monkey itself: the same seed plays the same game, a fault planted in a scene is
// found and named with the line that replays it, a crash names its seed and event, and
// the soak plays the level it says it plays.
#include "tools/monkey/monkey.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/names.h"
#include "level/level_scene.h"
#include "level/levels.h"
#include "tests/child.h"
#include "tests/harness.h"
#include "tools/monkey/soak.h"

namespace {

using harness::Probe;

// Plays the monkey and the soak for real and checks what they report. In-process runs start from a
// small fixed config; a planted fault swaps a scene for a faulty one through the config's prepare
// hook, and the run must fail with the expected words, then fail alike when replayed from its seed
// and event count. An abort is provoked in a death test's child process, and signals are sent to
// the built tools, whose output and exit code are read back. The soak is judged by the figures it
// gathers.
monkey::Config small(std::uint32_t seed, std::uint64_t events) {
  monkey::Config c;
  c.seed = seed;
  c.events = events;
  c.screenW = 800;
  c.screenH = 1200;
  return c;
}

// Registers a scene of lambdas under `name`, in place of the game's.
void plant(scenario::Session& s, const std::string& name,
           const std::function<void(Probe&)>& onCreate,
           const std::function<void(Probe&)>& onDidShow = {}) {
  // The factory is kept by the scene list and called after this function has returned, so it holds
  // its own copies of both handlers; references to the arguments would dangle.
  s.rt().scenes().add(name, [onCreate, onDidShow](engine::Runtime& r) {
    auto p = std::make_unique<Probe>(r);
    p->onCreate = onCreate;
    p->onDidShow = onDidShow;
    return p;
  });
}

TEST(MonkeyRun, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
  const monkey::Report a = monkey::run(small(5, 1500));
  const monkey::Report b = monkey::run(small(5, 1500));
  const monkey::Report c = monkey::run(small(6, 1500));
  ASSERT_TRUE(a.ok()) << a.failure;
  EXPECT_EQ(a.events, 1500u);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.entries, b.entries);
  EXPECT_EQ(a.tapped, b.tapped);
  EXPECT_EQ(a.deaths, b.deaths);
  // One difference is enough, as two seeds may agree on either count by chance.
  EXPECT_TRUE(a.frames != c.frames || a.entries != c.entries);
}

TEST(MonkeyRun, ReplayLineNamesEverythingThatShapesTheStream) {
  monkey::Config c = small(9, 10);
  // The event count comes from the second argument and not from the config: c holds 10, the line
  // says 5. That lets a failure be replayed just up to its own event.
  EXPECT_EQ(monkey::replayLine(c, 5), "pellwig-monkey --seed 9 --screen 800x1200 --events 5");
  c.start = kit::kChart;
  c.jumps = {kit::kChart, kit::kLevelScenes[1]};
  c.cover = true;
  // The quotes keep the jump list one shell argument despite the space in "game scene1"; a lone
  // chart, as in the crash test below, goes without them.
  EXPECT_EQ(monkey::replayLine(c, 7),
            "pellwig-monkey --seed 9 --screen 800x1200 --start chart --cover --jumps "
            "\"chart,game scene1\" --events 7");
}

TEST(MonkeyRun, StopsAtItsTimeBoundWithTheRulesHeld) {
  // Far more events than one second can play, so the time bound is what ends the run.
  monkey::Config c = small(3, 100000000);
  c.seconds = 1;
  const monkey::Report r = monkey::run(c);
  EXPECT_TRUE(r.ok()) << r.failure;
  EXPECT_TRUE(r.outOfTime);
  EXPECT_LT(r.events, c.events);
  EXPECT_LT(r.wallSeconds, 30);
}

// A fault planted in a scene, and what the monkey must say of it.
struct Planted {
  const char* name;
  // The scenes the monkey jumps between (it starts at the first).
  std::vector<std::string> jumps;
  // Becomes the run's prepare hook, and so is called again for the replay; it must plant the same
  // fault each time.
  std::function<void(scenario::Session&)> plant;
  // A part of the failure text, not the whole of it.
  const char* says;
  // Undoes what the fault leaves behind once the run is over (so that the sanitizers'
  // leak check at exit does not find it again).
  std::function<void()> cleanUp = {};
};

// The objects the looping handler keeps alive, to break their loops after the run.
std::vector<std::weak_ptr<engine::DisplayObject>>& loops() {
  // Weak pointers, so that the list itself keeps nothing alive and the handler's loop stays the
  // only cause of the fault.
  static std::vector<std::weak_ptr<engine::DisplayObject>> list;
  return list;
}

// A level whose score drops by 10 every 300 ms.
class FallingScore : public level::LevelScene {
 public:
  using LevelScene::LevelScene;
  void didShow() override {
    LevelScene::didShow();
    every(300, [this] {
      // The guard keeps the score from going negative: 15 drops to 5 and stays there until points
      // come in. An unset score counts as 0 here and is never dereferenced.
      if (state.score.value_or(0) >= 10) state.score = *state.score - 10;
    });
  }
};

const Planted kPlanted[] = {
    {"ATimerLeftToTheRuntime",
     {kit::kChart, kit::kMainMenu},
     [](scenario::Session& s) {
       plant(s, kit::kChart, [](Probe& p) {
         // Without a scope the timer does not end with the chart, so it is still running when the
         // monkey comes back from the menu.
         p.runtime().timers().start(
             1000, engine::kForever, [] {}, engine::kNoScope);
       });
     },
     "the live things are not as they were at the first arrival"},
    {"AnObjectKeptAliveByItsOwnHandler",
     {kit::kChart, kit::kMainMenu},
     [](scenario::Session& s) {
       plant(s, kit::kChart, [](Probe& p) {
         auto button = p.make<engine::Rect>(200, 100);
         button->name = "loop";
         button->x = 400;
         button->y = 600;
         // The object owns the handler and the handler's captured pointer owns the object, so the
         // count never reaches zero, even once the scene is gone.
         button->onTouch = [button](const engine::TouchEvent&) { return button != nullptr; };
         loops().push_back(button);
         p.add(button);
       });
     },
     "the scene \"chart\", now gone, still has \"loop\" alive",
     [] {
       // The locked pointer holds the object while its handler is destroyed; otherwise dropping
       // the captured pointer could free the object in the middle of the assignment.
       for (const auto& w : loops())
         if (auto o = w.lock()) o->onTouch = nullptr;
       loops().clear();
     }},
    {"RainThatNeverStops",
     {kit::kChart},
     [](scenario::Session& s) {
       plant(s, kit::kChart, [](Probe& p) {
         // One drop is added each frame and none taken away, so the limit of 130 is passed by the
         // 131st.
         p.onFrame([&p] {
           auto drop = p.make<engine::Rect>(2, 40);
           drop->name = "RainDrop";
           p.runtime().topLayer().insert(drop);
         });
       });
     },
     "rain drops fall at once (at most 130)"},
    {"TwoShades",
     {kit::kChart},
     [](scenario::Session& s) {
       plant(s, kit::kChart, [](Probe& p) {
         for (int i = 0; i < 2; ++i) {
           auto shade = p.make<engine::Rect>(2000, 3000);
           shade->name = "OverlayShade";
           p.add(shade);
         }
       });
     },
     "2 Overlay shades are drawn at once"},
    {"EveryChannelTaken",
     {kit::kChart},
     [](scenario::Session& s) {
       plant(s, kit::kChart, [](Probe& p) {
         const engine::SoundId beep = p.loadSound("walk.wav");
         // As large as the small config's whole screen and centred on it, so a press anywhere
         // lands on the pad.
         auto pad = p.make<engine::Rect>(800, 1200);
         pad->name = "beeper";
         pad->x = 400;
         pad->y = 600;
         pad->onTouch = [&p, beep](const engine::TouchEvent& e) {
           // Each new press starts the sound again and nothing here stops it, so the channels fill
           // up press by press.
           if (e.phase == engine::Phase::Began) p.play(beep, -1);
           return true;
         };
         p.add(pad);
       });
     },
     "every sound channel is taken"},
    {"HooksBeyondTheLimit",
     {kit::kChart},
     [](scenario::Session& s) {
       plant(s, kit::kChart, [](Probe& p) {
         // One more than the 20 hooks level 4 starts with, shown by a label that belongs to no
         // level.
         auto label = p.make<engine::Text>("GhoulFriAOE.ttf", 60, "21");
         label->name = "HooksLeftLabel";
         p.add(label);
       });
     },
     "the hooks left show \"21\""},
    {"AScoreThatFalls",
     {kit::kLevelScenes[0]},
     [](scenario::Session& s) {
       // The level scene needs the session's context, which plant does not pass on, so it is
       // registered directly. The factory refers to the session, which must outlive it.
       s.rt().scenes().add(kit::kLevelScenes[0], [&s](engine::Runtime& r) {
         return std::make_unique<FallingScore>(r, s.context(), level::level0());
       });
     },
     "within an attempt"},
};

// A failing case is told by its name.
std::ostream& operator<<(std::ostream& os, const Planted& p) {
  return os << p.name;
}

class MonkeyFinds : public testing::TestWithParam<Planted> {};

TEST_P(MonkeyFinds, ThePlantedFaultAndTheLineThatReplaysIt) {
  const Planted& p = GetParam();
  monkey::Config c = small(11, 40000);
  c.start = p.jumps.front();
  c.jumps = p.jumps;
  c.prepare = p.plant;
  const monkey::Report r = monkey::run(c);
  const monkey::Report again = [&] {
    // Replayed to that event, the same fault shows at the same place.
    monkey::Config to = c;
    to.events = r.failedAt;
    return monkey::run(to);
  }();
  // After both runs, as each leaves its own objects behind, and before the first ASSERT, which
  // would leave the test and skip it.
  if (p.cleanUp) p.cleanUp();
  ASSERT_FALSE(r.ok()) << "the monkey found nothing in " << r.events << " events";
  EXPECT_NE(r.failure.find(p.says), std::string::npos) << r.failure;
  const std::string replay = monkey::replayLine(c, r.failedAt);
  EXPECT_NE(replay.find("--seed 11 --screen 800x1200"), std::string::npos) << replay;
  EXPECT_NE(replay.find("--events " + std::to_string(r.failedAt)), std::string::npos) << replay;
  EXPECT_EQ(again.failure, r.failure);
  EXPECT_EQ(again.failedAt, r.failedAt);
  // Equal frames show that the replay took the same course and did not just meet the same fault.
  EXPECT_EQ(again.frames, r.frames);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, MonkeyFinds, testing::ValuesIn(kPlanted),
                         [](const testing::TestParamInfo<Planted>& i) { return i.param.name; });

TEST(MonkeyCrash, NamesTheSeedAndTheEventThatReplayIt) {
  // The child starts the test binary afresh and runs this test up to the death statement, instead
  // of going on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  monkey::Config c = small(9, 100000);
  c.start = kit::kChart;
  c.jumps = {kit::kChart};
  c.prepare = [](scenario::Session& s) {
    // The abort comes 3000 ms after the scene is shown, so it strikes while events are being
    // played and not while the scene is built.
    plant(s, kit::kChart, {}, [](Probe& p) { p.after(3000, [] { std::abort(); }); });
  };
  // guard is called inside the statement, so it takes effect in the dying child alone. The pattern
  // is matched against the child's stderr, with the event number left open.
  EXPECT_DEATH(
      {
        monkey::guard();
        monkey::run(c);
      },
      "monkey: aborted \\(an assertion\\?\\) at event [0-9]+; replay: pellwig-monkey --seed 9 "
      "--screen 800x1200 --start chart --jumps chart --events [0-9]+");
}

// A tool's run, stopped by a signal once it is under way.
struct Stopped {
  const char* name;
  const char* tool;
  // Without the program's name in front and the closing null, which the test adds.
  std::vector<const char*> args;
  int signal;
};

std::ostream& operator<<(std::ostream& os, const Stopped& s) {
  return os << s.name;
}

class ToolStops : public testing::TestWithParam<Stopped> {};

// A CI timeout (SIGTERM) or a Ctrl-C (SIGINT) stops a long run at once, with 128 + the
// signal's number and a word on where it stopped.
TEST_P(ToolStops, OnTheSignalWithItsCode) {
  namespace fs = std::filesystem;
  const Stopped& s = GetParam();
  // Named after the case, so that cases run side by side do not write to one file.
  const fs::path out = fs::temp_directory_path() / ("pellwig-stop-" + std::string(s.name));
  const std::string tool = (fs::path(PELLWIG_BUILD_DIR) / "bin" / s.tool).string();
  // Holds bare pointers into tool, which must stay unchanged until the spawn.
  std::vector<const char*> argv{tool.c_str()};
  argv.insert(argv.end(), s.args.begin(), s.args.end());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  // The actions run in the order they are added: stdout is opened on the file first, then stderr
  // is made a copy of it. The other way round, stderr would keep the test's own output.
  posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&io, 1, 2);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &io, nullptr, const_cast<char**>(argv.data()), environ),
            0);
  posix_spawn_file_actions_destroy(&io);
  // Under way once it has written its first line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A signal sent too early could kill the tool before it is ready to handle it, and then there
  // would be no exit code. The wait also ends at the deadline, with or without output.
  while ((!fs::exists(out) || fs::file_size(out) == 0) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The same deadline again: waiting for the first line and for the end share the 60 seconds.
  const int status = harness::stopChild(pid, s.signal, deadline);
  // The exit code has a meaning only after a normal exit, not after death by the signal itself.
  // SIGTERM, 15, gives 143 and SIGINT, 2, gives 130.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + s.signal);
  std::ifstream in(out);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("stopped by signal " + std::to_string(s.signal)), std::string::npos) << said;
  fs::remove(out);
}

// A hundred million events and 1440 minutes, a whole day, are far beyond the deadline, so it is
// the signal that ends these runs.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolStops,
    testing::Values(Stopped{"MonkeyOnSigterm",
                            "pellwig-monkey",
                            {"--events", "100000000", "--trace", "1"},
                            SIGTERM},
                    Stopped{"MonkeyOnSigint",
                            "pellwig-monkey",
                            {"--events", "100000000", "--trace", "1"},
                            SIGINT},
                    Stopped{"SoakOnSigterm", "pellwig-soak", {"--minutes", "1440"}, SIGTERM}),
    [](const testing::TestParamInfo<Stopped>& i) { return i.param.name; });

TEST(Soak, PlaysLevelZeroAboveItsFastThresholdAndLevelOneInTheRain) {
  std::ostringstream out;
  monkey::SoakConfig fast;
  fast.level = 0;
  fast.minutes = 3;
  fast.sampleMinutes = 1;
  fast.aboveFastThreshold = true;
  const monkey::SoakReport f = monkey::soak(fast, out);
  EXPECT_TRUE(f.failure.empty()) << f.failure;
  // Strictly above, because a score of exactly 5000 still draws from the slower range.
  EXPECT_GT(f.lowestScore, 5000);
  EXPECT_GT(f.catches, 0u);
  EXPECT_GE(f.samples.size(), 3u);

  monkey::SoakConfig rain;
  rain.level = 1;
  rain.minutes = 3;
  rain.sampleMinutes = 1;
  const monkey::SoakReport r = monkey::soak(rain, out);
  EXPECT_TRUE(r.failure.empty()) << r.failure;
  // More than 30 drops at once shows that it did rain; the upper bound is the monkey's own limit.
  EXPECT_GT(r.mostRain, 30u);
  EXPECT_LE(r.mostRain, monkey::kMaxRainDrops);
  EXPECT_GT(r.catches, 0u);
}

}  // namespace
