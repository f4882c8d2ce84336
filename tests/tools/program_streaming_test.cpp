// The program's GraphML paths that build no simple_graph held against the
// stream reader into a simple_graph: info and check count the file as it is
// read, convert to DOT or JSON writes it as it is read, and dump is the same
// on any number of threads; over designed documents and every corpus file.
#include "program_fixture.hpp"

#include "error_report.hpp"
#include "info_report.hpp"
#include "text_dump.hpp"

#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/write.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace program_test;
using vorlix::graph_read_options;
using vorlix::simple_graph;
namespace cli = vorlix::cli;

// What the stream reader makes of the file, printed as the program would.
struct reference {
  // Empty exactly when the read threw. Code that uses this struct tests it first, then relies on
  // result when it is set and on error when it is not.
  std::optional<simple_graph> graph;
  vorlix::graph_read_result result;
  std::string error;  // the check line, when the read failed
};

// A failed read comes back as text in error instead of leaving as an exception, so a malformed
// document is one more result to compare with the program's and does not abort the test. Options
// left at their default keep the properties; a caller may pass a selection.
reference read_reference(const std::string& path, const graph_read_options& options = {}) {
  reference made;
  std::ifstream in(path, std::ios::binary);
  simple_graph graph(true);
  try {
    made.result = vorlix::read_graph(in, path, graph, options);
    // Moved in after read_graph has returned: a read that throws halfway leaves made.graph empty,
    // and the partly filled local graph is dropped with the function.
    made.graph = std::move(graph);
  } catch (...) {
    // Must stay inside the handler, because the description is taken from the exception being
    // handled. The line has neither the program's name nor a newline; the comparisons add what
    // each output stream needs.
    made.error = cli::format_report(path, cli::describe_current_exception());
  }
  return made;
}

// Needs made.graph to be set, since it is dereferenced here without a check.
std::string reference_info(const std::string& path, const reference& made, bool stats) {
  std::ostringstream out;
  const auto bytes = static_cast<std::uint64_t>(fs::file_size(path));
  // The file is read uncompressed, so both byte figures are its size on disk. The 0.0 is the read
  // time, which cannot match a real run; without_seconds has to be applied to both sides before
  // comparing. The leading true in the options asks for JSON, to pair with --json, and stats pairs
  // with --stats.
  cli::print_info(out, path,
                  cli::loaded_graph{&*made.graph, nullptr, made.result.format, made.result.note,
                                    cli::compression::none, bytes, bytes, 0.0, 0, 1},
                  cli::info_options{true, stats});
  return out.str();
}

// The read time varies: its figures become S.
std::string without_seconds(std::string text) {
  const std::string member = "\"seconds\": ";
  // Each search resumes one character past the last match, so several reports in one text are all
  // handled. For example "seconds": 0.012, becomes "seconds": S, and the comma after it stays.
  for (std::size_t at = text.find(member); at != std::string::npos; at = text.find(member, at + 1)) {
    const std::size_t figures = at + member.size();
    // If the text ends with the figures, end is npos; the count given to replace is then huge and
    // is cut at the end of the string.
    const std::size_t end = text.find_first_not_of("0123456789.", figures);
    text.replace(figures, end - figures, "S");
  }
  return text;
}

// Writes from the finished graph, which is what makes it a reference for a conversion that writes
// while it reads.
std::string written(const simple_graph& graph, bool dot) {
  std::ostringstream out;
  if (dot) vorlix::write_graphviz(out, graph);
  else vorlix::write_json(out, graph);
  return out.str();
}

std::string text_dump(const simple_graph& graph) {
  std::ostringstream out;
  cli::write_text_dump(out, graph);
  return out.str();
}

// The first edge property's name, else the first vertex property's (not the
// empty name of data under an undeclared key).
std::optional<std::string> some_property(const simple_graph& graph) {
  // The edge domain is looked at first, so a document with both kinds of key is later filtered
  // down to an edge property. The designed document whose one key is for nodes with the name 'id'
  // falls through to the vertex domain and gives "id".
  for (const vorlix::property_domain domain : {vorlix::property_domain::edge, vorlix::property_domain::vertex})
    for (const vorlix::property_key& key : graph.keys(domain))
      if (!key.name.empty()) return key.name;
  // No named property at all: the caller then tests --structure-only in place of --properties.
  return std::nullopt;
}

// Every figure, the conversions and the dump of one GraphML file, each
// against the reference.
void expect_same_as_reference(const std::string& path) {
  // The library's own reading is taken first and decides which branch below applies.
  const reference made = read_reference(path);
  const outcome checked = run({"check", path});
  // An unreadable file must still fail with the same text in both commands: check prints the bare
  // line on standard output, while info prints it on the error stream after the program's name.
  // There is no graph to compare further, hence the return.
  if (!made.graph) {
    EXPECT_EQ(checked.out, made.error + "\n");
    EXPECT_EQ(run({"info", path}).err, "vorlix-graph: " + made.error + "\n");
    return;
  }
  EXPECT_EQ(checked.out, path + ": ok\n");
  EXPECT_EQ(without_seconds(run({"info", "--json", path}).out),
            without_seconds(reference_info(path, made, false)));
  // Asking for three threads and the statistics must leave the report equal to one built from the
  // graph in memory.
  EXPECT_EQ(without_seconds(run({"info", "--json", "--stats", "--threads", "3", path}).out),
            without_seconds(reference_info(path, made, true)));
  // "-o -" sends the conversion to standard output, so the comparison covers the written bytes in
  // full, order included.
  for (const bool dot : {true, false}) {
    const outcome converted = run({"convert", "--to", dot ? "dot" : "json", "-o", "-", path});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, written(*made.graph, dot)) << (dot ? "DOT" : "JSON");
  }
  const std::string dump = text_dump(*made.graph);
  // One thread and fifteen are held against the same string, so dividing the work must not disturb
  // the order of the lines.
  EXPECT_EQ(run({"dump", "--threads", "1", path}).out, dump);
  EXPECT_EQ(run({"dump", "--threads", "15", path}).out, dump);

  graph_read_options selective;
  const std::optional<std::string> name = some_property(*made.graph);
  // An engaged but empty list means keep no property, unlike the unset list of the default
  // options, which keeps them. With a name added it becomes a list of one. This mirrors the two
  // command lines built below.
  selective.properties.emplace();
  if (name) selective.properties->push_back(*name);
  const reference selected = read_reference(path, selective);
  // Returns from this function before selected.graph is dereferenced. The selection must not make
  // a file fail that could be read in full.
  ASSERT_TRUE(selected.graph.has_value()) << selected.error;
  // Must name the same choice as selective above, or the two sides would be filtered differently.
  const std::vector<std::string> select =
      name ? std::vector<std::string>{"--properties", *name} : std::vector<std::string>{"--structure-only"};
  std::vector<std::string> arguments{"info", "--json"};
  arguments.insert(arguments.end(), select.begin(), select.end());
  arguments.push_back(path);
  // The file name goes last, after the options, in both command lines. Filtering is checked in the
  // report and again in a conversion, where a property that slipped through would appear in the
  // output itself.
  EXPECT_EQ(without_seconds(run(arguments).out), without_seconds(reference_info(path, selected, false)));
  arguments = {"convert", "--to", "dot", "-o", "-"};
  arguments.insert(arguments.end(), select.begin(), select.end());
  arguments.push_back(path);
  EXPECT_EQ(run(arguments).out, written(*selected.graph, true));
}

// Designed cases: nested graphs with groups, ports, a hyperedge, defaults,
// two keys of one name, a vertex first met as an edge's end, a node named
// twice (converted in memory), a retry with the other directedness, an
// undeclared key, and a failure after values were delivered.
const char* const designed[] = {
    "<graphml>\n"
    "  <key id='d0' for='node' attr.name='label' attr.type='string'><default>none</default></key>\n"
    "  <key id='w' for='edge' attr.name='weight' attr.type='double'><default>1</default></key>\n"
    "  <key id='w2' for='edge' attr.name='weight' attr.type='string'/>\n"
    "  <key id='b' for='edge' attr.name='ok' attr.type='boolean'/>\n"
    "  <key id='g' for='graph' attr.name='title' attr.type='string'/>\n"
    "  <graph edgedefault='directed'><data key='g'>T \"q\"</data>\n"
    "    <node id='g1'><data key='d0'>Group</data>\n"
    "      <graph id='g1:' edgedefault='directed'>\n"
    "        <node id='a'><port name='out'/></node>\n"
    "        <node id='h'><graph edgedefault='directed'><node id='b'/></graph></node>\n"
    "      </graph>\n"
    "    </node>\n"
    "    <node id='c'/>\n"
    "    <edge id='e1' source='a' target='c' sourceport='out'><data key='w2'>x</data><data key='w'>2.5</data></edge>\n"
    "    <edge source='c' target='late'><data key='b'>TRUE</data><data key='zz'>u</data></edge>\n"
    "    <edge source='c' target='late' targetport=''/>\n"
    "    <hyperedge><endpoint node='a' port='out'/><endpoint node='b'/><endpoint node='new'/></hyperedge>\n"
    "  </graph>\n"
    "</graphml>\n",
    "<graphml><key id='k' for='node' attr.name='id' attr.type='int'/>"
    "<graph edgedefault='undirected'><node id='x'><data key='k'>1</data></node><node id='y'/>"
    "<node id='x'><data key='k'>2</data></node><edge source='y' target='x'/></graph></graphml>\n",
    "<graphml><graph><edge source='a' target='b'/></graph></graphml>\n",
    "<graphml><graph edgedefault='undirected'><edge source='a' target='b' directed='true'/>"
    "<edge source='b' target='c' directed='true'/></graph></graphml>\n",
    "<graphml><graph edgedefault='directed'><node id='n'/><edge source='n' target='m'/>"
    "<edge source='m' target='n' directed='false'/></graph></graphml>\n",
    "<graphml><graph edgedefault='directed'/><graph edgedefault='undirected'/></graphml>\n",
    "<graphml><key id='k' for='node' attr.name='n'/><graph edgedefault='undirected'>"
    "<node id='x'><data key='k'>1</data></node></graph><graph edgedefault='directed'>"
    "<edge source='x' target='y'/></graph></graphml>\n",
};

// Both branches of expect_same_as_reference are reached: the document whose graph has no
// edgedefault fails to read, while the nested one with groups goes through every comparison.
TEST_F(Program, GraphmlWithoutAGraphGivesWhatTheGraphGives) {
  int at = 0;
  for (const char* text : designed) {
    SCOPED_TRACE("designed document " + std::to_string(at));
    // The increment waits for this last use, so the trace message above and the file name carry
    // the same number.
    expect_same_as_reference(file("designed" + std::to_string(at++) + ".graphml", text));
  }
}

TEST_F(Program, GraphmlWithoutAGraphGivesWhatTheGraphGivesOnTheCorpus) {
  const fs::path root = fs::path(VORLIX_CORPUS_DIR) / "graphml";
  // A checkout without the corpus skips the test instead of failing it.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string path = entry.path().string();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // file names beginning with MANIFEST are not graphs.
    if (entry.path().filename().string().rfind("MANIFEST", 0) == 0) continue;
    SCOPED_TRACE(path);
    expect_same_as_reference(path);
    ++files;
  }
  // Guards against passing on nothing: with a nearly empty folder the loop would succeed without
  // having compared much. At least 51 files must have gone through.
  EXPECT_GT(files, 50u);
}

TEST_F(Program, PropertiesAndStructureOnly) {
  const std::string input = file("roads.graphml",
                                 "<graphml>\n"
                                 "  <key id='k' for='edge' attr.name='km' attr.type='double'/>\n"
                                 "  <key id='n' for='node' attr.name='name' attr.type='string'/>\n"
                                 "  <graph edgedefault='undirected'>\n"
                                 "    <node id='b'><data key='n'>B</data></node><node id='a'/>\n"
                                 "    <edge source='b' target='a'><data key='k'>4.5</data></edge>\n"
                                 "  </graph>\n"
                                 "</graphml>\n");
  // Takes its arguments by value because it adds the command in front and the file behind. It
  // returns the lines from the vertex properties up to the byte count, which leaves out the read
  // time that changes from run to run.
  const auto columns = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "info");
    arguments.push_back(input);
    const std::string out = run(arguments).out;
    const std::size_t from = out.find("  vertex properties");
    return out.substr(from, out.find("  bytes: ") - from);
  };
  EXPECT_EQ(columns({}), "  vertex properties: \"name\" (string)\n  edge properties: \"km\" (double)\n");
  EXPECT_EQ(columns({"--properties", "km"}), "  vertex properties: none\n  edge properties: \"km\" (double)\n");
  // A requested name that no key has is ignored and is not an error. This row also covers the form
  // of the option with an equals sign.
  EXPECT_EQ(columns({"--properties=name,nowhere"}),
            "  vertex properties: \"name\" (string)\n  edge properties: none\n");
  EXPECT_EQ(columns({"--structure-only", "--threads", "2"}),
            "  vertex properties: none\n  edge properties: none\n");
  // The dump sorts the vertices, a before b, though the file declares b first; the edge keeps its
  // source b in front.
  EXPECT_EQ(run({"dump", "--structure-only", input}).out,
            "undirected\nvertex \"a\"\nvertex \"b\"\nedge \"b\" -- \"a\"\n");
  // Unlike the dump, the conversion keeps the file's order, b then a. The name survives on b and
  // km is gone from the link.
  EXPECT_EQ(run({"convert", "--to", "json", "-o", "-", "--properties", "name", input}).out,
            "{\n  \"directed\": false,\n  \"multigraph\": false,\n  \"graph\": {},\n  \"nodes\": [\n"
            "    {\"id\": \"b\", \"name\": \"B\"},\n    {\"id\": \"a\"}\n  ],\n  \"links\": [\n"
            "    {\"source\": \"b\", \"target\": \"a\"}\n  ]\n}\n");
  // Standard input is spooled to a temporary file and read the same way.
  EXPECT_EQ(run({"check", "--properties", "km", "-"}, contents(input)).out, "<stdin>: ok\n");
}

TEST_F(Program, UsageErrorsOfTheReadingOptions) {
  // The two exclusive options appear in both orders, since the conflict has to be found whichever
  // comes second.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"info", "--threads", "0", "x.graphml"}, "--threads takes a number from 1 to 4096, not '0'"},
      {{"info", "--threads=many", "x.graphml"}, "--threads takes a number from 1 to 4096, not 'many'"},
      {{"dump", "--threads"}, "option '--threads' needs a number"},
      {{"check", "--properties", "a,,b", "x.graphml"},
       "--properties takes names separated by commas, not 'a,,b'"},
      {{"check", "--properties=", "x.graphml"}, "--properties takes names separated by commas, not ''"},
      {{"info", "--structure-only", "--properties", "a", "x.graphml"},
       "--properties and --structure-only exclude each other"},
      {{"info", "--properties", "a", "--structure-only", "x.graphml"},
       "--properties and --structure-only exclude each other"},
  };
  for (const auto& c : cases) {
    const outcome result = run(c.arguments);
    // No x.graphml is created here, so getting the usage message and status 2 requires the options
    // to be judged before the file is opened.
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.err, std::string("vorlix-graph: ") + c.message + "\nTry 'vorlix-graph --help'.\n");
  }
}

}  // namespace
