// The graph info and check read GraphML files into: it counts vertices,
// edges, vertices in nested graphs and hyperedges, records each domain's
// property columns (name and type, in the order of their first value, as
// simple_graph's keys are), and keeps the ends of every edge only when info
// --stats needs them. No name, value or property is kept.
#ifndef VORLIX_TOOLS_COUNTING_GRAPH_HPP
#define VORLIX_TOOLS_COUNTING_GRAPH_HPP

#include "driven_graph.hpp"
#include "graph_summary.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace vorlix::cli {

class counting_graph final : public driven_graph {
public:
  counting_graph(bool keep_ends, unsigned data_extensions)
      : driven_graph(data_extensions), keep_ends(keep_ends) {}

  // The summary so far; its directedness is the graph's.
  const graph_summary& summary();

  any create_vertex() override;
  any create_named_vertex(const std::string& node_id) override;
  std::pair<any, bool> create_edge(any source, any target) override;
  void assign_graph_property(const std::string& name, const std::string& value,
                             const std::string& value_type) override;
  void assign_vertex_property(const std::string& name, any vertex, const std::string& value,
                              const std::string& value_type) override;
  void assign_edge_property(const std::string& name, any edge, const std::string& value,
                            const std::string& value_type) override;
  void assign_vertex_parent(any vertex, any parent) override;
  void create_hyperedge(const std::vector<std::pair<any, std::string>>& ends) override;

private:
  // The columns of one domain; a name and type seen before costs one compare
  // in the common case of values arriving in the same column order.
  class column_list {
  public:
    void note(std::vector<property_key>& keys, const std::string& name, const std::string& type);
    void clear() noexcept;

  private:
    std::size_t next_guess = 0;
    std::unordered_map<std::string, std::size_t> known;  // name, a NUL, type: its column
  };

  void drop_all() override;
  void note(property_domain domain, const std::string& name, const std::string& type);

  bool keep_ends;
  graph_summary counted;
  column_list columns[domain_count];
  std::vector<bool> has_parent;
};

}  // namespace vorlix::cli

#endif
