// The streamed file reader against read_graphml over the same bytes: the same
// calls in the same order and the same error, for every directedness answer,
// graph selection and extension set, with windows and pieces forced small so
// that cuts fall everywhere, on one thread and on several; and a selective
// read against the full read with the unselected properties taken out.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "support/graphml_documents.hpp"
#include "support/graphml_paths.hpp"

namespace {

using vorlix::graphml_detail::stream_settings;
using vorlix_test::path_outcome;

std::string shown(const path_outcome& outcome) {
  std::string text;
  for (const std::string& call : outcome.calls) text += call + "\n";
  return text + "error: " + outcome.error + "\n";
}

// chunk: what the scan's workers parse ahead from a guessed start (with more
// than one thread).
// Every file read in passes, however small.
stream_settings in_passes() {
  stream_settings settings;
  settings.in_memory_below = 0;
  return settings;
}

stream_settings sized(std::size_t window, std::size_t piece, unsigned threads, std::size_t chunk = 0) {
  stream_settings settings = in_passes();
  settings.sizes.window = window;
  settings.sizes.piece = piece;
  settings.threads = threads;
  if (chunk != 0) settings.sizes.chunk = chunk;
  return settings;
}

// Tiny windows and pieces on one thread; small ones on several, with chunks
// parsed ahead from guesses every few dozen bytes; the defaults.
const std::vector<stream_settings>& compared_settings() {
  static const std::vector<stream_settings> all{sized(1, 1, 1), sized(7, 3, 4, 23), sized(64, 40, 3, 61),
                                                in_passes()};
  return all;
}

// Returns how many reads failed, so that a table shows it exercises errors.
// every_read: every graph selection and extension set; otherwise all graphs,
// with none and with every extension.
int expect_same_as_in_memory(const std::string& text, const std::string& label,
                             const std::vector<stream_settings>& settings = compared_settings(),
                             bool every_read = true) {
  const std::vector<unsigned long> indexes =
      every_read ? std::vector<unsigned long>{vorlix::all_graphs, 0ul, 1ul} : std::vector<unsigned long>{vorlix::all_graphs};
  const std::vector<unsigned> extension_sets =
      every_read ? vorlix_test::compared_extensions()
                 : std::vector<unsigned>{0u, vorlix_test::compared_extensions().back()};
  int failed = 0;
  for (const bool directed : {true, false})
    for (const unsigned long index : indexes)
      for (const unsigned extensions : extension_sets) {
        const path_outcome records = vorlix_test::through_records(text, directed, extensions, index);
        for (const stream_settings& setting : settings) {
          const path_outcome streamed = vorlix_test::through_stream(text, directed, extensions, index, setting);
          if (!(records == streamed)) {
            ADD_FAILURE() << label << "\ndirected=" << directed << " index=" << long(index)
                          << " extensions=" << extensions << " window=" << setting.sizes.window
                          << " piece=" << setting.sizes.piece << " threads=" << setting.threads
                          << "\n--- in memory:\n"
                          << shown(records) << "--- streamed:\n"
                          << shown(streamed);
            return failed;
          }
        }
        if (!records.error.empty()) ++failed;
      }
  return failed;
}

// Documents whose hazards lie where a cut could fall: markup inside texts,
// comments, CDATA, attribute values, the DOCTYPE; graphs in graphs; errors
// early, late and at the very end; zero bytes; a byte order mark.
const std::vector<std::string>& designed() {
  static const std::vector<std::string> documents{
      "<?xml version='1.0'?><!DOCTYPE graphml [<!ENTITY e \"]>\"> <!-- ] --> <?pi ]> ?>]>\n"
      "<graphml><key id='k' for='node' attr.name='label'><default>d <![CDATA[<x>]]></default></key>"
      "<graph id='G' edgedefault='directed'><data key='k'>graph &amp; <!-- <node id='no'/> --> data</data>"
      "<node id='a' note='<edge source=\"q\" target=\"r\"/>'><data key='k'>a<![CDATA[</node><node id='z'>]]>"
      "</data></node><!-- </graph> <node id='c'/> -->\n<?pi <node id='pi'/> ?>\n"
      "<node id='b'/><edge source='a' target='b' note='>'/><edge source='b' target='new'>"
      "<data key='k'>  spaced   out  </data></edge></graph></graphml>\n",
      "\xEF\xBB\xBF<graphml><graph edgedefault='undirected'><node id='a'/><edge source='a' target='a'/>"
      "</graph></graphml>",
      "<graphml><graph edgedefault='directed'><node id='a'/><graph edgedefault='undirected'>"
      "<node id='b'/><edge source='b' target='a'/><graph edgedefault='directed'><node id='c'/></graph>"
      "</graph><edge source='a' target='b'/><graph edgedefault='directed'/></graph>"
      "<graph edgedefault='directed'><node id='d'/></graph></graphml>",
      "<graphml><key id='k' for='edge' attr.name='w'><default>1</default></key>"
      "<graph edgedefault='directed'><node id='a'/><node id='b'/><edge source='a' target='b'/></graph>"
      "<key id='k2' for='node' attr.name='late'><default>L</default></key></graphml>",
      "<graphml><graph edgedefault='directed'><node id='a'/><node id='b'/></graph></graphml>\n<tail x='1'/>",
      std::string("<graphml><graph edgedefault='directed'><node id='a'/></graph></graphml>\0<junk", 78),
      std::string("<graphml><graph edgedefault='directed'><node id='a'/>\0</graph></graphml>", 72),
      "<graphml><graph edgedefault='directed'>\n<node id='a'>\n<data key='k'>&#x110000;</data></node>"
      "</graph></graphml>",
      "<graphml><graph edgedefault='directed'><node id='a'>&#x10000000000000041;</node></graph></graphml>",
      "<graphml><graph edgedefault='directed'><node id='a'>&#65</node></graph></graphml>",
      "<graphml><graph edgedefault='directed'><node id='a'/><node id='b'/>\n\n<edge source='a'",
      "<graphml><graph edgedefault='directed'><node id='a'/></graph></graphml> trailing text",
      "<graphml><graph edgedefault='directed'><node id='a'><!-- never closed </node></graph></graphml>",
      "<graphml/>",
      "<graphml><graph edgedefault='directed'/><graph/></graphml>",
      "  \n ",
      "<graphml><graph edgedefault='directed'>text <b>bold</b> more<node id='a'/>tail</graph></graphml>",
  };
  return documents;
}

TEST(StreamedGraphml, DesignedDocumentsGiveTheCallsAndErrorsOfTheInMemoryRead) {
  int failed = 0;
  for (const std::string& text : designed()) failed += expect_same_as_in_memory(text, text);
  EXPECT_GT(failed, 0);
}

TEST(StreamedGraphml, GeneratedDocumentsGiveTheCallsAndErrorsOfTheInMemoryRead) {
  constexpr unsigned documents = 150;
  int failed = 0;
  for (unsigned seed = 1; seed <= documents; ++seed) {
    const std::string text = vorlix_test::document_maker(seed).make();
    failed += expect_same_as_in_memory(text, "seed " + std::to_string(seed) + ":\n" + text);
    if (HasFailure()) break;
  }
  EXPECT_GT(failed, 0);
}

// Every byte position as a window end: the cut lands in every construct.
TEST(StreamedGraphml, EveryWindowSizeGivesTheSameRead) {
  const std::string& text = designed().front();
  for (std::size_t window = 1; window <= text.size() + 1; ++window)
    for (const std::size_t piece : {std::size_t{1}, window})
      expect_same_as_in_memory(text, "window " + std::to_string(window), {sized(window, piece, 3, window + 5)},
                               false);
}

// The full read's calls without the property calls of unselected names.
std::vector<std::string> without_unselected(const std::vector<std::string>& calls,
                                            const std::vector<std::string>& selected) {
  std::vector<std::string> kept;
  for (const std::string& call : calls) {
    const std::size_t space = call.find(' ');
    const std::size_t equals = call.find('=');
    const std::string first = call.substr(0, space);
    const bool property = space != std::string::npos && equals != std::string::npos && equals > space &&
                          (first == "graph" || ((first[0] == 'v' || first[0] == 'e') && first.size() > 1 &&
                                                std::isdigit(static_cast<unsigned char>(first[1]))));
    if (property &&
        std::find(selected.begin(), selected.end(), call.substr(space + 1, equals - space - 1)) == selected.end())
      continue;
    kept.push_back(call);
  }
  return kept;
}

void expect_selection_filters(const std::string& text, const std::string& label,
                              const std::vector<stream_settings>& settings = compared_settings()) {
  const std::vector<std::vector<std::string>> selections{{}, {"label"}, {"weight", "label"}, {"none"}, {""}};
  for (const bool directed : {true, false})
    for (const std::vector<std::string>& selected : selections) {
      path_outcome full = vorlix_test::through_records(text, directed, 0, vorlix::all_graphs);
      full.calls = without_unselected(full.calls, selected);
      for (const stream_settings& setting : settings) {
        const path_outcome chosen =
            vorlix_test::through_stream(text, directed, 0, vorlix::all_graphs, setting, selected);
        if (!(full == chosen)) {
          ADD_FAILURE() << label << "\nselection of " << selected.size() << "\n--- full, filtered:\n"
                        << shown(full) << "--- selective:\n"
                        << shown(chosen);
          return;
        }
      }
    }
}

TEST(StreamedGraphml, SelectiveReadsAreTheFullReadFiltered) {
  for (const std::string& text : designed()) expect_selection_filters(text, text);
  for (unsigned seed = 1; seed <= 60 && !HasFailure(); ++seed)
    expect_selection_filters(vorlix_test::document_maker(seed).make(), "seed " + std::to_string(seed));
}

class StreamedGraphmlCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(StreamedGraphmlCorpus, GivesTheCallsAndErrorsOfTheInMemoryRead) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/" + GetParam(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // Pieces of a few KB: a corpus file is cut in hundreds of places.
  const std::vector<stream_settings> settings{sized(std::size_t{64} << 10, std::size_t{4} << 10, 4, 20000),
                                              in_passes()};
  expect_same_as_in_memory(content.str(), GetParam(), settings);
  expect_selection_filters(content.str(), GetParam(), settings);
}

INSTANTIATE_TEST_SUITE_P(Files, StreamedGraphmlCorpus, ::testing::ValuesIn(vorlix_test::graphml_corpus_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return vorlix_test::corpus_case_name(info.param); });

}  // namespace

namespace {

// Throws from the n-th vertex or edge it is asked to make.
class failing_graph : public vorlix_test::logging_graph {
public:
  failing_graph(bool directed, int fail_at) : logging_graph(directed, 0), left(fail_at) {}
  vorlix::any create_named_vertex(const std::string& id) override {
    count_down();
    return logging_graph::create_named_vertex(id);
  }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    count_down();
    return logging_graph::create_edge(std::move(source), std::move(target));
  }

private:
  void count_down() {
    if (--left == 0) throw std::runtime_error("the caller's own error");
  }
  int left;
};

// A caller's exception leaves a read in passes as it leaves read_graphml: the
// same calls made, the exception passed on, every worker stopped.
TEST(StreamedGraphml, ACallersExceptionStopsTheReadWhereTheInMemoryReadStops) {
  std::string text = "<graphml><graph edgedefault='directed'>";
  for (int i = 0; i < 400; ++i)
    text += "<node id='n" + std::to_string(i) + "'/><edge source='n" + std::to_string(i) + "' target='m" +
            std::to_string(i % 7) + "'/>";
  text += "</graph></graphml>";
  const vorlix_test::temporary_file file(text);
  for (const int fail_at : {1, 2, 399, 400, 401, 650}) {
    failing_graph whole(true, fail_at);
    std::istringstream in(text);
    EXPECT_THROW(vorlix::read_graphml(in, whole, vorlix::all_graphs), std::runtime_error);
    failing_graph streamed(true, fail_at);
    EXPECT_THROW(vorlix::graph_file_detail::read_graphml_path(file.path, streamed, vorlix::all_graphs,
                                                              std::nullopt, sized(64, 50, 4, 300)),
                 std::runtime_error);
    EXPECT_EQ(whole.calls, streamed.calls) << "failing at call " << fail_at;
  }
}

}  // namespace
