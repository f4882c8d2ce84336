// Documents both GraphML test suites and the fuzz seeds share: a random
// GraphML-like document maker, and the names of the corpus's GraphML files.
#ifndef VORLIX_TESTS_SUPPORT_GRAPHML_DOCUMENTS_HPP
#define VORLIX_TESTS_SUPPORT_GRAPHML_DOCUMENTS_HPP

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace vorlix_test {

// A random GraphML-like document: declared and undeclared keys, defaults,
// nested graphs, hyperedges, ports, attributes missing now and then, white
// space, references, CDATA and comments in texts, sometimes cut short.
class document_maker {
public:
  // With the same standard library, a seed gives the same series of documents; the distributions'
  // results are left to the implementation, so another library may give others.
  explicit document_maker(unsigned seed) : random(seed) {}

  // Each call starts from an empty buffer but lets the generator run on, so repeated calls on one
  // maker give different documents.
  std::string make() {
    out.clear();
    if (chance(10)) out += "<?xml version='1.0'?>\n<!DOCTYPE graphml>\n";
    out += "<graphml>";
    const int keys = pick(6);
    for (int i = 0; i < keys; ++i) key();
    // Gives 0 to 3 graphs; none at all needs pick(3) to give 0 and the 80% chance to fail, about
    // one document in fifteen.
    const int graphs = pick(3) + (chance(80) ? 1 : 0);
    for (int i = 0; i < graphs; ++i) graph(0);
    // A key placed after the graphs that may already have used it.
    if (chance(20)) key();
    out += "</graphml>";
    // The new length is 0 to size - 1, so a cut drops at least one character and can leave an
    // empty document.
    if (chance(5)) out.resize(pick(static_cast<int>(out.size())));
    return out;
  }

private:
  // Uniform over 0 to n - 1. The guard matters because the distribution requires its lower bound
  // not to exceed its upper one.
  int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random); }
  bool chance(int percent) { return pick(100) < percent; }
  template <std::size_t N>
  const char* one_of(const char* const (&choices)[N]) {
    return choices[pick(static_cast<int>(N))];
  }

  // The value goes between single quotes unescaped, so callers must pass text without quotes, '<'
  // or '&'. Arguments are drawn before the chance is, so a left-out attribute still advances the
  // generator.
  void attribute(const char* name, const char* value, int percent = 95) {
    if (chance(percent)) out += std::string(" ") + name + "='" + value + "'";
  }
  void text() {
    static const char* const parts[] = {"a", " b ", "  c  d ", "\n e\t", "&amp;", "&#32;", "&lt;x&gt;",
                                        "<![CDATA[ f  g ]]>", "<!-- h -->", "", "&#xE9;", " "};
    const int count = pick(4);
    for (int i = 0; i < count; ++i) out += one_of(parts);
  }
  void key() {
    // Few ids, so that keys collide: six keys over these five choices must repeat one.
    static const char* const ids[] = {"k0", "k1", "k2", "k3", ""};
    static const char* const domains[] = {"graph", "node", "edge", "all", "hyperedge", "port", "graphml"};
    out += "<key";
    attribute("id", one_of(ids));
    // The two chances multiply: 0.90 * 0.95 leaves "for" on about 85% of keys.
    if (chance(90)) attribute("for", chance(2) ? "nodes" : one_of(domains));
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
    // No key declares "zz", so data naming it refers to nothing.
    static const char* const keys[] = {"k0", "k1", "k2", "k3", "zz"};
    out += "<data";
    attribute("key", one_of(keys), 97);
    out += ">";
    text();
    if (chance(5)) out += "<data key='k0'>inner</data>";
    out += "</data>";
  }
  const char* vertex_id() {
    // Nodes and edge ends draw from the same eight ids, so a document can repeat a node or have an
    // edge name one that is absent.
    static const char* const ids[] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
    return one_of(ids);
  }
  // Recursion stops at depth 2, which bounds nesting to three levels.
  void graph(int depth) {
    static const char* const defaults[] = {"directed", "undirected", ""};
    out += "<graph";
    attribute("edgedefault", one_of(defaults), 93);
    out += ">";
    const int children = pick(10);
    for (int i = 0; i < children; ++i) {
      // One draw picks the child: 15% data, 35% node, 30% edge, 8% hyperedge, 6% graph, 6% comment
      // or text. At depth 2 the graph's share falls to the last branch.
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
  std::string out;
};

// Every GraphML file of the corpus, sorted; one empty name when there is none,
// so that a parameterised test has one case to skip.
inline std::vector<std::string> graphml_corpus_files() {
  std::vector<std::string> names;
  // A directory that can't be opened leaves the list empty, the same as one without files.
  if (DIR* directory = opendir((std::string(VORLIX_CORPUS_DIR) + "/graphml").c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != "MANIFEST.tsv") names.push_back(name);
    }
    closedir(directory);
  }
  // readdir promises no order, so sorting keeps the test order stable.
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back("");  // one test, which skips
  return names;
}

// A corpus file's name as a test's name: letters and digits, the rest '_'.
inline std::string corpus_case_name(const std::string& file) {
  std::string name = file.empty() ? "absent" : file;
  // "a-b.xml" becomes "a_b_xml", and so does "a_b.xml": names differing only in punctuation
  // collide.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace vorlix_test

#endif
