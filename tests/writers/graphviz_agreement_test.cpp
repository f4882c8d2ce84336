// Graphviz as the independent truth for written DOT: a graph of hard values is
// written and read by Graphviz's gvpr, which prints every value it holds as
// LENGTH:BYTES. Every value must be what was written except the few Graphviz
// cannot hold, listed below; a listed value that starts to come through
// fails the test too, so the list stays exact. Skipped without Graphviz.
#include <vorlix/graph/write.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdio.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct value_case {
  const char* name;
  std::string value;
  bool graphviz_keeps;  // false: Graphviz cannot hold it (the README says why)
};

const std::vector<value_case> cases = {
    {"plain", "plain", true},
    {"blanks", "  two  spaces ", true},
    {"line feeds", "line\nfeed\n", true},
    {"carriage return", "cr\r\nlf", true},
    {"quotes", "say \"hi\"", true},
    {"backslash before a letter", "a\\nb", true},
    {"two backslashes", "a\\\\b", true},
    {"two final backslashes", "x\\\\", true},
    {"two backslashes before a quote", "\\\\\"", true},
    {"two backslashes before a line feed", "\\\\\nz", true},
    {"four backslashes", "\\\\\\\\", true},
    {"markup", "<b>not html</b> & more", true},
    {"UTF-8", "caf\xC3\xA9 \xE6\x9D\xB1", true},
    {"keyword", "node", true},
    {"numeral", "-1.5", true},
    {"empty", "", true},
    // An odd run of backslashes before a quote, a line feed or the end.
    {"final backslash", "end\\", false},
    {"backslash before a quote", "\\\"", false},
    {"backslash before a line feed", "\\\nz", false},
    {"three final backslashes", "x\\\\\\", false},
    // Graphviz drops a final line feed after backslashes.
    {"two backslashes and a final line feed", "\\\\\n", false},
    {"Latin-1 byte", "caf\xE9 au lait", true},
};

// Runs gvpr over the file; each vertex prints "v NAME LENGTH:VALUE\n" and each
// edge "e HEAD LENGTH:LABEL\n".
std::string run_gvpr(const fs::path& input) {
  const std::string command =
      "gvpr 'N{printf(\"v %s %d:%s\\n\", $.name, length($.value), $.value)} "
      "E{printf(\"e %s %d:%s\\n\", $.head.name, length($.label), $.label)}' '" +
      input.string() + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
  return pclose(pipe) == 0 ? text : std::string();
}

struct held_value {
  char kind;         // 'v' or 'e'
  std::size_t case_index;
  std::string value;
};

std::vector<held_value> parse_records(const std::string& text) {
  std::vector<held_value> records;
  for (std::size_t at = 0; at < text.size();) {
    held_value record;
    record.kind = text[at];
    const std::size_t name = at + 3;  // after "v v"
    const std::size_t blank = text.find(' ', name);
    const std::size_t colon = text.find(':', blank);
    record.case_index = std::stoul(text.substr(name, blank - name));
    const std::size_t length = std::stoul(text.substr(blank + 1, colon - blank - 1));
    record.value = text.substr(colon + 1, length);
    records.push_back(record);
    at = colon + 1 + length + 1;
  }
  return records;
}

TEST(GraphvizAgreement, GraphvizHoldsTheWrittenValues) {
  if (std::system("gvpr -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz's gvpr is not installed";
  vorlix::simple_graph graph(true);
  for (std::size_t index = 0; index < cases.size(); ++index) {
    graph.add_vertex("v" + std::to_string(index));
    graph.set_vertex_property(index, "value", cases[index].value);
    if (index > 0) {
      graph.add_edge(index - 1, index);
      graph.set_edge_property(index - 1, "label", cases[index].value);
    }
  }
  const fs::path file = fs::path(::testing::TempDir()) /
                        ("vorlix_graphviz_agreement_" + std::to_string(::getpid()) + ".dot");
  {
    std::ofstream out(file, std::ios::binary);
    vorlix::write_graphviz(out, graph);
  }
  const std::string printed = run_gvpr(file);
  fs::remove(file);
  ASSERT_FALSE(printed.empty()) << "gvpr failed on the written file";
  const std::vector<held_value> records = parse_records(printed);
  ASSERT_EQ(records.size(), 2 * cases.size() - 1);
  for (const held_value& record : records) {
    const value_case& c = cases.at(record.case_index);
    EXPECT_EQ(record.value == c.value, c.graphviz_keeps)
        << (record.kind == 'v' ? "vertex " : "edge to ") << c.name << ": written [" << c.value
        << "], Graphviz holds [" << record.value << "]";
  }
}

}  // namespace
