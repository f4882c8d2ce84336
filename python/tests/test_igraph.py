"""vorlix_graph.igraph.read_graphml against igraph.Graph.Read_GraphML on every
corpus GraphML file igraph reads: directedness, vertices, edges, and the
graph, vertex and edge attributes with their values and types. A key no
element uses is no attribute of ours (igraph's holds only missing values):
that step is undone on igraph's graph; every other difference is one of
DEPARTURES, and a listed file that starts to agree fails too. Also to_igraph
of DOT graphs and from_igraph round trips."""
import math
import os
import warnings

import pytest

from conftest import corpus_dir, corpus_files

igraph = pytest.importorskip("igraph", reason="igraph is not installed (python3-igraph)")
import vorlix_graph  # noqa: E402
from vorlix_graph import igraph as vig  # noqa: E402

NESTED = "nested graphs: ours holds every node of them, igraph only the nodes edges name"
UNDECLARED_ORDER = "nodes that only edges name: ours numbered after the declared ones, igraph's as met"
DOMAINS = ("keys for another domain, for=\"all\" or inside <graph>: ours reads their data, "
           "igraph ignores them")
EMPTY_DATA = "an empty data element: ours is an empty value, igraph applies the key's default"
ENTITY = "an entity reference XML does not define: ours keeps it as written, igraph drops it"

DEPARTURES = {
    "graphinout_data_apos_two_graphs.graphml": NESTED,
    "graphinout_nested_graph_no_namespace.graphml": NESTED,
    "graphinout_schema_invalid_nested.graphml": NESTED,
    "graphinout_synth_graph_nested_minimal.graphml": NESTED,
    "graphinout_synth_key_data_defaults.graphml": DOMAINS,
    "graphinout_undefined_entity.xml": ENTITY,
    "graphinout_yed_bausteinsicht_ebene2.graphml": NESTED,
    "graphinout_yed_flexsim_tablenode.graphml": NESTED,
    "graphinout_yed_goobi_topologie.graphml": NESTED,
    "graphinout_yed_kubernetes_architecture.graphml": NESTED,
    "graphinout_yed_kubernetes_clean_architecture.graphml": NESTED,
    "graphinout_yed_nested_sample.graphml": NESTED,
    "graphinout_yfiles_java28_classements.graphml": NESTED,
    "graphology_missing_nodes_crlf.graphml": UNDECLARED_ORDER,
    "igraph_test_defaults.graphml": EMPTY_DATA,
    "networkx_test_yed_groups_nested.graphml": NESTED,
    "networkx_test_yfiles_extension.graphml": DOMAINS,
}


def comparable(value):
    return "NaN" if isinstance(value, float) and math.isnan(value) else value


def attribute_values(sequence):
    return {name: [comparable(value) for value in sequence[name]] for name in sequence.attributes()}


def description(graph):
    """Everything compared, with each value's type."""
    typed = lambda values: [(type(value).__name__, value) for value in values]  # noqa: E731
    return {"directed": graph.is_directed(), "vertices": graph.vcount(), "edges": graph.get_edgelist(),
            "graph": {name: typed([comparable(graph[name])]) for name in graph.attributes()},
            "vertex": {name: typed(values) for name, values in attribute_values(graph.vs).items()},
            "edge": {name: typed(values) for name, values in attribute_values(graph.es).items()}}


MISSING = ("", "NaN", False)


def without_unused_keys(theirs, ours):
    """igraph's attributes that hold only missing values and that ours lacks, removed."""
    for domain in ("graph", "vertex", "edge"):
        for name in list(theirs[domain]):
            if name not in ours[domain] and all(value in MISSING for _, value in theirs[domain][name]):
                del theirs[domain][name]
    return theirs


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_read_graphml_gives_what_igraph_gives(name):
    path = os.path.join(corpus_dir("graphml"), name)
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            theirs = igraph.Graph.Read_GraphML(path)
    except Exception as error:  # noqa: BLE001 (igraph's errors are of several classes)
        pytest.skip("igraph does not read it: %s" % error)
    try:
        ours = vig.read_graphml(path)
    except vorlix_graph.Error:
        pytest.skip("the library's reader refuses it (as docs/python.md lists)")
    ours, theirs = description(ours), description(theirs)
    theirs = without_unused_keys(theirs, ours)
    if name in DEPARTURES:
        assert ours != theirs, "%s now agrees: remove it from DEPARTURES" % name
    else:
        assert ours == theirs


def test_types_and_missing_values():
    graph = vig.read_graphml(
        b'<graphml><key id="i" for="node" attr.name="i" attr.type="int"/>'
        b'<key id="b" for="node" attr.name="b" attr.type="boolean"/>'
        b'<key id="s" for="edge" attr.name="s" attr.type="string"/>'
        b'<key id="u" for="node" attr.name="u"/>'
        b'<graph edgedefault="undirected"><node id="x"><data key="i">3</data><data key="u">1</data></node>'
        b'<node id="y"><data key="b">true</data></node><edge source="x" target="y"/></graph></graphml>')
    assert not graph.is_directed()
    assert attribute_values(graph.vs) == {"id": ["x", "y"], "i": [3.0, "NaN"], "b": [False, True]}
    assert attribute_values(graph.es) == {}  # no edge has "s": no attribute


def test_to_igraph_of_a_dot_graph_keeps_untyped_values_as_text():
    graph = vorlix_graph.read(b'digraph { a [w=1]; a -> b [label="x"]; }').to_igraph()
    assert graph.is_directed() and graph.get_edgelist() == [(0, 1)]
    assert attribute_values(graph.vs) == {"id": ["a", "b"], "w": ["1", ""]}
    assert attribute_values(graph.es) == {"label": ["x"]}


def test_from_igraph_round_trip_through_the_writer(tmp_path):
    original = igraph.Graph([(0, 1), (1, 2)], directed=True)
    original.vs["name"] = ["a", "b", "c"]
    original.vs["size"] = [1, 2, 3]
    original.vs["x"] = [0.5, 1.5, 2.5]
    original.es["on"] = [True, False]
    original.es["label"] = ["p", None]
    original["title"] = "T"
    graph = vig.from_igraph(original)
    assert graph.vertex_names() == ["a", "b", "c"]
    assert graph.keys("vertex") == [("size", "long"), ("x", "double")]
    assert graph.keys("edge") == [("on", "boolean"), ("label", "string")]
    assert graph.edge_properties(1) == {"on": "false"}
    path = tmp_path / "g.graphml"
    vorlix_graph.write_graphml(graph, str(path))
    again = vig.read_graphml(str(path))
    assert attribute_values(again.vs) == {"id": ["a", "b", "c"], "size": [1.0, 2.0, 3.0],
                                          "x": [0.5, 1.5, 2.5]}
    assert attribute_values(again.es) == {"on": [True, False], "label": ["p", ""]}
    assert again["title"] == "T"
