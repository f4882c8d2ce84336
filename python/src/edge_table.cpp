/*
 * Collects edges as the reader delivers them into parallel arrays, where row r of sources,
 * targets, ids and each column belongs to the same edge. Handles given to the reader are plain
 * numbers, and an edge's number minus first_edge is its row. Rows can be moved out in batches
 * through take_rows, which advances first_edge so that numbering carries on. Columns may lag
 * behind the rows until finish pads them.
 */
#include "edge_table.hpp"

#include <vorlix/graph/simple_graph.hpp>

#include <algorithm>
#include <stdexcept>

namespace vorlix::python {

namespace {
// The handle must hold exactly a std::size_t, as the ones made by create_named_vertex and
// create_edge do.
std::size_t index_of(const any& handle) { return *any_cast<std::size_t>(&handle); }
}  // namespace

column_kind kind_of_type(std::string_view type) {
  if (type == "int" || type == "long") return column_kind::integer;
  if (type == "float" || type == "double") return column_kind::real;
  if (type == "boolean") return column_kind::boolean;
  return column_kind::text;
}

// Only the vector of the column's own kind changes length, together with present; the other value
// vectors stay empty.
void edge_column::resize(std::size_t edges) {
  present.resize(edges, 0);
  switch (kind) {
    case column_kind::integer: integers.resize(edges, 0); break;
    case column_kind::real: reals.resize(edges, 0.0); break;
    case column_kind::boolean: booleans.resize(edges, 0); break;
    case column_kind::text: spans.resize(edges, {0, 0}); break;
  }
}

// The typed readings of simple_graph's property_ref, so that a value reads
// here exactly as Property.as_int() and the others read it.
void edge_column::set(std::size_t edge, const std::string& value) {
  // Grows on demand: edge 4 in a column of two slots makes five, with slots 2 to 4 marked as
  // missing.
  if (present.size() <= edge) resize(edge + 1);
  if (kind == column_kind::text) {
    spans[edge] = {text_bytes.size(), text_bytes.size() + value.size()};
    text_bytes.append(value);
    present[edge] = 1;
    return;
  }
  const property_key key{name, type};
  const property_ref property{0, &key, value, value_kind::quoted};
  try {
    switch (kind) {
      case column_kind::integer: integers[edge] = property.as_int(); break;
      case column_kind::real: reals[edge] = property.as_double(); break;
      case column_kind::boolean: booleans[edge] = property.as_bool() ? 1 : 0; break;
      case column_kind::text: break;
    }
    present[edge] = 1;
  } catch (const std::invalid_argument&) {
    // The post-increment makes only the first failure store its text, while later ones are just
    // counted.
    if (unreadable++ == 0) first_unreadable = value;
    present[edge] = 0;
  }
}

any edge_table_builder::create_named_vertex(const std::string& node_id) {
  names.push(node_id);
  return any(names.size() - 1);
}

// An edge's handle is its number in the read; rows before first_edge were
// taken out already and get nothing more.
std::pair<any, bool> edge_table_builder::create_edge(any source, any target) {
  const std::size_t edge = edges_seen++;
  // With first_edge at 100, edge 99 only gets its handle back, and edge 100 becomes row 0.
  if (edge < first_edge) return {any(edge), true};
  // Must run before the pushes, so that an override that takes the rows out does not catch this
  // edge half built.
  before_edge();
  sources.push_back(static_cast<std::int64_t>(index_of(source)));
  targets.push_back(static_cast<std::int64_t>(index_of(target)));
  if (keep_ids) ids.push("");
  return {any(edge), true};
}

void edge_table_builder::assign_edge_property(const std::string& name, any edge,
                                              const std::string& value,
                                              const std::string& value_type) {
  const std::size_t number = index_of(edge);
  if (number < first_edge) return;
  column_named(name, value_type).set(number - first_edge, value);
}

// The reader gives an edge its id right after creating it: the last row's.
void edge_table_builder::assign_edge_id(any edge, const std::string& edge_id) {
  if (!keep_ids || index_of(edge) < first_edge) return;
  ids.bytes.append(edge_id);
  ids.ends.back() = ids.bytes.size();
}

edge_column& edge_table_builder::column_named(const std::string& name, const std::string& type) {
  if (last_column < columns.size() && columns[last_column].name == name) return columns[last_column];
  // emplace leaves an existing entry alone, so a later value with another type still goes to the
  // column the first one set up.
  const auto [found, added] = column_at.emplace(name, columns.size());
  if (added) {
    edge_column column;
    column.name = name;
    column.type = type;
    const bool as_text = std::find(text_columns.begin(), text_columns.end(), name) != text_columns.end();
    column.kind = as_text ? column_kind::text : kind_of_type(type);
    columns.push_back(std::move(column));
  }
  last_column = found->second;
  return columns[last_column];
}

// first_edge is deliberately not reset: it is what makes the second read skip rows already taken.
void edge_table_builder::restart(bool now_directed) {
  directed = now_directed;
  names.clear();
  sources.clear();
  targets.clear();
  ids.clear();
  columns.clear();
  column_at.clear();
  last_column = 0;
  edges_seen = 0;
}

// set grows a column only as far as the last edge with a value, so shorter columns are padded
// here.
void edge_table_builder::finish() {
  for (edge_column& column : columns) column.resize(sources.size());
}

void edge_table_builder::take_rows(edge_table_builder& into) {
  finish();
  into.directed = directed;
  into.sources = std::move(sources);
  into.targets = std::move(targets);
  into.ids = std::move(ids);
  into.columns.clear();
  // Each moved column is replaced in place by an empty one, so the positions in column_at and
  // last_column stay valid.
  for (edge_column& column : columns) {
    edge_column emptied;
    emptied.name = column.name;
    emptied.type = column.type;
    emptied.kind = column.kind;
    into.columns.push_back(std::move(column));
    column = std::move(emptied);
  }
  // Counts through into, because sources has been moved from: 100 plus 50 rows taken gives 150.
  first_edge += into.sources.size();
  sources.clear();
  targets.clear();
  ids.clear();
}

}  // namespace vorlix::python
