// The program as a function of its arguments and streams, so that tests run it
// in-process: parses the command line, runs the command, returns the exit
// status (0 success, 1 a file failed, 2 usage error).
#ifndef VORLIX_TOOLS_COMMANDS_HPP
#define VORLIX_TOOLS_COMMANDS_HPP

#include "graph_input.hpp"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace vorlix::cli {

constexpr int exit_success = 0;
constexpr int exit_read_failure = 1;
constexpr int exit_usage = 2;

struct program_context {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  progress_settings progress;  // its terminal is err when err is a terminal
};

int run_program(const std::vector<std::string>& arguments, program_context& context);

}  // namespace vorlix::cli

#endif
