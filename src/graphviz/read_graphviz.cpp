// read_graphviz_new: parses the whole text first, then replays the document
// into the caller's graph: nodes in name order, edges in recorded order with
// numbers from one process-wide counter, the root graph's attributes, then the
// subgraph structure for callers that take it, and graph_done.
#include "graphviz/dot_document.hpp"
#include "graphviz/dot_header_receiver.hpp"
#include "graphviz/dot_parser.hpp"
#include "graphviz/read_graphviz_part.hpp"

#include "progress/read_progress.hpp"

#include <vorlix/graph/graphviz.hpp>

#include <array>
#include <atomic>
#include <cstdint>

namespace vorlix::detail::graph {

namespace {

// Unique within the process: concurrent reads interleave, never repeat.
std::atomic<std::int32_t> next_edge_number{0};

// The document keeps values packed; each reaches the caller through a reused
// string, one per name (by the name's address, a few dozen at most), so that
// a default delivered to element after element is copied out once, and
// delivering costs no allocation per value.
class delivered_text {
public:
  const std::string& operator()(const std::string& name, const read_graphviz_detail::attribute_value& value) {
    const auto name_bits = reinterpret_cast<std::uintptr_t>(&name);
    constexpr unsigned alignment_bits = 3;  // names are 8-byte aligned strings
    kept_text& kept = kept_[(name_bits >> alignment_bits) & (kept_names - 1)];
    if (kept.name != &name || !(kept.value == value)) {
      const std::string_view text = value.text();
      kept.text.assign(text.data(), text.size());
      kept.name = &name;
      kept.value = value;
    }
    return kept.text;
  }

private:
  struct kept_text {
    const std::string* name = nullptr;
    read_graphviz_detail::attribute_value value;
    std::string text;
  };
  static constexpr std::size_t kept_names = 64;  // a power of two
  std::array<kept_text, kept_names> kept_;
};

port_ref port_of(const std::unique_ptr<const read_graphviz_detail::end_ports>& ports) {
  return ports ? port_ref{ports->location, ports->angle} : port_ref{};
}

// Per subgraph in name order: the subgraph, its graph attributes, its members.
void replay_subgraphs(const read_graphviz_detail::dot_document& document, mutate_graph& graph,
                      delivered_text& text_of) {
  for (const auto& [name, members] : document.subgraphs) {
    graph.create_subgraph(name);
    auto attributes = document.graph_attributes.find(name);
    if (attributes != document.graph_attributes.end()) {
      for (const auto& [key, value] : attributes->second)
        graph.assign_subgraph_value(name, *key, text_of(*key, value), value.written_as());
    }
    for (const read_graphviz_detail::subgraph_member& member : members)
      graph.add_subgraph_member(name, *member.name, member.names_subgraph);
  }
}

}  // namespace

mutate_graph::~mutate_graph() = default;

bool read_graphviz_new(const std::string& text, mutate_graph* graph) {
  read_graphviz_part(text, read_graphviz_detail::whole_text(text), graph);
  return true;
}

void read_graphviz_part(const std::string& text, const read_graphviz_detail::text_part& part,
                        mutate_graph* graph) {
  read_graphviz_detail::dot_document document;
  const bool directed = graph->graph_is_directed();
  read_graphviz_detail::parse_dot(text, part, document, directed);

  if (auto* receiver = dynamic_cast<read_graphviz_detail::dot_header_receiver*>(graph))
    receiver->receive_dot_header(document.is_strict, document.graph_name, document.graph_name_kind);

  // Defaults are expanded here, one node or edge at a time.
  read_graphviz_detail::defaults_expander expander;
  delivered_text text_of;
  progress_detail::phase_progress building(graph_read_phase::building,
                                             progress_detail::records_per_report);
  if (building.wanted()) building.set_total(document.node_table.size() + document.edge_list.size());
  for (const read_graphviz_detail::node_entry* entry : nodes_in_name_order(document)) {
    building.step();
    // A named member, not a structured binding: a lambda may not capture one in C++17.
    const std::string& name = entry->first;
    graph->create_node(name);
    read_graphviz_detail::for_each_node_attribute(
        entry->second, expander, [&](const std::string& key, const auto& value) {
          graph->assign_node_value(key, name, text_of(key, value), value.written_as());
        });
  }
  for (std::size_t index = 0; index < document.edge_list.size(); ++index) {
    building.step();
    const read_graphviz_detail::edge_record& record = document.edge_list[index];
    const edge_id edge(next_edge_number.fetch_add(1, std::memory_order_relaxed));
    graph->create_edge(edge, *record.source, *record.target);
    if (!document.ports_of_edges.empty()) {
      auto ports = document.ports_of_edges.find(index);
      if (ports != document.ports_of_edges.end())
        graph->assign_edge_ports(edge, port_of(ports->second.source), port_of(ports->second.target));
    }
    read_graphviz_detail::for_each_edge_attribute(
        document, index, expander, [&](const std::string& key, const auto& value) {
          graph->assign_edge_value(key, edge, text_of(key, value), value.written_as());
        });
  }
  for (const auto& [key, value] : document.graph_attributes.at(read_graphviz_detail::root_scope_name))
    graph->assign_graph_value(*key, text_of(*key, value), value.written_as());
  replay_subgraphs(document, *graph, text_of);
  building.finish();
  graph->graph_done();
}

}  // namespace vorlix::detail::graph
