"""Graph <-> NetworkX.

to_networkx gives what NetworkX's own readers give for the same document:
for GraphML the graph class networkx.read_graphml picks (directedness; a
multigraph only when parallel edges exist), node ids, values converted by the
key's attr.type, edge ids ("id" in the edge data, or the key of a multigraph
edge), graph attributes; for DOT a MultiGraph or MultiDiGraph with the values
as text, as networkx.nx_pydot.read_dot gives it, but unquoted.
"""
import gc

from . import _core



def to_networkx(graph):
    """The Graph as a NetworkX graph; see the module docstring.

    Differences from NetworkX's readers, on purpose: GraphML key defaults are
    applied to every element (so G.graph["node_default"] and ["edge_default"]
    stay empty); every graph of the document is read, and nodes of nested
    graphs are kept, with G.graph["parents"] mapping each to the node that
    holds its graph; hyperedges are kept in G.graph["hyperedges"] (NetworkX
    refuses them); DOT subgraphs are kept in G.graph["subgraphs"] and their
    nodes and edges are in the graph; DOT edge ports are the edge attributes
    "tailport" and "headport" (not parts of node names); a strict DOT graph
    keeps one edge per pair of nodes; the DOT graph's own name is not kept; a
    value that does not convert by its declared type stays text (NetworkX
    raises).
    """
    return without_collector(lambda: _to_networkx(graph))


def _to_networkx(graph):
    style = "dot" if graph.format == "dot" else "graphml"
    result = networkx_graph(_core._networkx_parts(graph, style), style)
    _add_structure(graph, result)
    return result


def networkx_graph(parts, style):
    """The NetworkX graph holding the dictionaries _core made (parts)."""
    import networkx

    if parts["multigraph"]:
        kind = networkx.MultiDiGraph if parts["directed"] else networkx.MultiGraph
    else:
        kind = networkx.DiGraph if parts["directed"] else networkx.Graph
    result = kind()
    if style == "graphml":
        result.graph.update(node_default={}, edge_default={})
        result.graph.update(parts["graph"])
    else:
        result.graph.update(graph=parts["graph"], node={}, edge={})
    result._node = parts["nodes"]
    result._adj = parts["adjacency"]
    if parts["directed"]:
        result._succ = result._adj
        result._pred = parts["predecessors"]
    return result


def without_collector(build):
    """build() with the cyclic collector off: the new dictionaries hold no
    cycles, and millions of them would start it over and over."""
    collecting = gc.isenabled()
    gc.disable()
    try:
        return build()
    finally:
        if collecting:
            gc.enable()


def _add_structure(graph, result):
    names = None
    if graph.has_vertex_parents or graph.hyperedge_count or graph.subgraph_count:
        names = graph.vertex_names()
    if graph.has_vertex_parents:
        parents = {}
        for vertex, name in enumerate(names):
            parent = graph.vertex_parent(vertex)
            if parent is not None:
                parents[name] = names[parent]
        result.graph["parents"] = parents
    if graph.hyperedge_count:
        result.graph["hyperedges"] = [[(names[vertex], port) for vertex, port in ends]
                                      for ends in graph.hyperedges()]
    if graph.subgraph_count:
        subgraphs = {}
        for subgraph in range(graph.subgraph_count):
            members = graph.subgraph_members(subgraph)
            subgraphs[graph.subgraph_name(subgraph)] = {
                "attributes": graph.subgraph_properties(subgraph),
                "nodes": [names[index] for index, is_subgraph in members if not is_subgraph],
                "subgraphs": [graph.subgraph_name(index) for index, is_subgraph in members
                              if is_subgraph]}
        result.graph["subgraphs"] = subgraphs


def _raw(text):
    """Text as the graph's bytes: bytes read as other than UTF-8 come back as they were."""
    return str(text).encode("utf-8", "surrogateescape")


INT_RANGE = (-2 ** 31, 2 ** 31 - 1)
SINGLE_PRECISION_BYTES = 4


def _numpy_text_and_type(value):
    """A NumPy scalar as text and type, or None for anything else."""
    dtype = getattr(value, "dtype", None)
    if dtype is None or getattr(value, "shape", None) != () or not hasattr(value, "item"):
        return None
    if dtype.kind == "b":
        return ("true" if value else "false"), "boolean"
    if dtype.kind in "iu":
        number = int(value)
        fits_int = dtype.itemsize < 8 and INT_RANGE[0] <= number <= INT_RANGE[1]
        return str(number), ("int" if fits_int else "long")
    if dtype.kind == "f":
        return repr(float(value)), ("float" if dtype.itemsize <= SINGLE_PRECISION_BYTES else "double")
    return None


def _balanced_html(text):
    """Whether <text> is an HTML string to Graphviz: its angle brackets nest."""
    depth = 0
    for character in text:
        depth += {"<": 1, ">": -1}.get(character, 0)
        if depth < 0:
            return False
    return depth == 0


def _list_text_and_type(values):
    """A list of booleans, integers, floats or strings as the list text and
    vector type that read it back as that list; None for any other list."""
    for kind, vector_type, text in (
            (bool, "vector_bool", lambda v: "true" if v else "false"),
            (int, "vector_long", str),
            (float, "vector_double", lambda v: repr(float(v))),
            (str, "vector_string", lambda v: '"' + v.replace("\\", "\\\\").replace('"', '\\"') + '"')):
        # bool is an int: a list of booleans is taken first, and only as such.
        if all(isinstance(v, kind) and (kind is bool or not isinstance(v, bool)) for v in values):
            return _raw(", ".join(text(v) for v in values)), vector_type
    return None


def _text_and_type(value):
    """A Python value as a property text, the GraphML type that reads it back and
    the DOT kind: NetworkX's convention for HTML labels, a str "<...>", is one."""
    if isinstance(value, list):
        listed = _list_text_and_type(value)
        if listed is not None:
            return listed + ("quoted",)
    if isinstance(value, bool):
        return ("true" if value else "false"), "boolean", "quoted"
    if isinstance(value, int):
        return str(value), "long", "quoted"
    if isinstance(value, float):  # numpy.float64 too
        return repr(float(value)), "double", "quoted"
    numeric = _numpy_text_and_type(value)
    if numeric is not None:
        return numeric + ("quoted",)
    if isinstance(value, str) and len(value) >= 2 and value[0] == "<" and value[-1] == ">" \
            and _balanced_html(value[1:-1]):
        return _raw(value), "string", "html"
    return _raw(value), "string", "quoted"


def _with_defaults(values, defaults):
    if not defaults:
        return values
    merged = dict(defaults)
    merged.update(values)
    return merged


def _reader_defaults(attributes, names):
    """The defaults a NetworkX reader keeps in G.graph (GraphML: node_default,
    edge_default; pydot: node, edge), which the writers apply to every element."""
    found = {}
    for name in names:
        if isinstance(attributes.get(name), dict):
            found.update(attributes[name])
    return found


def from_networkx(nx_graph):
    """A Graph from a NetworkX graph.

    Node names are str(node); attribute values keep their types as GraphML
    types (bool and numpy.bool_: boolean; int: long; NumPy integers: int or
    long as they fit; float: double; NumPy floats: float or double; anything
    else: its str() as string); a str written as NetworkX writes an HTML
    label, "<...>", is a DOT HTML string. A multigraph edge's key becomes its
    edge id, a simple graph edge's "id" attribute likewise. Scalar graph
    attributes become graph properties, whatever their names (a NetworkX DOT
    reader's G.graph["graph"] dict too); the defaults NetworkX's readers keep
    in G.graph are applied to every node and edge without a value of its own;
    the structure to_networkx keeps in G.graph (parents, hyperedges,
    subgraphs) is restored.
    """
    graph = _core.Graph(nx_graph.is_directed(), True)
    node_defaults = _reader_defaults(nx_graph.graph, ("node_default", "node"))
    edge_defaults = _reader_defaults(nx_graph.graph, ("edge_default", "edge"))
    index = {}
    for node, values in nx_graph.nodes(data=True):
        vertex = graph.add_vertex(_raw(node))
        index[node] = vertex
        for name, value in _with_defaults(values, node_defaults).items():
            graph.set_vertex_property(vertex, _raw(name), *_text_and_type(value))
    if nx_graph.is_multigraph():
        edges = ((u, v, _raw(key), values) for u, v, key, values in nx_graph.edges(keys=True, data=True))
    else:
        edges = ((u, v, None, values) for u, v, values in nx_graph.edges(data=True))
    for source, target, key, values in edges:
        edge = graph.add_edge(index[source], index[target])
        if key is None and "id" in values:
            key = _raw(values["id"])
        if key is not None:
            graph.set_edge_id(edge, key)
        for name, value in _with_defaults(values, edge_defaults).items():
            if name == "id" and not nx_graph.is_multigraph():
                continue
            graph.set_edge_property(edge, _raw(name), *_text_and_type(value))
    _graph_attributes(nx_graph.graph, graph)
    _restore_structure(nx_graph.graph, graph, index)
    return graph


def _graph_attributes(attributes, graph):
    dot_shaped = isinstance(attributes.get("graph"), dict)
    for name, value in attributes.items():
        if name == "name" and dot_shaped:
            continue
        if name == "graph" and isinstance(value, dict):
            for inner, inner_value in value.items():
                graph.set_graph_property(_raw(inner), *_text_and_type(inner_value))
        elif isinstance(value, (dict, list, tuple, set)):
            continue  # structure, or a reader's defaults
        else:
            graph.set_graph_property(_raw(name), *_text_and_type(value))


def _restore_structure(attributes, graph, index):
    by_name = {str(node): vertex for node, vertex in index.items()}
    parents = attributes.get("parents")
    if isinstance(parents, dict):
        for child, parent in parents.items():
            if child in by_name and parent in by_name:
                graph.set_vertex_parent(by_name[child], by_name[parent])
    hyperedges = attributes.get("hyperedges")
    if isinstance(hyperedges, list):
        for ends in hyperedges:
            graph.add_hyperedge([(by_name[name], _raw(port)) for name, port in ends if name in by_name])
    subgraphs = attributes.get("subgraphs")
    if isinstance(subgraphs, dict):
        numbers = {name: graph.add_subgraph(_raw(name)) for name in subgraphs}
        for name, content in subgraphs.items():
            for key, value in content.get("attributes", {}).items():
                graph.set_subgraph_property(numbers[name], _raw(key), _raw(value))
            for member in content.get("nodes", []):
                if member in by_name:
                    graph.add_subgraph_member(numbers[name], by_name[member], False)
            for member in content.get("subgraphs", []):
                if member in numbers:
                    graph.add_subgraph_member(numbers[name], numbers[member], True)
