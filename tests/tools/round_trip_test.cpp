// Every corpus file that reads is written as GraphML and as DOT and read back:
// the result is the same graph (vertices with their ids, edges, properties,
// directedness), compared through the canonical dump. DOT carries no types and
// no edge ids, so the DOT comparison leaves those out.
#include "dot_writer.hpp"
#include "graphml_writer.hpp"
#include "text_dump.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vorlix::simple_graph;

// Files whose graph the target format cannot carry, and why.
const std::map<std::string, std::string> not_carried_by_dot = {
};

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_dot_file(const fs::path& path) {
  return path.extension() == ".dot" || path.extension() == ".gv";
}

// Reads text in the format of its name; false when the reader refuses it.
bool read_any(const std::string& text, bool dot, simple_graph& graph) {
  try {
    if (dot) {
      vorlix::read_graphviz(text, graph);
    } else {
      std::istringstream in(text);
      vorlix::read_graphml(in, graph);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string dump(const simple_graph& graph, bool with_types_and_ids) {
  std::ostringstream out;
  vorlix::cli::write_text_dump(out, graph, {with_types_and_ids, with_types_and_ids});
  return out.str();
}

struct tally {
  int files = 0;
  int read = 0;
};

void round_trip_folder(const std::string& folder, tally& counts) {
  const fs::path root = fs::path(VORLIX_CORPUS_DIR) / folder;
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  for (const auto& entry : fs::directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (path.filename().string().rfind("MANIFEST", 0) == 0) continue;
    ++counts.files;
    const std::string name = path.filename().string();
    simple_graph original(true);
    if (!read_any(file_text(path), is_dot_file(path), original)) continue;
    ++counts.read;
    const std::string full = dump(original, true);
    const std::string untyped = dump(original, false);

    std::ostringstream graphml;
    vorlix::cli::write_graphml(graphml, original);
    simple_graph from_graphml(true);
    ASSERT_TRUE(read_any(graphml.str(), false, from_graphml)) << name;
    EXPECT_EQ(dump(from_graphml, true), full) << name << " through GraphML";

    std::ostringstream dot;
    vorlix::cli::write_dot(dot, original);
    simple_graph from_dot(true);
    ASSERT_TRUE(read_any(dot.str(), true, from_dot)) << name;
    if (not_carried_by_dot.count(name) != 0) {
      EXPECT_NE(dump(from_dot, false), untyped) << name << " is listed but carried";
    } else {
      EXPECT_EQ(dump(from_dot, false), untyped) << name << " through DOT";
    }
  }
}

TEST(RoundTrip, EveryGraphmlFileThatReads) {
  tally counts;
  round_trip_folder("graphml", counts);
  RecordProperty("read", counts.read);
  EXPECT_GT(counts.read, counts.files / 2) << counts.read << " of " << counts.files << " read";
}

TEST(RoundTrip, EveryDotFileThatReads) {
  tally counts;
  round_trip_folder("dot", counts);
  EXPECT_GT(counts.read, counts.files / 2) << counts.read << " of " << counts.files << " read";
}

}  // namespace
