"""igraph from GraphML through vorlix_graph's reader, and back.

    from vorlix_graph import igraph as vig
    g = vig.read_graphml("network.graphml")       # what igraph.Graph.Read_GraphML gives

read_graphml gives the igraph graph igraph's own reader gives: the vertex
attribute "id" (the node ids), the edge attribute "id" where edges have ids,
every key an attribute of its domain with igraph's types (int, long, float,
double: float, NaN where missing; boolean: bool, False where missing; string
and untyped: str, "" where missing), the graph's directedness.
Graph.to_igraph() converts any vorlix_graph.Graph so; from_igraph(g) makes a
Graph of an igraph graph, for the writers.
"""
import numbers
import warnings

import numpy

from . import _core
from ._pandas import conversion_warning
from ._reading import read_graphml as _read_graphml

# igraph's attribute types by our column kinds (_core._typed_columns).
_MISSING = {"float": float("nan"), "bool": False, "text": ""}


def read_graphml(f, index=0):
    """The graph element `index` (from 0) of a GraphML file (a path or a binary
    file object) as an igraph.Graph, as igraph.Graph.Read_GraphML(f, index)."""
    import igraph  # noqa: F401 (fails early without igraph)

    return _to_igraph(_read_graphml(f, index, keep_data_whitespace=True), typed_only=True)


def to_igraph(graph):
    """The Graph as an igraph.Graph: vertex numbers kept, vertex attribute "id"
    the names, edge attribute "id" the edge ids (when any edge has one), graph,
    vertex and edge properties as attributes typed as igraph's reader types them
    (untyped ones, as DOT's, as str)."""
    return _to_igraph(graph, typed_only=False)


def _to_igraph(graph, typed_only):
    import igraph

    sources, targets = graph.edge_index()
    result = igraph.Graph(n=graph.vertex_count, edges=numpy.column_stack((sources, targets)),
                          directed=graph.directed)
    names, _, _, ids = _core._name_columns(graph)
    # As igraph's reader: "id" first, so that a vertex key named "id" wins.
    result.vs["id"] = names.tolist()
    if any(ids):
        result.es["id"] = ids.tolist()
    for domain, sequence in (("graph", None), ("vertex", result.vs), ("edge", result.es)):
        for name, values in _attributes(graph, domain, typed_only):
            if sequence is None:
                result[name] = values[0]
            else:
                sequence[name] = values
    return result


def _attributes(graph, domain, typed_only):
    """(name, list of values) per named property column, with igraph's types
    (igraph's reader takes no key without attr.name, nor, with typed_only,
    without attr.type)."""
    for name, attr_type, kind, values, missing, bad in _core._typed_columns(
            graph, domain, missing_text=""):
        if not name or (typed_only and not attr_type):
            continue
        if bad is not None:
            warnings.warn(conversion_warning(name, attr_type, kind, bad), UserWarning, stacklevel=4)
        if kind == "int":
            values = values.astype(numpy.float64)
            kind = "float"
        if kind != "text":
            values[missing] = _MISSING[kind]
        yield name, values.tolist()


def from_igraph(g):
    """A vorlix_graph.Graph of an igraph.Graph, for the writers: vertex names
    from the attribute "id" (else "name", else "n0", "n1", ...), edge ids from
    the edge attribute "id"; every other attribute a property, typed by its
    values (bool: boolean, int: long, float: double, anything else: string),
    None values left out."""
    graph = _core.Graph(directed=g.is_directed())
    attributes = g.vs.attributes()
    key = "id" if "id" in attributes else "name" if "name" in attributes else None
    names = g.vs[key] if key else ["n%d" % vertex for vertex in range(g.vcount())]
    for name in names:
        graph.add_vertex(str(name))
    for source, target in g.get_edgelist():
        graph.add_edge(source, target)
    if "id" in g.es.attributes():
        for edge, edge_id in enumerate(g.es["id"]):
            if edge_id is not None:
                graph.set_edge_id(edge, str(edge_id))
    for name in g.attributes():
        value = g[name]
        if value is not None:
            graph.set_graph_property(name, *_typed_text([value]), "quoted")
    for sequence, skipped, set_property in ((g.vs, key, graph.set_vertex_property),
                                             (g.es, "id", graph.set_edge_property)):
        for name in sequence.attributes():
            if name == skipped:
                continue
            values = sequence[name]
            attr_type = _typed_text(values)[1]
            for element, value in enumerate(values):
                if value is not None:
                    set_property(element, name, _text_of(value), attr_type)
    return graph


def _typed_text(values):
    """(the text of the first value, the GraphML attr.type of all of them)."""
    present = [value for value in values if value is not None]
    if present and all(isinstance(value, (bool, numpy.bool_)) for value in present):
        attr_type = "boolean"
    elif present and all(isinstance(value, numbers.Integral) and not isinstance(value, bool)
                         for value in present):
        attr_type = "long"
    elif present and all(isinstance(value, numbers.Real) and not isinstance(value, bool)
                         for value in present):
        attr_type = "double"
    else:
        attr_type = "string"
    return (_text_of(present[0]) if present else ""), attr_type


def _text_of(value):
    if isinstance(value, (bool, numpy.bool_)):
        return "true" if value else "false"
    return str(value)
