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

#include "support/graphml_paths.hpp"

namespace {

using vorlix_test::compared_extensions;
using vorlix_test::path_outcome;

// Formats one outcome for a failure message: one call per line, then the error line, which stays
// blank after the colon when the read succeeded.
std::string shown(const path_outcome& outcome) {
  std::string text;
  for (const std::string& call : outcome.calls) text += call + "\n";
  return text + "error: " + outcome.error + "\n";
}

// Both paths under every combination; returns how many reads failed, so that
// a table can show it exercises errors as well as reads.
int expect_same_paths(const std::string& text, const std::string& label) {
  // Counts failing combinations, not failing documents: one text that fails everywhere adds 2
  // directedness answers times 3 selections times the number of extension sets.
  int failed = 0;
  for (const bool directed : {true, false})
    for (const unsigned long index : {vorlix::all_graphs, 0ul, 1ul})
      for (const unsigned extensions : compared_extensions()) {
        const path_outcome records = vorlix_test::through_records(text, directed, extensions, index);
        const path_outcome tree = vorlix_test::through_tree(text, directed, extensions, index);
        // Compares the calls as well as the error, so two reads that fail alike but made different
        // calls before failing still count as a difference.
        if (!(records == tree)) {
          ADD_FAILURE() << label << " directed=" << directed << " index=" << long(index)
                        << " extensions=" << extensions << "\n--- records:\n"
                        << shown(records) << "--- tree:\n"
                        << shown(tree);
          // ADD_FAILURE does not leave the function, so this return keeps a differing text to one
          // report instead of one for each remaining combination.
          return failed;
        }
        // Looking at the records side is enough, because both outcomes are known to be equal here.
        if (!records.error.empty()) ++failed;
      }
  return failed;
}

// Adjacent literals join into one document and a comma ends it, so a lost comma would silently
// merge two cases into one.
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
  // The document serves as its own label. The loop runs on after a difference, so each differing
  // document gets its own report.
  for (const char* text : designed) failed += expect_same_paths(text, text);
  EXPECT_GT(failed, 0);
}

// A random GraphML-like document: declared and undeclared keys, defaults,
// nested graphs, hyperedges, ports, attributes missing now and then, white
// space, references, CDATA and comments in texts, sometimes cut short.
class document_maker {
public:
  // The seed fixes the engine's sequence, but how a distribution maps it to a range is left to the
  // standard library, so a seed need not give the same document on another platform.
  explicit document_maker(unsigned seed) : random(seed) {}

  std::string make() {
    // Only the text starts afresh; the engine keeps its state, so a second call on the same object
    // continues the random sequence.
    out.clear();
    if (chance(10)) out += "<?xml version='1.0'?>\n<!DOCTYPE graphml>\n";
    out += "<graphml>";
    const int keys = pick(6);
    for (int i = 0; i < keys; ++i) key();
    // Gives 0 to 3 top-level graphs, so a document with none remains possible.
    const int graphs = pick(3) + (chance(80) ? 1 : 0);
    for (int i = 0; i < graphs; ++i) graph(0);
    // A key placed after the graphs is declared later than the data that may refer to it.
    if (chance(20)) key();
    out += "</graphml>";
    // The new length is 0 to size - 1, so a cut always loses at least the final character and may
    // leave nothing.
    if (chance(5)) out.resize(pick(static_cast<int>(out.size())));
    return out;
  }

private:
  // Returns 0 to n - 1. The distribution requires its lower bound not to exceed its upper one, so
  // n of 0 or less gives 0 without drawing.
  int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random); }
  // Of the values 0 to 99 exactly percent lie below the limit, so 0 never holds and 100 always
  // does.
  bool chance(int percent) { return pick(100) < percent; }
  template <std::size_t N>
  const char* one_of(const char* const (&choices)[N]) {
    return choices[pick(static_cast<int>(N))];
  }

  // The value is written unescaped between apostrophes, so callers must pass text without
  // apostrophes, ampersands or less-than signs. By default about one attribute in twenty is left
  // out.
  void attribute(const char* name, const char* value, int percent = 95) {
    if (chance(percent)) out += std::string(" ") + name + "='" + value + "'";
  }
  void text() {
    // Each part is complete by itself, so up to three can be joined in any order, repeats
    // included, without breaking the markup.
    static const char* const parts[] = {"a", " b ", "  c  d ", "\n e\t", "&amp;", "&#32;", "&lt;x&gt;",
                                        "<![CDATA[ f  g ]]>", "<!-- h -->", "", "&#xE9;", " "};
    const int count = pick(4);
    for (int i = 0; i < count; ++i) out += one_of(parts);
  }
  void key() {
    // Five ids for up to six keys make duplicate declarations common; the empty id is among them.
    static const char* const ids[] = {"k0", "k1", "k2", "k3", ""};
    static const char* const domains[] = {"graph", "node", "edge", "all", "hyperedge", "port", "graphml"};
    out += "<key";
    attribute("id", one_of(ids));
    // Two chances apply in turn, 90% here and 95% inside attribute, so about 85.5% of keys carry
    // the attribute. The value "nodes" is not among the domains and appears rarely.
    if (chance(90)) attribute("for", chance(2) ? "nodes" : one_of(domains));
    // "label" is listed twice so that it takes half of the draws and different keys often share a
    // name.
    static const char* const names[] = {"label", "weight", "label", ""};
    attribute("attr.name", one_of(names), 80);
    attribute("attr.type", chance(50) ? "string" : "int", 80);
    out += ">";
    if (chance(50)) {
      out += "<default>";
      text();
      out += "</default>";
    }
    out += "</key>";
  }
  void data() {
    // key() never declares "zz", so it is always an undeclared key; the others are declared or not
    // depending on the document.
    static const char* const keys[] = {"k0", "k1", "k2", "k3", "zz"};
    out += "<data";
    attribute("key", one_of(keys), 97);
    out += ">";
    text();
    if (chance(5)) out += "<data key='k0'>inner</data>";
    out += "</data>";
  }
  const char* vertex_id() {
    // With only eight ids, nodes repeat and edges often name vertices declared elsewhere, later or
    // not at all.
    static const char* const ids[] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
    return one_of(ids);
  }
  // Calls itself for nested graphs only while depth is below 2, so levels 0, 1 and 2 occur and the
  // recursion is bounded.
  void graph(int depth) {
    static const char* const defaults[] = {"directed", "undirected", ""};
    out += "<graph";
    attribute("edgedefault", one_of(defaults), 93);
    out += ">";
    const int children = pick(10);
    for (int i = 0; i < children; ++i) {
      // One draw picks the kind of child: 15% data, 35% node, 30% edge, 8% hyperedge, 6% graph and
      // 6% filler. At depth 2 the graph share falls through to filler, making it 12%.
      const int what = pick(100);
      if (what < 15) {
        data();
      } else if (what < 50) {
        out += "<node";
        attribute("id", vertex_id(), 97);
        out += ">";
        const int inner = pick(3);
        for (int j = 0; j < inner; ++j) data();
        if (depth < 2 && chance(15)) graph(depth + 1);
        out += "</node>";
      } else if (what < 80) {
        static const char* const directed[] = {"true", "false", ""};
        out += "<edge";
        attribute("source", vertex_id(), 97);
        attribute("target", vertex_id(), 97);
        // Edges that have an id all have the same one, so duplicates occur within a document.
        attribute("id", "e", 30);
        attribute("directed", one_of(directed), 30);
        attribute("sourceport", "sp", 20);
        attribute("targetport", "tp", 20);
        out += ">";
        const int inner = pick(3);
        for (int j = 0; j < inner; ++j) data();
        out += "</edge>";
      } else if (what < 88) {
        out += "<hyperedge>";
        const int ends = pick(4);
        for (int j = 0; j < ends; ++j) {
          out += "<endpoint";
          attribute("node", vertex_id(), 95);
          attribute("port", "p", 40);
          out += "/>";
        }
        out += "</hyperedge>";
      } else if (what < 94 && depth < 2) {
        graph(depth + 1);
      } else {
        out += chance(50) ? "\n  <!-- c -->\n" : " text ";
      }
    }
    out += "</graph>";
  }

  std::mt19937 random;
  // Every helper appends to this one string, so the order of the calls is the order of the markup.
  std::string out;
};

TEST(GraphmlPaths, GeneratedDocumentsGiveTheSameCallsAndErrors) {
  constexpr unsigned documents = 400;
  int failed = 0;
  for (unsigned seed = 1; seed <= documents; ++seed) {
    const std::string text = document_maker(seed).make();
    failed += expect_same_paths(text, "seed " + std::to_string(seed) + ":\n" + text);
    // Stops at the first seed that differs, since a single fault could otherwise print hundreds of
    // whole documents.
    if (HasFailure()) break;
  }
  EXPECT_GT(failed, 0);
}

// Every file of the corpus, one test per file so that they run in parallel.
std::vector<std::string> corpus_files() {
  std::vector<std::string> names;
  // A directory that cannot be opened leaves the list empty, which leads to the placeholder below.
  if (DIR* directory = opendir((std::string(VORLIX_CORPUS_DIR) + "/graphml").c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != "MANIFEST.tsv") names.push_back(name);
    }
    closedir(directory);
  }
  // readdir promises no order; sorting keeps the order of the tests stable between runs.
  std::sort(names.begin(), names.end());
  // No directory entry has an empty name, so the placeholder cannot be mistaken for a file.
  if (names.empty()) names.push_back("");  // one test, which skips
  return names;
}

class GraphmlPathsCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(GraphmlPathsCorpus, GivesTheSameCallsAndErrors) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  // Binary mode keeps line endings as they are in the file, so both paths see its exact bytes.
  std::ifstream in(std::string(VORLIX_CORPUS_DIR) + "/graphml/" + GetParam(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  expect_same_paths(content.str(), GetParam());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique:
// "a-b.xml" becomes "a_b_xml", so corpus files must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Files, GraphmlPathsCorpus, ::testing::ValuesIn(corpus_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.empty() ? "absent" : info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
