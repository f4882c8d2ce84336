// The allocation budget: each read, over a generated document of about 1 MB,
// may make no more heap allocations per input megabyte, and hold no more heap
// bytes at its peak per input byte, than allocation_budget.tsv records (plus a
// little headroom). Nothing is timed: the counts are exact and the same on
// every run, since the inputs are fixed and every read is single-threaded.
#include "hardening/heap_accounting.hpp"
#include "perf_guard/generated_documents.hpp"
#include "support/counting_graphs.hpp"

#include "graphviz/dot_patterns.hpp"
#include "property_tree/detail/inplace_xml.hpp"

#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/property_tree/xml_parser.hpp>
#include <vorlix/regex.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorlix_test::document_shape;

constexpr std::size_t input_bytes = 1000000;
const char* const budget_path = VORLIX_SOURCE_DIR "/tests/perf_guard/allocation_budget.tsv";
// Set (to anything) to rewrite the budget file with the figures measured.
const char* const record_variable = "VORLIX_RECORD_ALLOCATION_BUDGET";

// Headroom over a recorded figure; the fixed parts let figures near zero move
// by a rounding step.
constexpr double headroom_factor = 1.05;
constexpr double allocation_slack = 2.0;  // allocations per MB
constexpr double peak_slack = 0.01;       // bytes per input byte

struct figures {
  double allocations_per_mb = 0;
  double peak_per_byte = 0;
};

const std::string& graphml_text(document_shape* shape = nullptr) {
  static document_shape made;
  static const std::string text = vorlix_test::generated_graphml(input_bytes, made);
  if (shape != nullptr) *shape = made;
  return text;
}

const std::string& dot_text(document_shape* shape = nullptr) {
  static document_shape made;
  static const std::string text = vorlix_test::generated_dot(input_bytes, made);
  if (shape != nullptr) *shape = made;
  return text;
}

// One read of `input`: prepare() makes what the caller holds before the read
// (outside the count), read(prepared) is counted. The read runs twice and the
// second is measured, so one-time set-up (static tables, locale facets) and
// test order do not enter the figures.
template <class Prepare, class Read>
figures measure(std::size_t input_size, Prepare prepare, Read read) {
  {
    auto prepared = prepare();
    read(prepared);
  }
  auto prepared = prepare();
  const long long before = vorlix_test::heap::allocation_count();
  const vorlix_test::heap::peak_scope peak;
  read(prepared);
  const long long allocations = vorlix_test::heap::allocation_count() - before;
  const double size = static_cast<double>(input_size);
  return figures{static_cast<double>(allocations) * 1e6 / size,
                 static_cast<double>(peak.bytes()) / size};
}

// A stream over the text, as the stream readers' prepare().
auto stream_of(const std::string& text) {
  return [&text] { return std::make_unique<std::istringstream>(text); };
}
using stream = std::unique_ptr<std::istringstream>;

// ---- the budget file -------------------------------------------------------

std::map<std::string, figures> read_budget() {
  std::map<std::string, figures> budget;
  std::ifstream in(budget_path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    figures recorded;
    if (fields >> name >> recorded.allocations_per_mb >> recorded.peak_per_byte)
      budget[name] = recorded;
  }
  return budget;
}

std::map<std::string, figures>& measured_this_run() {
  static std::map<std::string, figures> measured;
  return measured;
}

std::string budget_line(const std::string& read, const figures& f) {
  char line[160];
  std::snprintf(line, sizeof line, "%s\t%.1f\t%.3f", read.c_str(), f.allocations_per_mb,
                f.peak_per_byte);
  return line;
}

// Rewrites the file: its comment lines as they are, then a line per read, the
// new figures where this run measured the read, the recorded ones otherwise.
class budget_recorder : public testing::Environment {
public:
  void TearDown() override {
    if (std::getenv(record_variable) == nullptr || measured_this_run().empty()) return;
    std::map<std::string, figures> lines = read_budget();
    for (const auto& [read, f] : measured_this_run()) lines[read] = f;
    std::string text;
    std::ifstream in(budget_path);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '#') text += line + '\n';
    in.close();
    for (const auto& [read, f] : lines) text += budget_line(read, f) + '\n';
    std::ofstream(budget_path) << text;
    std::cout << "allocation budget recorded in " << budget_path << '\n';
  }
};
testing::Environment* const recorder = testing::AddGlobalTestEnvironment(new budget_recorder);

// Prints the figures (and records them as test properties) and fails when
// either is past its recorded value plus headroom.
void check_budget(const std::string& read, const figures& measured) {
  std::cout << "measured: " << budget_line(read, measured) << '\n';
  testing::Test::RecordProperty("allocations_per_mb", std::to_string(measured.allocations_per_mb));
  testing::Test::RecordProperty("peak_bytes_per_input_byte", std::to_string(measured.peak_per_byte));
  if (std::getenv(record_variable) != nullptr) {
    measured_this_run()[read] = measured;
    return;
  }
  const std::map<std::string, figures> budget = read_budget();
  const auto entry = budget.find(read);
  if (entry == budget.end()) {
    FAIL() << "no recorded figures for " << read << " in " << budget_path
           << "; run this test program with " << record_variable << "=1 to record them";
  }
  const figures& recorded = entry->second;
  const double allocation_limit = recorded.allocations_per_mb * headroom_factor + allocation_slack;
  const double peak_limit = recorded.peak_per_byte * headroom_factor + peak_slack;
  EXPECT_LE(measured.allocations_per_mb, allocation_limit)
      << read << " makes " << measured.allocations_per_mb
      << " heap allocations per input MB; recorded " << recorded.allocations_per_mb
      << " (limit with headroom " << allocation_limit << ")";
  EXPECT_LE(measured.peak_per_byte, peak_limit)
      << read << " holds " << measured.peak_per_byte
      << " heap bytes at its peak per input byte; recorded " << recorded.peak_per_byte
      << " (limit with headroom " << peak_limit << ")";
}

// Sanitizer allocators count and size differently; the figures are for
// plain builds.
#ifdef VORLIX_SANITIZED
#define SKIP_UNDER_SANITIZERS() \
  GTEST_SKIP() << "allocation figures are recorded for builds without sanitizers"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

// ---- graphs that count what the readers deliver ------------------------------

namespace dot = vorlix::detail::graph;

using vorlix_test::counting_dot_graph;
using vorlix_test::counting_graphml_graph;

// ---- the reads ---------------------------------------------------------------

// Every figure below would be zero, and pass, if the library's allocations
// bypassed the counting operator new.
TEST(AllocationBudget, CountsTheLibrarysAllocations) {
  SKIP_UNDER_SANITIZERS();
  const long long before = vorlix_test::heap::allocation_count();
  const vorlix::regex_object compiled("(a|b)+c");
  EXPECT_GT(vorlix_test::heap::allocation_count(), before);
}

TEST(AllocationBudget, XmlInPlaceParse) {
  SKIP_UNDER_SANITIZERS();
  using vorlix::property_tree::detail::inplace_xml::parsed_document;
  const std::string& text = graphml_text();
  std::size_t elements = 0;
  const figures f = measure(
      text.size(),
      [&text] {
        auto buffer = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
        return buffer;
      },
      [&elements](std::unique_ptr<char[]>& buffer) {
        auto document = std::make_unique<parsed_document>();
        document->parse<true, false>(buffer.get());
        elements = 0;
        for (auto child = document->first_child(); child; child = child.next()) ++elements;
      });
  ASSERT_EQ(elements, 1u);  // the graphml root: comments are dropped in this mode
  check_budget("xml_inplace_parse", f);
}

TEST(AllocationBudget, ReadXmlStream) {
  SKIP_UNDER_SANITIZERS();
  const std::string& text = graphml_text();
  std::size_t top = 0;
  const figures f = measure(
      text.size(), stream_of(text),
      [&top](stream& in) {
        vorlix::property_tree::tree_node tree;
        vorlix::property_tree::xml_parser::read_xml_stream(*in, tree, 0);
        top = tree.size();
      });
  ASSERT_EQ(top, 2u);  // the header comment and the graphml root
  check_budget("read_xml_stream", f);
}

// A read into a graph: the figures, after checking that the read delivered
// every vertex and edge of the document (read returns what it saw).
template <class Prepare, class Read>
void check_graph_read(const std::string& read_name, std::size_t input_size,
                      const document_shape& shape, Prepare prepare, Read read) {
  document_shape seen;
  const figures f = measure(input_size, prepare, [&](auto& prepared) { seen = read(prepared); });
  ASSERT_EQ(seen.vertices, shape.vertices) << read_name;
  ASSERT_EQ(seen.edges, shape.edges) << read_name;
  check_budget(read_name, f);
}

TEST(AllocationBudget, ReadGraphmlIntoCountingGraph) {
  SKIP_UNDER_SANITIZERS();
  document_shape shape;
  const std::string& text = graphml_text(&shape);
  check_graph_read("read_graphml_counting_graph", text.size(), shape, stream_of(text),
                   [](stream& in) {
                     counting_graphml_graph seen;
                     vorlix::read_graphml(*in, seen, vorlix::all_graphs);
                     EXPECT_GT(seen.properties, seen.vertices);
                     return document_shape{seen.vertices, seen.edges};
                   });
}

TEST(AllocationBudget, ReadGraphmlIntoSimpleGraph) {
  SKIP_UNDER_SANITIZERS();
  document_shape shape;
  const std::string& text = graphml_text(&shape);
  check_graph_read("read_graphml_simple_graph", text.size(), shape, stream_of(text),
                   [](stream& in) {
                     vorlix::simple_graph graph(true);
                     vorlix::read_graphml(*in, graph);
                     return document_shape{graph.vertex_count(), graph.edge_count()};
                   });
}

TEST(AllocationBudget, ReadGraphvizIntoCountingGraph) {
  SKIP_UNDER_SANITIZERS();
  document_shape shape;
  const std::string& text = dot_text(&shape);
  check_graph_read("read_graphviz_counting_graph", text.size(), shape, [] { return 0; },
                   [&text](int) {
                     counting_dot_graph seen;
                     dot::read_graphviz_new(text, &seen);
                     EXPECT_GT(seen.properties, seen.vertices);
                     return document_shape{seen.vertices, seen.edges};
                   });
}

TEST(AllocationBudget, ReadGraphvizIntoSimpleGraph) {
  SKIP_UNDER_SANITIZERS();
  document_shape shape;
  const std::string& text = dot_text(&shape);
  check_graph_read("read_graphviz_simple_graph", text.size(), shape, [] { return 0; },
                   [&text](int) {
                     vorlix::simple_graph graph(true);
                     vorlix::read_graphviz(text, graph);
                     return document_shape{graph.vertex_count(), graph.edge_count()};
                   });
}

// The DOT tokenizer's searches alone: anchored at a cursor, blanks and
// comments skipped, then the first token pattern that matches, to the end.
TEST(AllocationBudget, RegexDotTokenLoop) {
  SKIP_UNDER_SANITIZERS();
  namespace patterns = vorlix::read_graphviz_detail::dot_patterns;
  const std::string& text = dot_text();
  const vorlix::regex_object skip(patterns::skip);
  const vorlix::regex_object tokens[] = {vorlix::regex_object(patterns::identifier),
                                         vorlix::regex_object(patterns::punctuation),
                                         vorlix::regex_object(patterns::number),
                                         vorlix::regex_object(patterns::quoted)};
  vorlix::match_results found;
  const char* const end = text.data() + text.size();
  const char* stopped = nullptr;
  long cut = 0;
  const figures f = measure(
      text.size(), [] { return 0; },
      [&](int) {
        const char* cursor = text.data();
        cut = 0;
        for (;;) {
          if (vorlix::search(cursor, end, found, skip, 0, cursor)) cursor = found[0].second;
          if (cursor == end) break;
          const vorlix::regex_object* token = std::begin(tokens);
          while (token != std::end(tokens) && !vorlix::search(cursor, end, found, *token, 0, cursor))
            ++token;
          if (token == std::end(tokens)) break;
          cursor = found[0].second;
          ++cut;
        }
        stopped = cursor;
      });
  ASSERT_EQ(stopped, end) << "no token pattern matches at offset " << (stopped - text.data());
  ASSERT_GT(cut, static_cast<long>(text.size() / 20));
  check_budget("regex_dot_token_loop", f);
}

}  // namespace
