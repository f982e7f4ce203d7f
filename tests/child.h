// SPDX-License-Identifier: Zlib
// A tool the tests start as a process of its own, stopped by a signal as a CI timeout or a
// Ctrl-C would stop it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace harness {

// Sends `signal` to the child `pid` and waits until it ends or `deadline` passes; a child
// still running then is killed, and the test fails. Returns the child's wait status.
inline int stopChild(pid_t pid, int signal, std::chrono::steady_clock::time_point deadline) {
  ::kill(pid, signal);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (std::chrono::steady_clock::now() >= deadline) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the tool did not stop";
  }
  return status;
}

}  // namespace harness
