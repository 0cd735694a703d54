// Test scaffolding for end-to-end tests of real terminals, pseudo-terminals
// and child processes, which run on their own time: a condition polled
// against a wall-clock deadline. Tests on the simulated radio's virtual time
// never need it.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

// Polls `done` every `step_ms` until it holds (true) or `limit_ms` have
// passed (false, after one last look). The limit only keeps a broken run
// from hanging the suite; a passing run ends as soon as `done` holds.
inline bool poll_until(const std::function<bool()> &done, int limit_ms = 30000, int step_ms = 50) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  }
}
