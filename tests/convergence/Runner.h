// Runs a list of actions on a fresh world, ending at a quiescent point; reduces a failing list to a
// shortest one that still fails, and prints it as a test case to paste.
#pragma once

#include "World.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace Convergence {

inline Verdict runActions(const std::vector<Action>& actions) {
  Verdict verdict;
  World world;
  for (const Action& a : actions) {
    world.run(a, verdict);
    if (!verdict.ok()) {
      return verdict;
    }
  }
  world.quiesce(verdict);
  return verdict;
}

using Clock = std::chrono::steady_clock;

// Delta reduction: drops ever smaller chunks while the rest still fails, then single actions,
// until no single action can go or the deadline passes.
template <class Fails>
std::vector<Action> shrink(std::vector<Action> failing, Clock::time_point deadline, Fails fails) {
  std::size_t chunks = 2;
  while (failing.size() >= 2 && Clock::now() < deadline) {
    const std::size_t size = (failing.size() + chunks - 1) / chunks;
    bool reduced = false;
    for (std::size_t at = 0; at < failing.size() && Clock::now() < deadline; at += size) {
      std::vector<Action> rest(failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(at));
      rest.insert(rest.end(),
                  failing.begin() +
                      static_cast<std::ptrdiff_t>(std::min(at + size, failing.size())),
                  failing.end());
      if (fails(rest)) {
        failing = std::move(rest);
        chunks = std::max<std::size_t>(chunks - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (chunks >= failing.size()) {
        break;
      }
      chunks = std::min(chunks * 2, failing.size());
    }
  }
  return failing;
}

inline std::vector<Action> shrink(std::vector<Action> failing, Clock::time_point deadline) {
  return shrink(std::move(failing), deadline,
                [](const std::vector<Action>& list) { return !runActions(list).ok(); });
}

// A row of FoundFaultsTest.cpp's table, which runs it on the same runner.
inline std::string asTestCase(const std::vector<Action>& actions, const std::string& origin,
                              const Verdict& verdict) {
  std::ostringstream os;
  os << "    // " << origin << ": " << verdict.faults.front() << "\n";
  os << "    {\"" << origin << "\",\n     {\n";
  for (const Action& a : actions) {
    os << "         " << a << ",\n";
  }
  os << "     }},\n";
  return os.str();
}

inline unsigned envNumber(const char* name, unsigned otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : otherwise;
}

} // namespace Convergence
