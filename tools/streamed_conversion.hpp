// convert --to dot and --to json of a GraphML file without building the
// graph: a driven graph that renders each vertex and edge as soon as its last
// value has come and spools the lines to temporary files (vertices, edges and
// hyperedges apart, since the reader may create a vertex among the edges);
// finish() then writes the header, which needs the directedness and for JSON
// whether any edge repeats another's ends, and the spooled parts after it.
// The output is byte for byte what write_graphviz or write_json gives for the
// graph read whole. Held in memory: the vertex names (edges name their ends),
// the graph's own properties, the parents of nested vertices, and for JSON
// eight bytes per edge for the repeated-ends test. A document that names a
// node again after another one (giving an earlier vertex more values) throws
// not_streamable, and the program converts it in memory instead.
#ifndef VORLIX_TOOLS_STREAMED_CONVERSION_HPP
#define VORLIX_TOOLS_STREAMED_CONVERSION_HPP

#include "driven_graph.hpp"
#include "input_format.hpp"
#include "temporary_file.hpp"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlix::cli {

class streamed_conversion final : public driven_graph {
public:
  // format: dot or json.
  streamed_conversion(output_format format, unsigned data_extensions);
  // DOT: the graph's name in the header (the GraphML graph element's id).
  void set_graph_name(std::string name) override { graph_name = std::move(name); }

  // Writes the whole converted graph once the read succeeded.
  void finish(std::ostream& out);

  any create_vertex() override { return create_named_vertex(std::string()); }
  any create_named_vertex(const std::string& node_id) override;
  std::pair<any, bool> create_edge(any source, any target) override;
  void assign_graph_property(const std::string& name, const std::string& value,
                             const std::string& value_type) override;
  void assign_vertex_property(const std::string& name, any vertex, const std::string& value,
                              const std::string& value_type) override;
  void assign_edge_property(const std::string& name, any edge, const std::string& value,
                            const std::string& value_type) override;
  void assign_edge_id(any edge, const std::string& edge_id) override;
  void assign_edge_ports(any edge, const std::string& source_port,
                         const std::string& target_port) override;
  void assign_vertex_parent(any vertex, any parent) override;
  void create_hyperedge(const std::vector<std::pair<any, std::string>>& ends) override;

private:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);

  struct property {
    std::string name;
    std::string type;
    std::string value;
  };
  // The values of one element in the order of their first assignment; a
  // second value of the same name and type replaces the first.
  struct property_set {
    std::vector<property> entries;
    std::size_t used = 0;
    void set(const std::string& name, const std::string& type, const std::string& value);
    void clear() noexcept { used = 0; }
  };

  void drop_all() override;
  std::string_view name_of(std::size_t vertex) const;
  void end_vertex();
  void end_edge();
  void check_pending_vertex(const any& vertex) const;
  void check_pending_edge(const any& edge) const;
  std::string dot_attributes(const property_set& properties) const;
  std::string json_members(const property_set& properties, std::set<std::string> taken,
                           const char* separator) const;
  bool has_repeated_ends();
  void write_groups(std::ostream& out);

  output_format format;
  std::string graph_name;
  std::string names;                   // every vertex name, one after another
  std::vector<std::uint64_t> name_end;  // where each vertex's name ends in names
  property_set graph_properties;

  std::size_t vertex = none;  // the vertex whose values are still coming
  std::size_t vertex_parent = none;
  property_set vertex_properties;

  std::size_t edge = none;  // the edge whose values are still coming
  std::size_t edge_source = 0;
  std::size_t edge_target = 0;
  std::string edge_id;
  std::string source_port;
  std::string target_port;
  bool edge_has_ports = false;
  property_set edge_properties;
  std::size_t edges = 0;
  std::size_t hyperedges = 0;

  std::vector<std::pair<std::size_t, std::size_t>> parents;  // (child, parent), children ascending
  std::vector<std::uint64_t> ends;                           // JSON: each edge's ends packed
  temporary_file vertex_lines;
  temporary_file edge_lines;
  temporary_file hyperedge_lines;
  std::string line;
};

}  // namespace vorlix::cli

#endif
