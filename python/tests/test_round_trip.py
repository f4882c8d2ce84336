"""Round trips through NetworkX and the writers: read -> to_networkx ->
from_networkx -> write -> read -> to_networkx gives the same NetworkX graph
(nodes in order, attributes with their Python types, edges with keys, graph
attributes and the kept structure), for every corpus file up to a size, and
the writers accept NetworkX graphs built by hand."""
import os

import pytest

from conftest import corpus_dir, corpus_files

networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
import vorlix_graph  # noqa: E402

SIZE_LIMIT = 2 * 1024 * 1024  # keeps the suite quick; the larger files add nothing new


def typed(values):
    return {name: (value, type(value)) for name, value in values.items()}


def assert_same(first, second):
    assert type(first) is type(second)
    assert list(first.nodes) == list(second.nodes)
    for node in first.nodes:
        assert typed(first.nodes[node]) == typed(second.nodes[node]), node
    keys = {"keys": True} if first.is_multigraph() else {}
    assert [(u, v, *rest[:-1], typed(rest[-1])) for u, v, *rest in first.edges(data=True, **keys)] == \
        [(u, v, *rest[:-1], typed(rest[-1])) for u, v, *rest in second.edges(data=True, **keys)]
    assert first.graph == second.graph


def round_trip(path, tmp_path, writer, extension):
    first = vorlix_graph.read(path).to_networkx()
    written = tmp_path / ("again" + extension)
    writer(vorlix_graph.from_networkx(first), written)
    return first, vorlix_graph.read(written).to_networkx()


def readable(kind, name):
    path = os.path.join(corpus_dir(kind), name)
    if os.path.getsize(path) > SIZE_LIMIT:
        pytest.skip("above %d bytes: left to the C++ round-trip tests" % SIZE_LIMIT)
    try:
        vorlix_graph.read(path)
    except vorlix_graph.Error as error:
        pytest.skip("not read: %s" % type(error).__name__)
    return path


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_graphml_corpus_round_trip(name, tmp_path):
    assert_same(*round_trip(readable("graphml", name), tmp_path, vorlix_graph.write_graphml, ".graphml"))


@pytest.mark.parametrize("name", corpus_files("dot", (".dot", ".gv")))
def test_dot_corpus_round_trip(name, tmp_path):
    assert_same(*round_trip(readable("dot", name), tmp_path, vorlix_graph.write_dot, ".dot"))


def test_networkx_graphs_written_and_read_back(tmp_path):
    graph = networkx.MultiDiGraph(name="built")
    graph.add_node(1, weight=0.5, flag=True, count=3, text="a b")
    graph.add_node("two")
    graph.add_edge(1, "two", key="k", capacity=2)
    graph.add_edge(1, "two")
    vorlix_graph.write_graphml(graph, tmp_path / "g.graphml")
    back = vorlix_graph.read(tmp_path / "g.graphml").to_networkx()
    assert type(back) is networkx.MultiDiGraph
    assert list(back.nodes(data=True)) == [("1", {"weight": 0.5, "flag": True, "count": 3, "text": "a b"}),
                                           ("two", {})]
    assert list(back.edges(keys=True, data=True)) == [("1", "two", "k", {"capacity": 2}),
                                                      ("1", "two", 1, {})]
    assert back.graph["name"] == "built"
    vorlix_graph.write_dot(graph, tmp_path / "g.dot")
    dot = vorlix_graph.read(tmp_path / "g.dot")
    assert dot.vertex_names() == ["1", "two"] and dot.edge_count == 2
    vorlix_graph.write_json(graph, tmp_path / "g.json")
    import json
    with open(tmp_path / "g.json") as written:
        document = json.load(written)
    assert [node["id"] for node in document["nodes"]] == ["1", "two"]
    assert document["directed"] is True


def test_a_simple_graph_keeps_its_edge_ids(tmp_path):
    graph = networkx.Graph()
    graph.add_edge("a", "b", id="e7", weight=1.5)
    vorlix_graph.write_graphml(graph, tmp_path / "g.graphml")
    back = vorlix_graph.read(tmp_path / "g.graphml")
    assert back.edge_ids() == ["e7"]
    assert list(back.to_networkx().edges(data=True)) == [("a", "b", {"weight": 1.5, "id": "e7"})]


def test_graphml_output_refuses_what_xml_cannot_hold(tmp_path):
    graph = vorlix_graph.read(b'graph { "caf\xe9" -- b }', format="dot")
    with pytest.raises(ValueError) as caught:
        vorlix_graph.write_graphml(graph, tmp_path / "out.graphml")
    assert str(caught.value) == ("cannot write GraphML: the id of node 'caf\\xe9' holds the byte 0xE9, "
                                 "which is not UTF-8")


def test_json_floats_without_fraction_read_back_as_floats(tmp_path):
    import json
    graph = networkx.Graph()
    graph.add_node("a", weight=788.0, count=788)
    vorlix_graph.write_json(graph, tmp_path / "g.json", edges="links")
    data = json.loads((tmp_path / "g.json").read_text())
    read = networkx.node_link_graph(data)  # "links", NetworkX 2.8's layout
    assert read.nodes["a"] == {"weight": 788.0, "count": 788}
    assert type(read.nodes["a"]["weight"]) is float
    assert type(read.nodes["a"]["count"]) is int
