// Runs the vorlix-graph program in-process for tests: arguments, standard
// input and a terminal flag in; exit status, standard output and standard
// error out. Program is a fixture with a fresh temporary folder per test.
#ifndef VORLIX_TESTS_TOOLS_PROGRAM_FIXTURE_HPP
#define VORLIX_TESTS_TOOLS_PROGRAM_FIXTURE_HPP

#include "commands.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_test {

namespace fs = std::filesystem;

struct outcome {
  int status;
  std::string out;
  std::string err;
};

inline outcome run(const std::vector<std::string>& arguments, const std::string& input = "",
                   bool terminal = false, std::uint64_t threshold = std::uint64_t{16} << 20) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  vorlix::cli::program_context context{in, out, err, {}};
  context.progress.threshold = threshold;
  if (terminal) context.progress.terminal = &err;
  const int status = vorlix::cli::run_program(arguments, context);
  return {status, out.str(), err.str()};
}

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps runs from other build trees apart.
    folder = fs::path(::testing::TempDir()) /
             ("vorlix_program_" + std::to_string(::getpid()) + "_" + test->test_suite_name() +
              "_" + test->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string file(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder;
};

}  // namespace program_test

#endif
