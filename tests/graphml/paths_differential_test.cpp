// read_graphml (the loader over the parsed records) against the tree path
// (the XML read into a property tree, then the loader over the tree): the same
// calls in the same order and the same error, for every directedness answer,
// graph selection and extension set, over designed documents, generated ones
// and every GraphML file of the corpus.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/graphml_documents.hpp"
#include "support/graphml_paths.hpp"

namespace {

using vorlix_test::compared_extensions;
using vorlix_test::document_maker;
using vorlix_test::path_outcome;

// The error line is written even when there was no error, so an outcome without calls still prints
// as "error: " and not as nothing. The text serves the failure message only; the comparison works
// on the outcomes themselves.
std::string shown(const path_outcome& outcome) {
  std::string text;
  for (const std::string& call : outcome.calls) text += call + "\n";
  return text + "error: " + outcome.error + "\n";
}

// Both paths under every combination; returns how many reads failed, so that
// a table can show it exercises errors as well as reads.
int expect_same_paths(const std::string& text, const std::string& label) {
  int failed = 0;
  for (const bool directed : {true, false})
    for (const unsigned long index : {vorlix::all_graphs, 0ul, 1ul})
      for (const unsigned extensions : compared_extensions()) {
        // Both paths get the very same text and arguments, so a difference between the outcomes
        // can come only from the path taken.
        const path_outcome records = vorlix_test::through_records(text, directed, extensions, index);
        const path_outcome tree = vorlix_test::through_tree(text, directed, extensions, index);
        if (!(records == tree)) {
          ADD_FAILURE() << label << " directed=" << directed << " index=" << long(index)
                        << " extensions=" << extensions << "\n--- records:\n"
                        << shown(records) << "--- tree:\n"
                        << shown(tree);
          // The first mismatch ends the document, so one document gives at most one failure with
          // its two logs. The count returned then covers just the combinations before the
          // mismatch.
          return failed;
        }
        // The outcomes are equal by now, so the error of one speaks for both, and a combination in
        // which both paths fail alike counts once.
        if (!records.error.empty()) ++failed;
      }
  return failed;
}

// A comma ends a document, and adjacent literals without one join into a single document. A comma
// dropped or added between two strings therefore still compiles but changes what is tested. The
// entries are C strings, so a document with a zero byte inside would be cut there on its way into
// std::string.
const char* const designed[] = {
    // Keys, defaults, selection, nesting, hyperedges, ports, ids.
    "<graphml><key id='b' for='node' attr.name='colour' attr.type='string'><default> red  one </default>"
    "<default>second</default></key><key id='a' for='edge' attr.name='w'><default>0</default></key>"
    "<key id='g' for='graph' attr.name='t'><default>u</default></key><key id='x' attr.name='any'/>"
    "<graph edgedefault='directed'><data key='g'> roads <![CDATA[ a  b ]]> x </data>"
    "<node id='n1'><data key='b'>\n blue \n</data><data key='x'>q</data><data key='nope'>z</data>"
    "<graph edgedefault='undirected'><node id='in'/><edge source='in' target='n1'/></graph></node>"
    "<edge id='e' source='n1' target='n2' sourceport='p' directed='true'><data key='a'>5</data></edge>"
    "<hyperedge><endpoint node='n1' port='p'/><endpoint node='h'/></hyperedge>"
    "<graph edgedefault='directed'><node id='deep'/></graph></graph>"
    "<graph edgedefault='undirected'><data key='g'>second</data><node id='s'/>"
    "<edge source='s' target='n1' directed=''/></graph><key id='b' for='node' attr.name='late'/></graphml>",
    // Errors: missing attributes, bad for, directedness, XML errors.
    "<graphml><key id='k' for='nodes'/></graphml>",
    "<graphml><graph><node id='a'/></graph></graphml>",
    "<graphml><graph edgedefault='directed'><node/></graph></graphml>",
    "<graphml><graph edgedefault='directed'><edge target='a'/></graph></graphml>",
    "<graphml><graph edgedefault='directed'><edge source='a'/></graph></graphml>",
    "<graphml><graph edgedefault='directed'><node id='a'><data>v</data></node></graph></graphml>",
    "<graphml><graph edgedefault='directed'><data>v</data></graph></graphml>",
    "<graphml><graph edgedefault='undirected'><edge source='a' target='b' directed='true'/></graph></graphml>",
    "<graphml><graph edgedefault='directed'><hyperedge><endpoint/></hyperedge></graph></graphml>",
    "<graphml><graph edgedefault='directed'><node id='a'><graph edgedefault='directed'/></node></graph>"
    "<graph edgedefault='directed'><node id='b'><graph><node id='c'/></graph></node></graph></graphml>",
    "<other/>",
    "",
    "<graphml><graph edgedefault='directed'>\n<node id='a'>\n</graph>",
    "<graphml>\n<graph edgedefault='directed'>&#x110000;</graph></graphml>",
    "<!DOCTYPE graphml [<!ENTITY e \"]>\"> <!-- ] -->]><graphml><graph edgedefault='directed'/></graphml>",
    "<graphml x='1' x='2'><key id='k' id='j' for='node' attr.name='first' attr.name='second'/>"
    "<graph edgedefault='directed' edgedefault='undirected'><node id='a' id='b'><data key='k' key='j'>v</data>"
    "</node></graph></graphml>",
    "<x/><graphml><graph edgedefault='directed'><node id='a'/></graph></graphml><graphml><graph/></graphml>",
};

TEST(GraphmlPaths, DesignedDocumentsGiveTheSameCallsAndErrors) {
  int failed = 0;
  for (const char* text : designed) failed += expect_same_paths(text, text);
  // The count runs over combinations, not documents: one document that fails whatever the
  // arguments adds 2 * 3 = 6 for each extension set. A zero would mean that only empty errors had
  // been compared.
  EXPECT_GT(failed, 0);
}

TEST(GraphmlPaths, GeneratedDocumentsGiveTheSameCallsAndErrors) {
  constexpr unsigned documents = 400;
  int failed = 0;
  for (unsigned seed = 1; seed <= documents; ++seed) {
    const std::string text = document_maker(seed).make();
    // The label holds the seed and the whole text, so a failure shows the generated document
    // without a rerun.
    failed += expect_same_paths(text, "seed " + std::to_string(seed) + ":\n" + text);
    // The return value does not tell a mismatch from a match, so the loop asks gtest instead.
    // Without the break, one defect could print hundreds of documents.
    if (HasFailure()) break;
  }
  EXPECT_GT(failed, 0);
}

using vorlix_test::graphml_corpus_files;

// The parameter is a file name inside the corpus's graphml directory, or an empty string, which
// stands for a corpus that was not found.
class GraphmlPathsCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(GraphmlPathsCorpus, GivesTheSameCallsAndErrors) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  // Binary mode keeps line ends as they are in the file, so both paths parse its actual bytes on
  // every platform.
  std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/" + GetParam(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // The count of failed reads is dropped on purpose: a corpus file may well read without an error
  // under every combination.
  expect_same_paths(content.str(), GetParam());
}

// The list of files is taken when gtest registers the tests, not when they run. The last argument
// makes a test name from the file name, because gtest accepts only letters, digits and underscores
// there and a name such as a.graphml has a dot.
INSTANTIATE_TEST_SUITE_P(Files, GraphmlPathsCorpus, ::testing::ValuesIn(graphml_corpus_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return vorlix_test::corpus_case_name(info.param); });

}  // namespace
