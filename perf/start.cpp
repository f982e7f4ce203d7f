// SPDX-License-Identifier: Zlib
#include "perf/start.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

// Times a program from its spawn until it has ended, with a library preloaded and its output
// caught through a pipe. The first run of the game yields the window size that every bare run is
// given, so ready() has to succeed before the other runs are of use.
extern char** environ;

namespace perf {

namespace {

double wallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// This program's folder, with its last slash ("" when unknown).
std::string ownFolder() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  const std::string path(self, static_cast<size_t>(n));
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

// Runs `args` with `preload` preloaded into it.
Run runPreloaded(const std::vector<std::string>& args, const std::string& preload) {
  std::vector<std::string> env{"LD_PRELOAD=" + preload};
  // An inherited LD_PRELOAD is left out, so the child sees only the one given.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0) env.emplace_back(*e);
  // These point into the strings of args and env, so they are gathered only once env has stopped
  // growing.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = -1;
  const double t0 = wallNow();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end open, the read below would never see the end of the
  // output.
  close(out[1]);
  char buf[256];
  for (ssize_t got; spawned == 0 && (got = read(out[0], buf, sizeof buf)) > 0;)
    run.said.append(buf, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  rusage used{};
  // wait4 also gives the CPU time of this one child. The wall time is taken after it and so
  // includes the child's exit.
  if (spawned != 0 || wait4(pid, &status, 0, &used) != pid) return run;
  run.wallMs = (wallNow() - t0) * 1000;
  run.cpuMs = (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 +
              (used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-3;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           run.said.find("first frame ") != std::string::npos;
  return run;
}

}  // namespace

bool StartUp::ready(std::string* why) {
  folder_ = ownFolder();
  const Run first = runPreloaded({folder_ + "pellwig"}, folder_ + "pellwig-first-frame.so");
  const size_t at = first.said.find("first frame ");
  // The ok test comes first because it guarantees that the text was found and `at` is a valid
  // offset.
  if (!first.ok || std::sscanf(first.said.c_str() + at, "first frame %d x %d", &w_, &h_) != 2) {
    *why = folder_ + "pellwig did not reach its first frame (is there a display?)";
    return false;
  }
  // Needs w_ and h_ from the scan above, as bare() passes them on as arguments.
  if (!bare().ok) {
    *why = folder_ + "pellwig-bare-start did not reach its first frame";
    return false;
  }
  return true;
}

Run StartUp::game() const {
  return runPreloaded({folder_ + "pellwig"}, folder_ + "pellwig-first-frame.so");
}

Run StartUp::bare() const {
  return runPreloaded({folder_ + "pellwig-bare-start", std::to_string(w_), std::to_string(h_)},
                      folder_ + "pellwig-first-frame.so");
}

}  // namespace perf
