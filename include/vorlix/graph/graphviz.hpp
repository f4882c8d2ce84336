// Reading DOT text into a caller's graph. The whole text is parsed first; only
// then are nodes (in name order), edges (with process-wide numbers), the root
// graph's attributes and a completion call delivered. Every error the reader
// can throw is declared by this header's includes.
#ifndef VORLIX_GRAPH_GRAPHVIZ_HPP
#define VORLIX_GRAPH_GRAPHVIZ_HPP

#include <vorlix/config.hpp>
#include <vorlix/exception/wrapexcept.hpp>
#include <vorlix/graph/exceptions.hpp>
#include <vorlix/regex_error.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::detail::graph {

class VORLIX_API edge_id {
public:
  explicit edge_id(std::int32_t number) noexcept : number_(number) {}
  std::int32_t number() const noexcept { return number_; }
  friend bool operator==(const edge_id& a, const edge_id& b) noexcept {
    return a.number_ == b.number_;
  }
  friend bool operator!=(const edge_id& a, const edge_id& b) noexcept {
    return a.number_ != b.number_;
  }
  friend bool operator<(const edge_id& a, const edge_id& b) noexcept {
    return a.number_ < b.number_;
  }

private:
  std::int32_t number_;
};

// How a value was written in the text.
enum class value_kind { bare, quoted, html };

struct port_ref {
  std::vector<std::string> location;  // the parts after ':' (0 to 2)
  std::string angle;                  // the text after '@', empty when none
};

class VORLIX_API mutate_graph {
public:
  virtual ~mutate_graph();
  virtual bool graph_is_directed() const = 0;
  virtual void create_node(const std::string& name) = 0;
  virtual void create_edge(const edge_id& edge, const std::string& source,
                           const std::string& target) = 0;
  virtual void assign_node_property(const std::string& name, const std::string& node,
                                    const std::string& value) = 0;
  virtual void assign_edge_property(const std::string& name, const edge_id& edge,
                                    const std::string& value) = 0;
  virtual void assign_graph_property(const std::string& name, const std::string& value) = 0;
  virtual void graph_done() = 0;

  // Structure beyond the calls above; the defaults keep exactly those calls.
  // The reader calls the *_value forms in place of the *_property ones, with
  // how the value was written (the implicit "true" is bare; a joined string is
  // quoted); assign_edge_ports right after create_edge and before the edge's
  // values, for an edge with a port at either end (the other end's port_ref
  // empty); and, after the root graph's attributes and before graph_done, for
  // every subgraph but the root in byte order of names (anonymous ones named
  // "___subgraph_N", N counting them in order of appearance and skipping the
  // numbers whose name the text gives a subgraph; ones only referenced
  // included): create_subgraph, its graph attributes in name order, then
  // add_subgraph_member for every node its body
  // mentions in node or edge statements and every subgraph opened or named
  // there, each once, in order of first mention. Nodes and subgraphs of nested
  // bodies belong to the nested subgraph, not to the enclosing one.
  virtual void assign_node_value(const std::string& name, const std::string& node,
                                 const std::string& value, value_kind /*kind*/) {
    assign_node_property(name, node, value);
  }
  virtual void assign_edge_value(const std::string& name, const edge_id& edge,
                                 const std::string& value, value_kind /*kind*/) {
    assign_edge_property(name, edge, value);
  }
  virtual void assign_graph_value(const std::string& name, const std::string& value,
                                  value_kind /*kind*/) {
    assign_graph_property(name, value);
  }
  virtual void assign_edge_ports(const edge_id& /*edge*/, const port_ref& /*source*/,
                                 const port_ref& /*target*/) {}
  virtual void create_subgraph(const std::string& /*name*/) {}
  virtual void assign_subgraph_value(const std::string& /*subgraph*/, const std::string& /*name*/,
                                     const std::string& /*value*/, value_kind /*kind*/) {}
  virtual void add_subgraph_member(const std::string& /*subgraph*/, const std::string& /*member*/,
                                   bool /*member_is_subgraph*/) {}
};

// Reads one DOT document; returns true, failures are exceptions.
VORLIX_API bool read_graphviz_new(const std::string& text, mutate_graph* graph);

}  // namespace vorlix::detail::graph

#endif
