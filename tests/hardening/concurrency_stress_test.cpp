// Both readers and independent regex compiles on 16 threads at once, in rounds.
// Between rounds one thread, with nothing else running, makes another locale
// global: seven locales built from the classic one with their own letters and
// digit groupings, more than the traits cache keeps, so its entries are made,
// shared and trimmed while threads compile. Long searches take extra blocks
// from the block cache; every DOT edge takes a number from the process-wide
// counter. Every thread must get what one thread alone gets under that locale,
// and no edge number may repeat.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/regex.hpp>

#include "support/global_locale_guard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int thread_count = 16;
constexpr int round_count = 14;

// The classic classification with one more byte counted as a lower-case letter.
class extra_letter : public std::ctype<char> {
public:
  explicit extra_letter(char letter) : std::ctype<char>(table_for(letter), false) {}

private:
  static const mask* table_for(char letter) {
    static std::array<std::array<mask, table_size>, 256> tables{};
    std::array<mask, table_size>& table = tables[static_cast<unsigned char>(letter)];
    std::copy(classic_table(), classic_table() + table_size, table.begin());
    table[static_cast<unsigned char>(letter)] |= alpha | lower | print | graph;
    return table.data();
  }
};

class digit_grouping : public std::numpunct<char> {
public:
  digit_grouping(std::string grouping, char separator) : grouping_(std::move(grouping)), separator_(separator) {}

protected:
  std::string do_grouping() const override { return grouping_; }
  char do_thousands_sep() const override { return separator_; }

private:
  std::string grouping_;
  char separator_;
};

// Built once, before any thread starts (the ctype tables are filled here).
std::vector<std::locale> round_locales() {
  const std::locale classic = std::locale::classic();
  return {
      classic,
      std::locale(classic, new extra_letter('$')),
      std::locale(classic, new extra_letter('%')),
      std::locale(classic, new digit_grouping("\1", ',')),
      std::locale(classic, new digit_grouping("\2", '.')),
      std::locale(std::locale(classic, new extra_letter('$')), new digit_grouping("\1", '\'')),
      std::locale(std::locale(classic, new extra_letter('&')), new digit_grouping("\1\2", ' ')),
  };
}

// The DOT calls in order without edge numbers (threads interleave them); the
// numbers are kept aside.
class dot_log : public vorlix::detail::graph::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  void create_node(const std::string& name) override { text += "n " + name + "\n"; }
  void create_edge(const vorlix::detail::graph::edge_id& edge, const std::string& source,
                   const std::string& target) override {
    numbers.push_back(edge.number());
    text += "e " + source + " " + target + "\n";
  }
  void assign_node_property(const std::string& name, const std::string& node, const std::string& value) override {
    text += "np " + node + " " + name + "=" + value + "\n";
  }
  void assign_edge_property(const std::string& name, const vorlix::detail::graph::edge_id& edge,
                            const std::string& value) override {
    text += (edge.number() == numbers.back() ? "ep " : "ep of another edge ") + name + "=" + value + "\n";
  }
  void assign_graph_property(const std::string& name, const std::string& value) override {
    text += "gp " + name + "=" + value + "\n";
  }
  void graph_done() override { text += "done\n"; }
  void create_subgraph(const std::string& name) override { text += "s " + name + "\n"; }

  std::string text;
  std::vector<int> numbers;
};

class graphml_log : public vorlix::mutate_graph {
public:
  bool graph_is_directed() const override { return true; }
  vorlix::any create_vertex() override { return vorlix::any(vertices++); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    text += "e " + name(source) + " " + name(target) + "\n";
    return {vorlix::any(edges++), true};
  }
  void assign_graph_property(const std::string& key, const std::string& value, const std::string&) override {
    text += "gp " + key + "=" + value + "\n";
  }
  void assign_vertex_property(const std::string& key, vorlix::any vertex, const std::string& value,
                              const std::string&) override {
    text += "vp " + name(vertex) + " " + key + "=" + value + "\n";
  }
  void assign_edge_property(const std::string& key, vorlix::any edge, const std::string& value,
                            const std::string&) override {
    text += "ep " + name(edge) + " " + key + "=" + value + "\n";
  }

  std::string text;

private:
  static std::string name(const vorlix::any& handle) { return std::to_string(vorlix::any_cast<int>(handle)); }
  int vertices = 0;
  int edges = 0;
};

std::string numbered_text(const std::string& head, const std::string& unit_head, const std::string& unit_tail,
                          int count, const std::string& tail) {
  std::string text = head;
  for (int i = 0; i < count; ++i) text += unit_head + std::to_string(i) + unit_tail;
  return text + tail;
}

// Twelve anonymous subgraphs, so that the digit grouping shows in their names.
const std::string plain_dot = numbered_text("DiGraph G { node [shape=box]; ", "n", " -> m [w=1]; { x } ", 12, "k=v }");
// Identifiers with '$', a letter only in some of the locales.
const std::string dollar_dot = "digraph { a$1 -> b$ [w=$x]; $ }";
const std::string graphml_text = numbered_text(
    "<graphml><key id='w' for='edge' attr.name='weight'><default>0</default></key>"
    "<key id='g' for='graph' attr.name='title'/><graph edgedefault='directed'><data key='g'>t</data>",
    "<node id='n", "'/><edge source='n0' target='n1'><data key='w'>2</data></edge>", 40, "</graph></graphml>");
// Patterns whose classes follow the locale, and one whose search needs more
// than the first backtrack block.
const std::vector<std::pair<std::string, std::string>> regex_cases = {
    {"[[:alpha:]]+", "12$%&ab"},
    {"\\w+=\\w+", "$a=b%c &d=e"},
    {"(?:(a)|b)*c", std::string(6000, 'a') + "c"},
};

std::string dot_outcome(const std::string& text, std::vector<int>* numbers) {
  dot_log graph;
  try {
    vorlix::detail::graph::read_graphviz_new(text, &graph);
  } catch (const vorlix::bad_graphviz_syntax& error) {
    graph.text += std::string("error: ") + error.what() + "\n";
  }
  if (numbers) {
    if (!std::is_sorted(graph.numbers.begin(), graph.numbers.end())) graph.text += "numbers out of order\n";
    numbers->insert(numbers->end(), graph.numbers.begin(), graph.numbers.end());
  }
  return graph.text;
}

std::string graphml_outcome() {
  std::istringstream in(graphml_text);
  graphml_log graph;
  vorlix::read_graphml(in, graph, vorlix::all_graphs);
  return graph.text;
}

std::string regex_outcome(const std::pair<std::string, std::string>& c) {
  const vorlix::regex_object expression(c.first);  // compiled here: the traits come from the cache
  vorlix::match_results found;
  const std::string& subject = c.second;
  if (!vorlix::search(subject.data(), subject.data() + subject.size(), found, expression)) return "no match";
  return found.str(0).substr(0, 20) + "@" + std::to_string(found.position(0));
}

// Everything one thread does in a round, as one text.
std::string round_outcome(int first_task, std::vector<int>* numbers) {
  std::string out;
  for (int i = 0; i < 5; ++i) {
    switch ((first_task + i) % 5) {
      case 0: out += "[graphml]\n" + graphml_outcome(); break;
      case 1: out += "[plain dot]\n" + dot_outcome(plain_dot, numbers); break;
      case 2: out += "[dollar dot]\n" + dot_outcome(dollar_dot, numbers); break;
      default:
        for (const auto& c : regex_cases) out += "[regex " + c.first + "] " + regex_outcome(c) + "\n";
        break;
    }
  }
  return out;
}

// Each task's text in a fixed order, whatever order the thread ran them in.
std::string sorted_sections(const std::string& text) {
  std::vector<std::string> sections;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[", 0) == 0 || sections.empty()) sections.emplace_back();
    sections.back() += line + "\n";
  }
  std::sort(sections.begin(), sections.end());
  std::string joined;
  for (const std::string& section : sections) joined += section;
  return joined;
}

TEST(ConcurrencyStress, SixteenThreadsAcrossGlobalLocaleRounds) {
  const std::vector<std::locale> locales = round_locales();
  std::vector<int> all_numbers;
  std::vector<std::string> seen_per_locale(locales.size());
  const vorlix_test::global_locale_guard restore(std::locale{});  // each round sets its own
  for (int round = 0; round < round_count; ++round) {
    const std::size_t which = static_cast<std::size_t>(round) % locales.size();
    std::locale::global(locales[which]);  // nothing else runs now
    const std::string expected = sorted_sections(round_outcome(0, nullptr));
    if (round >= static_cast<int>(locales.size())) {
      EXPECT_EQ(expected, seen_per_locale[which]) << "locale " << which << " gave another result the second time";
    }
    seen_per_locale[which] = expected;

    std::vector<std::string> outcomes(thread_count);
    std::vector<std::vector<int>> numbers(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
      threads.emplace_back([t, &outcomes, &numbers] { outcomes[t] = round_outcome(t, &numbers[t]); });
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < thread_count; ++t) {
      EXPECT_EQ(sorted_sections(outcomes[t]), expected) << "round " << round << ", thread " << t;
      all_numbers.insert(all_numbers.end(), numbers[t].begin(), numbers[t].end());
    }
  }

  // The locales really differ where they should.
  EXPECT_NE(seen_per_locale[0], seen_per_locale[1]);  // '$' is a letter
  EXPECT_NE(seen_per_locale[0], seen_per_locale[3]);  // anonymous subgraphs grouped
  EXPECT_NE(seen_per_locale[1], seen_per_locale[2]);  // '$' versus '%'
  EXPECT_NE(seen_per_locale[3], seen_per_locale[4]);  // two groupings

  std::sort(all_numbers.begin(), all_numbers.end());
  EXPECT_EQ(std::adjacent_find(all_numbers.begin(), all_numbers.end()), all_numbers.end())
      << "an edge number was handed out twice";
  EXPECT_GT(all_numbers.size(), std::size_t{round_count * thread_count * 12});
}

}  // namespace
