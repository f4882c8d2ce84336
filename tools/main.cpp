// vorlix-graph: look at, check and convert GraphML and DOT files from the shell.
#include "commands.hpp"

#include <unistd.h>

#include <iostream>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  vorlix::cli::program_context context{std::cin, std::cout, std::cerr, {}};
  if (isatty(STDERR_FILENO)) context.progress.terminal = &std::cerr;
  return vorlix::cli::run_program(arguments, context);
}
