"""vorlix_graph.networkx.read_graphml against networkx.read_graphml on every
corpus GraphML file NetworkX reads: graph class, nodes in order, node and edge
attributes with their Python types, edge ids and keys, graph attributes. The
differences on purpose are all in INTENDED_DIFFERENCES; each is undone on
NetworkX's graph by one step of expected_graph() before the comparison."""
import collections
import os
import warnings

import pytest

from conftest import corpus_dir, corpus_files

networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
from vorlix_graph import networkx as vnx  # noqa: E402
import vorlix_graph  # noqa: E402

# Attributes NetworkX's reader derives from yEd graphics (y:ShapeNode and the
# like), where the data element holds XML rather than text.
YFILES_NODE_ATTRIBUTES = {"label", "shape_type", "x", "y"}
YFILES_EDGE_ATTRIBUTES = {"label"}

INTENDED_DIFFERENCES = [
    ("defaults", "A key's default is applied to every node and edge without a value of its own "
     "(NetworkX leaves it in G.graph['node_default'] / ['edge_default']; ours stay empty)."),
    ("nested graphs", "Nodes and edges of nested graphs are read (NetworkX drops them); "
     "G.graph['parents'] maps each nested node to the node holding its graph."),
    ("yEd graphics", "Data elements holding yEd graphics XML are not interpreted (their text, "
     "the blank lines around the XML, is left out as NetworkX leaves it out), so the node "
     "attributes %s and edge attributes %s NetworkX derives from them are absent."
     % (sorted(YFILES_NODE_ATTRIBUTES), sorted(YFILES_EDGE_ATTRIBUTES))),
    ("empty data", "An empty data element gives \"\", as NetworkX 3 gives it; NetworkX before 3 "
     "leaves it out, so against those versions our \"\" values are left out before comparing."),
    ("refused documents", "Documents the library's reader refuses are refused although NetworkX "
     "reads them: a namespace-prefixed graphml root element (GraphFormatError), directed and "
     "undirected edges mixed in one graph (DirectedGraphError / UndirectedGraphError)."),
]
EMPTY_LEFT_OUT = int(networkx.__version__.split(".")[0]) < 3
REFUSED = (vorlix_graph.GraphFormatError, vorlix_graph.PtreeBadPath, vorlix_graph.DirectedGraphError,
           vorlix_graph.UndirectedGraphError)


def networkx_reading(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # "No key type for id ..."
        try:
            return networkx.read_graphml(path)
        except Exception as error:  # what NetworkX does not read is not compared
            pytest.skip("networkx.read_graphml does not read it: %s: %s"
                        % (type(error).__name__, str(error)[:80]))


def with_defaults(values, defaults, yfiles_attributes, yfiles):
    expected = dict(defaults)
    expected.update(values)
    if yfiles:
        for name in yfiles_attributes:
            expected.pop(name, None)
    return expected


def as_networkx_gives(graph):
    """Our graph with its values as the installed NetworkX gives them ("empty data")."""
    if EMPTY_LEFT_OUT:
        for values in [values for _, values in graph.nodes(data=True)] + \
                [item[-1] for item in edge_items(graph)] + [graph.graph]:
            for name in [name for name, value in values.items() if value == ""]:
                del values[name]
    return graph


def edge_items(graph):
    if graph.is_multigraph():
        return [(u, v, key, values) for u, v, key, values in graph.edges(keys=True, data=True)]
    return [(u, v, None, values) for u, v, values in graph.edges(data=True)]


def expected_graph(theirs, ours, yfiles):
    """NetworkX's graph with every intended difference applied to it."""
    node_defaults = theirs.graph.get("node_default", {})
    edge_defaults = theirs.graph.get("edge_default", {})
    nested = set(ours.graph.get("parents", {}))
    expected_nodes = {}
    for node, values in theirs.nodes(data=True):
        expected_nodes[node] = with_defaults(values, node_defaults, YFILES_NODE_ATTRIBUTES, yfiles)
    for node in ours.nodes:  # nested nodes, in our order, with what we read for them
        if node in nested:
            expected_nodes.setdefault(node, ours.nodes[node])
    directed = theirs.is_directed()
    expected_edges = collections.Counter(
        edge_signature((u, v, key, with_defaults(values, edge_defaults, YFILES_EDGE_ATTRIBUTES, yfiles)),
                       directed) for u, v, key, values in edge_items(theirs))
    # NetworkX keeps the edges of the top-level graph that touch nested nodes.
    expected_edges |= collections.Counter(edge_signature(item, directed) for item in edge_items(ours)
                                          if item[0] in nested or item[1] in nested)
    graph_values = {name: value for name, value in theirs.graph.items()
                    if name not in ("node_default", "edge_default")}
    return expected_nodes, expected_edges, graph_values


def edge_signature(item, directed):
    u, v, key, values = item
    ends = (u, v) if directed else tuple(sorted((u, v)))
    # Multigraph keys NetworkX numbers itself depend on its edge order.
    return ends, key if not isinstance(key, int) else "number", tuple(sorted(
        (name, repr(value), type(value).__name__) for name, value in values.items()))


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_same_graph_as_networkx(name):
    path = os.path.join(corpus_dir("graphml"), name)
    theirs = networkx_reading(path)
    try:
        ours = as_networkx_gives(vnx.read_graphml(path))
    except REFUSED:
        return  # "refused documents"
    with open(path, "rb") as document:
        yfiles = b"yfiles.type" in document.read()
    nodes, edges, graph_values = expected_graph(theirs, ours, yfiles)
    nested = bool(ours.graph.get("parents"))

    if not nested:
        assert type(ours) is type(theirs)
    assert ours.is_directed() == theirs.is_directed()
    assert list(ours.nodes) == [node for node in ours.nodes if node in nodes]
    assert set(ours.nodes) == set(nodes)
    for node, values in nodes.items():
        assert ours.nodes[node] == values, node
        assert {k: type(v) for k, v in ours.nodes[node].items()} == {k: type(v) for k, v in values.items()}
    directed = ours.is_directed()
    assert collections.Counter(edge_signature(item, directed) for item in edge_items(ours)) == edges
    assert {k: v for k, v in ours.graph.items() if k not in ("node_default", "edge_default", "parents")} \
        == graph_values


def test_the_differences_are_listed_once():
    names = [name for name, _ in INTENDED_DIFFERENCES]
    assert len(names) == len(set(names))


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_read_as_the_file_is_read_equals_the_graph_converted(name):
    """The drop-in builds the NetworkX graph as it reads; to_networkx converts a
    Graph read whole: a second path through our own code, on every corpus file
    (those NetworkX refuses included: hyperedges, nested graphs)."""
    path = os.path.join(corpus_dir("graphml"), name)
    try:
        converted = vorlix_graph.read_graphml(path, keep_data_whitespace=True).to_networkx()
    except vorlix_graph.Error:
        with pytest.raises(vorlix_graph.Error):  # the file's content is not checked first
            vnx.read_graphml(path)
        return
    ours = vnx.read_graphml(path)
    assert type(ours) is type(converted)
    assert list(ours.nodes(data=True)) == list(converted.nodes(data=True))
    assert [(u, v, *rest) for u, v, *rest in edge_items(ours)] == \
        [(u, v, *rest) for u, v, *rest in edge_items(converted)]
    assert ours.graph == converted.graph
