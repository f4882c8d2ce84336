"""The NetworkX drop-ins used as NetworkX code uses NetworkX's readers: the same
arguments, compressed files, several DOT graphs, multigraph keys, empty data,
and errors NetworkX code catches; each held against NetworkX itself."""
import bz2
import gzip
import os
import subprocess
import sys
import xml.etree.ElementTree

import pytest

networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
import vorlix_graph  # noqa: E402
from vorlix_graph import networkx as vnx  # noqa: E402

GRAPHML = b"""<?xml version="1.0"?>
<graphml><key id="c" for="node" attr.name="colour" attr.type="string"/>
<key id="w" for="edge" attr.name="weight" attr.type="double"/>
<graph edgedefault="directed">
<node id="1"><data key="c">red</data></node><node id="02"/><node id="3"/>
<edge id="7" source="1" target="02"><data key="w">1.5</data></edge>
<edge id="x" source="02" target="3"/><edge source="3" target="1"/>
</graph></graphml>"""


def typed_edges(graph):
    if graph.is_multigraph():
        return [(u, v, (key, type(key)), values) for u, v, key, values in graph.edges(keys=True, data=True)]
    return list(graph.edges(data=True))


def assert_same(ours, theirs):
    assert type(ours) is type(theirs)
    assert list(ours.nodes(data=True)) == list(theirs.nodes(data=True))
    assert [type(node) for node in ours] == [type(node) for node in theirs]
    assert typed_edges(ours) == typed_edges(theirs)


@pytest.mark.parametrize("arguments", [
    {}, {"node_type": int}, {"edge_key_type": str}, {"force_multigraph": True},
    {"node_type": int, "edge_key_type": str, "force_multigraph": True},
    {"node_type": float, "force_multigraph": True}])
def test_networkx_arguments(tmp_path, arguments):
    path = tmp_path / "g.graphml"
    path.write_bytes(GRAPHML)
    theirs = networkx.read_graphml(path, **arguments)
    assert_same(vnx.read_graphml(path, **arguments), theirs)
    assert_same(vnx.parse_graphml(GRAPHML.decode(), **arguments), networkx.parse_graphml(GRAPHML.decode(), **arguments))


def test_node_type_errors_reach_the_caller(tmp_path):
    with pytest.raises(ValueError, match="invalid literal for int"):
        vnx.parse_graphml(GRAPHML.replace(b'"3"', b'"three"'), node_type=int)


def test_a_graphml_key_attribute_keys_a_parallel_edge_without_id():
    text = GRAPHML.replace(b'<edge source="3" target="1"/>',
                           b'<edge source="3" target="1"><data key="k">kk</data></edge>'
                           b'<edge source="3" target="1"><data key="k">kk</data></edge>')
    text = text.replace(b"<graph ", b'<key id="k" for="edge" attr.name="key" attr.type="string"/><graph ')
    assert_same(vnx.parse_graphml(text), networkx.parse_graphml(text.decode()))


def test_empty_data_gives_an_empty_string():
    text = GRAPHML.replace(b'<node id="3"/>', b'<node id="3"><data key="c"/></node>')
    assert vnx.parse_graphml(text).nodes["3"] == {"colour": ""}


@pytest.mark.parametrize("compress, extension", [(gzip.compress, ".gz"), (bz2.compress, ".bz2")])
def test_compressed_files(tmp_path, compress, extension):
    path = tmp_path / ("g.graphml" + extension)
    path.write_bytes(compress(GRAPHML))
    assert_same(vnx.read_graphml(path), networkx.read_graphml(path))
    dot = tmp_path / ("g.dot" + extension)
    dot.write_bytes(compress(b"digraph { a -> b [w=1] }"))
    assert list(vnx.read_dot(dot).edges(data=True)) == [("a", "b", {"w": "1"})]
    with open(path, "rb") as file:
        assert vorlix_graph.read(file).edge_count == 3


def test_read_dot_of_several_graphs_reads_the_first_or_the_one_asked(tmp_path):
    path = tmp_path / "two.dot"
    path.write_bytes(b"graph A { a -- b } graph B { c -- d; d -- e }")
    theirs = networkx.nx_pydot.read_dot(path)
    assert list(vnx.read_dot(path).edges()) == list(theirs.edges()) == [("a", "b")]
    assert list(vnx.read_dot(path, 1).edges()) == [("c", "d"), ("d", "e")]
    with pytest.raises(vorlix_graph.GraphFormatError):
        vorlix_graph.read(path)


def test_dot_key_attributes_are_edge_keys_as_networkx_reads_them(tmp_path):
    pytest.importorskip("pydot", reason="pydot is not installed (python3-pydot)")
    written = networkx.MultiDiGraph()
    written.add_edge("a", "b", key="first", colour="red")
    written.add_edge("a", "b", key="second")
    written.add_edge("a", "b", key="first", width="2")
    path = tmp_path / "keys.dot"
    networkx.nx_pydot.write_dot(written, path)
    expected = [("a", "b", "first", {"colour": "red", "width": "2"}), ("a", "b", "second", {})]
    assert list(vnx.read_dot(path).edges(keys=True, data=True)) == expected
    assert unquoted_edges(networkx.nx_pydot.read_dot(path)) == expected
    vorlix_graph.write_dot(written, tmp_path / "ours.dot")
    assert unquoted_edges(networkx.nx_pydot.read_dot(tmp_path / "ours.dot")) == expected
    assert list(vnx.read_dot(tmp_path / "ours.dot").edges(keys=True, data=True)) == expected


def unquoted_edges(graph):
    """pydot's edges with the quotes it leaves in values taken off."""
    unquoted = lambda text: text[1:-1] if text[:1] == text[-1:] == '"' else text  # noqa: E731
    return [(u, v, unquoted(key), {name: unquoted(value) for name, value in values.items()})
            for u, v, key, values in graph.edges(keys=True, data=True)]


@pytest.mark.parametrize("text, library_class, networkx_catches", [
    (b"<graphml><graph>", vorlix_graph.XmlParserError, xml.etree.ElementTree.ParseError),
    (b"<graphml><graph edgedefault='directed'><edge source='a'/></graph></graphml>",
     vorlix_graph.PtreeBadPath, networkx.NetworkXError),
])
def test_errors_are_what_networkx_code_catches(text, library_class, networkx_catches):
    if networkx_catches is xml.etree.ElementTree.ParseError:  # what NetworkX raises there too
        pytest.raises(networkx_catches, networkx.parse_graphml, text.decode())
    with pytest.raises(networkx_catches) as raised:
        vnx.parse_graphml(text)
    error = raised.value
    assert isinstance(error, library_class) and isinstance(error, networkx.NetworkXError)
    assert isinstance(error, vnx.Error) and type(error).__module__ == "vorlix_graph.networkx"
    assert str(error) == str(pytest.raises(library_class, vorlix_graph.read, text).value)


def test_the_module_imports_without_networkx():
    code = ("import sys; sys.modules['networkx'] = None\n"
            "import vorlix_graph, vorlix_graph.networkx as vnx\n"
            "assert vorlix_graph.read(b'graph { a -- b }').edge_count == 1\n"
            "assert issubclass(vnx.XmlParserError, vorlix_graph.XmlParserError)\n"
            "print('imported')")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=dict(os.environ))
    assert done.stdout == "imported\n", done.stderr
