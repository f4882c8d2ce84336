"""Graph.to_pandas: the vertices and the edges as two pandas DataFrames."""
from . import _core


def to_pandas(graph):
    """Returns (nodes, edges) DataFrames.

    nodes: one row per vertex (indexed by vertex number) with the column "name",
    then one column per vertex property. edges: one row per edge with "source"
    and "target" (vertex names), "id", then one column per edge property.
    Values are the texts as read; None where an element has no value.
    """
    import pandas

    nodes = {"name": graph.vertex_names()}
    nodes.update(_without(_core._property_columns(graph, "vertex"), nodes))
    names = nodes["name"]
    edges = {"source": [names[source] for source, _ in graph.edges()],
             "target": [names[target] for _, target in graph.edges()],
             "id": graph.edge_ids()}
    edges.update(_without(_core._property_columns(graph, "edge"), edges))
    return (pandas.DataFrame(nodes, columns=list(nodes)),
            pandas.DataFrame(edges, columns=list(edges)))


def _without(columns, taken):
    """Property columns whose names clash with the fixed ones get a "property:" prefix."""
    return {("property:" + name if name in taken else name): values for name, values in columns.items()}
