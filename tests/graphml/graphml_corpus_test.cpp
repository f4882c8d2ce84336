// Every real-world GraphML file of the corpus, read end to end into a recording
// graph. The expected counts were made independently: expat built each file's
// element tree (without namespace processing) and the reader's selection rules
// were applied to it (top-level graphs and graphs nested directly in graphs;
// distinct node ids plus undeclared edge ends; every edge element). Files that
// expat rejects were inspected by hand; rejected rows give the error's what().
#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <set>
#include <string>

namespace {

// One row of the table and one test case. A null error means the file must be read and give
// exactly these counts; a rejected row carries 0 and 0, which are not compared once the read
// throws.
struct corpus_file {
  const char* name;
  bool directed;           // what the recording graph answers
  int vertices, edges;     // when read
  const char* error;       // what() when rejected, else null
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const corpus_file& file, std::ostream* out) { *out << file.name; }

// Records the calls that build structure; every edge must join handles that
// create_vertex handed out.
class recording_graph : public vorlix::mutate_graph {
public:
  // The answer is fixed per row, since a file whose edges disagree with it is rejected instead of
  // converted.
  explicit recording_graph(bool directed) : directed(directed) {}
  bool graph_is_directed() const override { return directed; }
  // Counting before returning makes the handles 1, 2, 3 and so on, so the counter is both the
  // number of vertices and the highest valid handle. The range check in create_edge depends on
  // that.
  vorlix::any create_vertex() override { return vorlix::any(++vertices); }
  std::pair<vorlix::any, bool> create_edge(vorlix::any source, vorlix::any target) override {
    // The pointer form of any_cast gives null for a handle of another type, so a wrong handle is
    // reported as a failed expectation instead of an exception that the test would take for a
    // rejected file.
    for (const vorlix::any* end : {&source, &target}) {
      const int* vertex = vorlix::any_cast<int>(end);
      EXPECT_TRUE(vertex != nullptr && *vertex >= 1 && *vertex <= vertices);
    }
    // Accepts each edge, also a second one between the same ends, so the total equals the number
    // of edge elements the reader delivered. Returning false would make the reader throw
    // bad_parallel_edge.
    return {vorlix::any(++edges), true};
  }
  // Property values are not compared in this test; the two methods below check just that the
  // handle they get has the type that was handed out.
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, vorlix::any vertex, const std::string&,
                              const std::string&) override {
    EXPECT_NE(vorlix::any_cast<int>(&vertex), nullptr);
  }
  void assign_edge_property(const std::string&, vorlix::any edge, const std::string&,
                            const std::string&) override {
    EXPECT_NE(vorlix::any_cast<int>(&edge), nullptr);
  }
  bool directed;
  int vertices = 0;
  int edges = 0;
};

// The row {"gephi_football.graphml", false, 115, 613, nullptr} means that a graph answering
// "undirected" must receive 115 vertices and 613 edges without an exception. Error texts are
// compared in full, so a different number in parentheses or a lost trailing space fails as well.
// Graphs inside nodes and hyperedges add nothing to the counts, because the recording graph above
// asks for no extension. A new corpus file needs a row here, or the listing test at the end fails.
const corpus_file corpus[] = {
    {"apoc_invalid_control_chars.graphml", true, 0, 0, "<unspecified file>(12): unexpected end of data"},
    {"gephi_cdata_keys_inside_graph.graphml", true, 2, 1, nullptr},
    {"gephi_football.graphml", false, 115, 613, nullptr},
    {"gephi_withdesc.graphml", true, 2, 1, nullptr},
    {"graphinout_airports_coords.graphml", false, 3373, 13547, nullptr},
    {"graphinout_auto_oscillator.graphml", true, 2, 2, nullptr},
    {"graphinout_data_apos_two_graphs.graphml", true, 1, 0, nullptr},
    {"graphinout_dot_converted.graphml", true, 6, 4, nullptr},
    {"graphinout_empty_graphml_selfclosing.graphml", true, 0, 0, nullptr},
    {"graphinout_escaped_entity_text.graphml", false, 3, 1, nullptr},
    {"graphinout_four_neuron_cpg.graphml", true, 4, 8, nullptr},
    {"graphinout_got_no_namespace.graphml", true, 0, 0, "read_graphviz: Tried to read an undirected graph into a directed graph."},
    {"graphinout_greek2_invalid.graphml", false, 14, 13, nullptr},
    {"graphinout_greek2_latin1_decl.graphml", false, 14, 13, nullptr},
    {"graphinout_guava17_yed_roundtrip_nested.graphml", true, 919, 1758, nullptr},
    {"graphinout_igraph_miserables_dup_key_id.graphml", false, 77, 254, nullptr},
    {"graphinout_les_miserables.graphml", false, 77, 254, nullptr},
    {"graphinout_nested_graph_no_namespace.graphml", true, 4, 3, nullptr},
    {"graphinout_nested_graph_oldns.graphml", true, 4, 3, nullptr},
    {"graphinout_nested_graph_yed_oldns.graphml", true, 4, 3, nullptr},
    {"graphinout_planar_no_namespace.graphml", true, 66, 101, nullptr},
    {"graphinout_schema_invalid_nested.graphml", true, 4, 3, nullptr},
    {"graphinout_synth_bad_edgedefault.graphml", false, 3, 3, nullptr},
    {"graphinout_synth_directed_attr_mix.graphml", true, 0, 0, "read_graphviz: Tried to read an undirected graph into a directed graph."},
    {"graphinout_synth_graph_nested_minimal.graphml", true, 1, 0, nullptr},
    {"graphinout_synth_header_minimal.graphml", true, 1, 0, nullptr},
    {"graphinout_synth_ids_ports_hyperedges.graphml", true, 6, 2, nullptr},
    {"graphinout_synth_key_data_defaults.graphml", true, 6, 2, nullptr},
    {"graphinout_synth_nested_ports.graphml", true, 2, 1, nullptr},
    {"graphinout_synth_not_graphml_root.xml", true, 0, 0, "No such node (graphml)"},
    {"graphinout_synth_prefixed_root_empty.graphml", true, 0, 0, "No such node (graphml)"},
    {"graphinout_synth_structure_mixed.graphml", true, 0, 0, "read_graphviz: Tried to read an undirected graph into a directed graph."},
    {"graphinout_synth_xml_decl_no_encoding.graphml", true, 1, 0, nullptr},
    {"graphinout_undefined_entity.xml", false, 3, 1, nullptr},
    {"graphinout_yed318_unnamed02.graphml", true, 261, 332, nullptr},
    {"graphinout_yed_base64_resources_no_graph.graphml", true, 0, 0, nullptr},
    {"graphinout_yed_bausteinsicht_ebene2.graphml", true, 79, 60, nullptr},
    {"graphinout_yed_flexsim_tablenode.graphml", true, 6, 4, nullptr},
    {"graphinout_yed_gml.graphml", true, 10, 7, nullptr},
    {"graphinout_yed_goobi_topologie.graphml", true, 12, 13, nullptr},
    {"graphinout_yed_graph1_test.graphml", true, 3, 2, nullptr},
    {"graphinout_yed_graph4.graphml", true, 23, 63, nullptr},
    {"graphinout_yed_kubernetes_architecture.graphml", true, 29, 32, nullptr},
    {"graphinout_yed_kubernetes_clean_architecture.graphml", true, 46, 56, nullptr},
    {"graphinout_yed_nested_sample.graphml", true, 51, 50, nullptr},
    {"graphinout_yed_projektstrukturplan.graphml", true, 29, 28, nullptr},
    {"graphinout_yed_svg_cdata.graphml", true, 2, 1, nullptr},
    {"graphinout_yfiles_html3_many_namespaces.graphml", true, 2, 1, nullptr},
    {"graphinout_yfiles_java28_classements.graphml", true, 17, 8, nullptr},
    {"graphology_attributes.graphml", false, 6, 7, nullptr},
    {"graphology_miserables.graphml", false, 77, 254, nullptr},
    {"graphology_miserables_broken.graphml", false, 77, 254, nullptr},
    {"graphology_missing_nodes_crlf.graphml", true, 51, 37, nullptr},
    {"graphology_mixed_multigraph.graphml", false, 0, 0, "read_graphviz: Tried to read a directed graph into an undirected graph."},
    {"graphology_multigraph.graphml", false, 6, 9, nullptr},
    {"graphstream_example_no_namespace.graphml", true, 3, 3, nullptr},
    {"graphtool_as_22july06_internet.xml", false, 22963, 48436, nullptr},
    {"graphtool_astro_ph_coauthorship.xml", false, 16706, 121251, nullptr},
    {"graphtool_karate.xml", false, 34, 78, nullptr},
    {"graphtool_mincut_example.xml", false, 8, 12, nullptr},
    {"graphtool_polblogs_directed.xml", true, 1490, 19090, nullptr},
    {"igraph_bool_attr.graphml", false, 10, 9, nullptr},
    {"igraph_default_attrs.xml", true, 3, 2, nullptr},
    {"igraph_dup_key_ids.graphml", false, 0, 0, "No such node (<xmlattr>/edgedefault)"},
    {"igraph_empty_key_for.graphml", true, 0, 0, "parse error: Attribute for is not valid: "},
    {"igraph_fuzz_bad_token.graphml", false, 0, 0, "<unspecified file>(18): expected element name"},
    {"igraph_fuzz_binary.graphml", true, 0, 0, "<unspecified file>(1): expected element name"},
    {"igraph_fuzz_garbled.graphml", false, 0, 0, "No such node (<xmlattr>/edgedefault)"},
    {"igraph_fuzz_truncated.graphml", true, 0, 0, "<unspecified file>(31): expected >"},
    {"igraph_fuzz_unclosed.graphml", true, 0, 0, "<unspecified file>(2): expected >"},
    {"igraph_invalid_empty.graphml", true, 0, 0, "No such node (graphml)"},
    {"igraph_kegg_hsa05010.xml", true, 26, 10, nullptr},
    {"igraph_lenient_no_namespace.xml", false, 3, 2, nullptr},
    {"igraph_prefixed_namespace.xml", true, 0, 0, "No such node (graphml)"},
    {"igraph_test_defaults.graphml", false, 6, 7, nullptr},
    {"igraph_whitespace.xml", false, 5, 4, nullptr},
    {"igraph_yed_ports.xml", true, 3, 2, nullptr},
    {"igraph_yfiles_fuzz_seed.graphml", true, 4, 4, nullptr},
    {"jung_hyperedges.graphml", false, 7, 1, nullptr},
    {"jung_primer_attributes.graphml", false, 6, 7, nullptr},
    {"jung_two_graphs_same_id_hyperedges.graphml", false, 7, 8, nullptr},
    {"networkx_test_attributes_with_defaults.graphml", true, 6, 7, nullptr},
    {"networkx_test_bool_values.graphml", true, 7, 0, nullptr},
    {"networkx_test_directed_edge_in_undirected.graphml", false, 0, 0, "No such node (<xmlattr>/edgedefault)"},
    {"networkx_test_hyperedge.graphml", true, 3, 0, nullptr},
    {"networkx_test_long_attribute_type.graphml", true, 1, 0, nullptr},
    {"networkx_test_multigraph_edge_ids.graphml", true, 2, 2, nullptr},
    {"networkx_test_simple_directed.graphml", true, 11, 11, nullptr},
    {"networkx_test_undeclared_data_key.graphml", true, 3, 1, nullptr},
    {"networkx_test_yed_groups_nested.graphml", true, 7, 4, nullptr},
    {"networkx_test_yfiles_extension.graphml", true, 3, 1, nullptr},
    {"osmnx_balikpapan_kota_drive.graphml", true, 1207, 2683, nullptr},
    {"osmnx_short.graphml", true, 1, 0, nullptr},
    {"tinkerpop_classic_tp2.xml", true, 6, 6, nullptr},
    {"tinkerpop_graph_types.xml", true, 1, 0, nullptr},
    {"tinkerpop_graph_types_bad_values.xml", true, 1, 0, nullptr},
    {"tinkerpop_grateful_dead.xml", true, 808, 8049, nullptr},
    {"tinkerpop_modern.xml", true, 6, 6, nullptr},
    {"tinkerpop_no_edge_ids.xml", true, 2, 1, nullptr},
    {"zoo_abilene.graphml", false, 11, 14, nullptr},
    {"zoo_interoute.graphml", false, 110, 158, nullptr},
    {"zoo_kdl.graphml", false, 754, 899, nullptr},
    {"zoo_ntt.graphml", false, 47, 216, nullptr},
};

std::string corpus_path(const std::string& name) {
  return std::string(VORLIX_CORPUS_DIR) + "/graphml/" + name;
}

// The manifest stands for the whole corpus: if it cannot be opened, both tests are skipped instead
// of failing on a machine without the files.
bool corpus_present() {
  return std::ifstream(corpus_path("MANIFEST.tsv")).good();
}

// Carries nothing but the parameter type; each test builds its own graph and stream.
class GraphmlCorpus : public ::testing::TestWithParam<corpus_file> {};

// Reads one file and checks whichever outcome its row names. Both branches look at file.error, so
// a file that is read although it should be rejected fails, and so does the reverse.
TEST_P(GraphmlCorpus, ReadsAsCounted) {
  if (!corpus_present()) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  const corpus_file& file = GetParam();
  // Binary mode hands the reader the bytes as stored, including carriage returns and the damaged
  // content of some rows.
  std::ifstream in(corpus_path(file.name), std::ios::binary);
  // With the manifest present, a listed file that cannot be opened is a failure, not a reason to
  // skip. Stopping here also keeps an unreadable stream from passing as a rejected document.
  ASSERT_TRUE(in.good());
  recording_graph graph(file.directed);
  try {
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    // Not fatal, so the counts are still reported and show how much was read.
    EXPECT_EQ(file.error, nullptr) << "read although it should be rejected";
    EXPECT_EQ(graph.vertices, file.vertices);
    EXPECT_EQ(graph.edges, file.edges);
  } catch (const std::exception& error) {
    // Has to be fatal: the next line compares a std::string with file.error, which is undefined
    // for a null pointer.
    ASSERT_NE(file.error, nullptr) << "rejected: " << error.what();
    EXPECT_EQ(std::string(error.what()), file.error);
  }
}

// Test names may hold just letters, digits and underscores, so other characters are replaced:
// "zoo_ntt.graphml" becomes "zoo_ntt_graphml". The results must stay distinct, so two file names
// may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Files, GraphmlCorpus, ::testing::ValuesIn(corpus),
                         [](const ::testing::TestParamInfo<corpus_file>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The table names every file of the corpus, and every file up to 1 MB also
// goes through the XML reader alone in the other parse modes.
TEST(GraphmlCorpusFiles, EveryFileIsListedAndReadsAsXml) {
  if (!corpus_present()) GTEST_SKIP() << "corpus not found at " << VORLIX_CORPUS_DIR;
  // Sets make the comparison independent of the order of the table and of the order in which
  // readdir returns entries.
  std::set<std::string> listed;
  for (const corpus_file& file : corpus) listed.insert(file.name);
  DIR* directory = opendir((std::string(VORLIX_CORPUS_DIR) + "/graphml").c_str());
  // Fatal because readdir and closedir must not be given a null pointer.
  ASSERT_NE(directory, nullptr);
  std::set<std::string> present;
  while (const dirent* entry = readdir(directory)) {
    // Copied at once, since the next readdir call may overwrite the entry.
    const std::string name = entry->d_name;
    // Leaves out the two directory links and the manifest, which have no row in the table.
    if (name != "." && name != ".." && name != "MANIFEST.tsv") present.insert(name);
  }
  closedir(directory);
  // Works in both directions: a file without a row and a row without a file each make the sets
  // differ.
  EXPECT_EQ(present, listed);
  for (const std::string& name : present) {
    // Opening at the end makes tellg return the file size without reading the content.
    std::ifstream in(corpus_path(name), std::ios::binary | std::ios::ate);
    // Larger files are left out here because each one would be parsed four times; the
    // parameterized test still reads them once.
    if (in.tellg() > 1000000) continue;
    // No flag, then three single flags one at a time; combinations are not tried.
    for (int flags : {0, 1, 2, 4}) {
      // The parse before has run to the end of the stream or stopped at an error. The state must
      // be cleared first, since seekg does nothing while the fail bit is set.
      in.clear();
      in.seekg(0);
      // A new tree for each pass, so nodes left by an earlier or failed parse do not mix with this
      // one.
      vorlix::property_tree::tree_node root;
      try {
        // No result is compared. Reading the file or throwing xml_parser_error are both accepted,
        // while an exception of any other type escapes the handler and fails the test.
        vorlix::property_tree::xml_parser::read_xml_stream(in, root, flags);
      } catch (const vorlix::property_tree::xml_parser::xml_parser_error&) {
      }
    }
  }
}

}  // namespace
