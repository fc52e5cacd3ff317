// Runs the loader program (programs/loader.cpp) in a fresh process and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace TypeSysTest {

// Starts the loader through a shell pipe and sorts its output by line prefix into reactor calls, a
// consumer count and all remaining lines, next to the exit status. The -1 defaults remain when the
// pipe cannot be opened or no consumer line arrives.
struct Report {
  int exitCode = -1;
  std::vector<std::string> calls;
  std::vector<std::string> facts; // every other line
  int consumerCalls = -1;
};

inline Report runLoader(const std::string& mode) {
  const std::string command =
      std::string("'") + PHY_PROGRAM_LOADER + "' " + mode + " '" + PHY_LIBRARY_FILE + "'";
  Report r;
  FILE* out = popen(command.c_str(), "r");
  if (!out) {
    return r;
  }
  char line[1024];
  while (std::fgets(line, sizeof line, out)) {
    std::string l(line);
    if (!l.empty() && l.back() == '\n') {
      l.pop_back();
    }
    if (l.starts_with("call ")) {
      r.calls.push_back(l.substr(5));
    } else if (l.starts_with("consumer ")) {
      r.consumerCalls = std::stoi(l.substr(9));
    } else {
      r.facts.push_back(l);
    }
  }
  const int status = pclose(out);
  // Death by signal 6, for example, becomes 134, so a crash also gives a nonzero code.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

} // namespace TypeSysTest
