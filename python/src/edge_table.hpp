// The edges of a GraphML file as arrays, filled by a mutate_graph straight
// from the reader, no Graph built: the vertex names in vertex-number order,
// each edge's source and target vertex numbers, the edge ids when asked for,
// and one typed column per edge property name. A column's type comes from the
// attr.type of the first value of that name: int and long give int64, float
// and double float64, boolean bool, anything else text; a value that does not
// read as its column's type is left missing and counted (the first one is
// kept for the warning). The numbering and every value are those of
// vorlix_graph.read: the reader is asked for nested graphs and hyperedges, as
// the Graph asks, so the same vertices are created in the same order.
#ifndef VORLIX_PYTHON_EDGE_TABLE_HPP
#define VORLIX_PYTHON_EDGE_TABLE_HPP

#include <vorlix/graph/graphml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlix::python {

// Texts one after another, each found by its end.
struct text_list {
  std::string bytes;
  std::vector<std::uint64_t> ends;

  std::size_t size() const noexcept { return ends.size(); }
  std::string_view at(std::size_t index) const {
    const std::uint64_t begin = index == 0 ? 0 : ends[index - 1];
    return std::string_view(bytes).substr(begin, ends[index] - begin);
  }
  void push(std::string_view text) {
    bytes.append(text);
    ends.push_back(bytes.size());
  }
  void clear() noexcept {
    bytes.clear();
    ends.clear();
  }
};

enum class column_kind { integer, real, boolean, text };

column_kind kind_of_type(std::string_view type);

// One edge property name's values, one slot per edge up to the last edge
// that has one; present[e] says whether edge e has a value.
struct edge_column {
  std::string name;
  std::string type;  // the attr.type the kind came from
  column_kind kind = column_kind::text;
  std::vector<std::int64_t> integers;
  std::vector<double> reals;
  std::vector<std::uint8_t> booleans;
  // Text values: where each edge's text starts and ends in text_bytes.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  std::string text_bytes;
  std::vector<std::uint8_t> present;
  std::size_t unreadable = 0;  // values that did not read as the kind
  std::string first_unreadable;

  void set(std::size_t edge, const std::string& value);
  // Grows (or trims) to this many edges, the new ones without values.
  void resize(std::size_t edges);
};

class edge_table_builder : public mutate_graph {
public:
  explicit edge_table_builder(bool keep_ids) : keep_ids(keep_ids) {}

  // Names whose columns are text whatever their attr.type.
  std::vector<std::string> text_columns;

  bool graph_is_directed() const override { return directed; }
  unsigned graphml_extensions() const override { return read_nested_graphs | read_hyperedges; }
  any create_vertex() override { return create_named_vertex(std::string()); }
  any create_named_vertex(const std::string& node_id) override;
  std::pair<any, bool> create_edge(any source, any target) override;
  void assign_graph_property(const std::string&, const std::string&, const std::string&) override {}
  void assign_vertex_property(const std::string&, any, const std::string&, const std::string&) override {}
  void assign_edge_property(const std::string& name, any edge, const std::string& value,
                            const std::string& value_type) override;
  void assign_edge_id(any edge, const std::string& edge_id) override;

  // The directedness retry: everything delivered so far is dropped, except
  // that rows already taken out stay taken (the second read delivers the same
  // edges, so those are skipped).
  void restart(bool now_directed);
  // Every column as long as the edges.
  void finish();
  // Moves the rows so far out (columns keep their names and types) and
  // leaves the builder to fill the next ones.
  void take_rows(edge_table_builder& into);

  bool directed = true;
  text_list names;
  std::vector<std::int64_t> sources;
  std::vector<std::int64_t> targets;
  text_list ids;  // when kept: one per edge, empty where the edge has none
  std::vector<edge_column> columns;

protected:
  // Called before each new row (the batch reader cuts batches here: the rows
  // before have all their values by then).
  virtual void before_edge() {}

  std::size_t first_edge = 0;  // the number of the edge in sources[0]
  std::size_t edges_seen = 0;  // edges created in this read

private:
  edge_column& column_named(const std::string& name, const std::string& type);

  bool keep_ids;
  std::unordered_map<std::string, std::size_t> column_at;
  std::size_t last_column = 0;
};

}  // namespace vorlix::python

#endif
