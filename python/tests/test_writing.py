"""The writers: paths and binary file objects, compressed paths, a path replaced
only by a whole file, and NetworkX graphs written without loss (graph
attributes of any name, HTML labels, NumPy scalars, node-link JSON as
NetworkX reads it)."""
import bz2
import gzip
import io
import json
import os
import subprocess
import sys
import textwrap

import pytest

import vorlix_graph

WRITERS = [(vorlix_graph.write_graphml, ".graphml"), (vorlix_graph.write_dot, ".dot")]


def small_graph():
    graph = vorlix_graph.Graph()
    a, b = graph.add_vertex("a"), graph.add_vertex("b")
    graph.set_edge_property(graph.add_edge(a, b), "weight", "1.5", "double")
    return graph


def signature(graph):
    return graph.vertex_names(), graph.edges(), [graph.edge_properties(e) for e in range(graph.edge_count)]


@pytest.mark.parametrize("write, extension", WRITERS)
@pytest.mark.parametrize("compression, decompress", [("", bytes), (".gz", gzip.decompress),
                                                      (".bz2", bz2.decompress)])
def test_paths_file_objects_and_compressed_paths_hold_the_same_text(tmp_path, write, extension,
                                                                    compression, decompress):
    into = io.BytesIO()
    write(small_graph(), into)
    path = tmp_path / ("g" + extension + compression)
    write(small_graph(), path)
    assert decompress(path.read_bytes()) == into.getvalue()
    assert signature(vorlix_graph.read(path)) == signature(small_graph())
    assert os.listdir(tmp_path) == [path.name]  # no temporary file left


def test_a_text_file_object_is_refused(tmp_path):
    with pytest.raises(TypeError, match="binary file object"):
        vorlix_graph.write_graphml(small_graph(), io.StringIO())


def test_an_existing_file_keeps_its_permissions(tmp_path):
    path = tmp_path / "g.graphml"
    path.write_bytes(b"old")
    os.chmod(path, 0o640)
    vorlix_graph.write_graphml(small_graph(), path)
    assert os.stat(path).st_mode & 0o777 == 0o640


def test_a_failed_write_leaves_the_old_file_whole(tmp_path):
    """The write fails for real: a file size limit below the text's size (EFBIG)."""
    path = tmp_path / "g.graphml"
    path.write_bytes(b"the old file")
    script = textwrap.dedent("""
        import resource, signal, sys
        import vorlix_graph
        graph = vorlix_graph.Graph()
        for number in range(20000):
            graph.add_vertex("vertex number %d" % number)
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (65536, resource.RLIM_INFINITY))
        try:
            vorlix_graph.write_graphml(graph, sys.argv[1])
        except OSError as error:
            print("failed:", error.strerror)
    """)
    done = subprocess.run([sys.executable, "-c", script, str(path)], capture_output=True, text=True)
    assert done.stdout == "failed: File too large\n", done.stderr
    assert path.read_bytes() == b"the old file"
    assert os.listdir(tmp_path) == ["g.graphml"]


def test_an_exception_in_the_file_object_stops_the_write():
    class Full(io.RawIOBase):
        def writable(self):
            return True

        def write(self, data):
            raise OSError(28, "No space left on device")

    with pytest.raises(OSError, match="No space left"):
        vorlix_graph.write_dot(small_graph(), Full())


def networkx():
    return pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")


def test_graph_attributes_of_every_name_are_kept(tmp_path):
    nx = networkx()
    graph = nx.Graph(node="n", edge="e", subgraphs="s", parents="p", hyperedges="h", name="g")
    graph.add_edge(1, 2)
    vorlix_graph.write_graphml(graph, tmp_path / "g.graphml")
    read_back = nx.read_graphml(tmp_path / "g.graphml").graph
    assert {name: value for name, value in read_back.items() if not name.endswith("_default")} == graph.graph
    vorlix_graph.write_dot(graph, tmp_path / "g.dot")
    assert vorlix_graph.read(tmp_path / "g.dot").graph_properties() == {
        "node": "n", "edge": "e", "subgraphs": "s", "parents": "p", "hyperedges": "h", "name": "g"}


def test_reader_defaults_are_applied_to_the_elements(tmp_path):
    nx = networkx()
    path = tmp_path / "defaults.graphml"
    path.write_bytes(b"""<graphml><key id="c" for="node" attr.name="colour" attr.type="string">
        <default>blue</default></key><graph edgedefault="undirected">
        <node id="a"/><node id="b"><data key="c">red</data></node></graph></graphml>""")
    theirs = nx.read_graphml(path)
    vorlix_graph.write_graphml(theirs, tmp_path / "again.graphml")
    assert list(vorlix_graph.read(tmp_path / "again.graphml").to_networkx().nodes(data=True)) == \
        [("a", {"colour": "blue"}), ("b", {"colour": "red"})]


def test_html_labels_as_networkx_writes_them(tmp_path):
    nx = networkx()
    pytest.importorskip("pydot", reason="pydot is not installed (python3-pydot)")
    graph = nx.MultiGraph()
    graph.add_node("a", label="<<b>bold</b>>", plain="x < y")
    nx.nx_pydot.write_dot(graph, tmp_path / "theirs.dot")
    graph.nodes["a"]["note"] = "<unbalanced>>"  # not an HTML string to Graphviz: quoted
    vorlix_graph.write_dot(graph, tmp_path / "ours.dot")
    kinds = {p.name: (p.value, p.kind) for p in vorlix_graph.read(tmp_path / "ours.dot").properties("vertex", 0)}
    assert kinds == {"label": ("<<b>bold</b>>", "html"), "note": ("<unbalanced>>", "quoted"),
                     "plain": ("x < y", "quoted")}
    theirs = vorlix_graph.read(tmp_path / "theirs.dot").properties("vertex", 0)
    assert [(p.name, p.kind) for p in theirs if p.name == "label"] == [("label", "html")]
    vorlix_graph.write_graphml(graph, tmp_path / "g.graphml")
    assert nx.read_graphml(tmp_path / "g.graphml").nodes["a"]["label"] == "<<b>bold</b>>"


def test_numpy_scalars_keep_their_numeric_types(tmp_path):
    nx = networkx()
    numpy = pytest.importorskip("numpy", reason="numpy is not installed (python3-numpy)")
    graph = nx.Graph()
    graph.add_node("a", i8=numpy.int8(-3), i32=numpy.int32(7), i64=numpy.int64(2 ** 40),
                   u64=numpy.uint64(2 ** 63), f32=numpy.float32(0.1), f64=numpy.float64(0.2),
                   flag=numpy.bool_(True))
    vorlix_graph.write_graphml(graph, tmp_path / "g.graphml")
    written = vorlix_graph.read(tmp_path / "g.graphml")
    assert {p.name: p.type for p in written.properties("vertex", 0)} == {
        "i8": "int", "i32": "int", "i64": "long", "u64": "long", "f32": "float", "f64": "double",
        "flag": "boolean"}
    theirs = nx.read_graphml(tmp_path / "g.graphml").nodes["a"]
    assert theirs == {"i8": -3, "i32": 7, "i64": 2 ** 40, "u64": 2 ** 63, "f32": float(numpy.float32(0.1)),
                      "f64": 0.2, "flag": True}
    assert numpy.float32(theirs["f32"]) == numpy.float32(0.1)


def test_node_link_json_as_networkx_reads_it(tmp_path):
    nx = networkx()
    graph = nx.MultiDiGraph(title="t")
    graph.add_edge("a", "b", key="k", weight=2.5)
    graph.add_edge("a", "b", key=3, key_note="n")
    graph.add_node("c", size=4)
    vorlix_graph.write_json(graph, tmp_path / "g.json")
    with open(tmp_path / "g.json") as written:
        document = json.load(written)
    assert "edges" in document and "links" not in document
    back = nx.node_link_graph(document, link="edges")
    assert type(back) is nx.MultiDiGraph and back.graph == {"title": "t"}
    assert list(back.nodes(data=True)) == list(graph.nodes(data=True))
    assert list(back.edges(keys=True, data=True)) == list(graph.edges(keys=True, data=True))
    vorlix_graph.write_json(graph, tmp_path / "links.json", edges="links")
    with open(tmp_path / "links.json") as written:
        assert list(nx.node_link_graph(json.load(written)).edges(keys=True)) == [("a", "b", "k"), ("a", "b", 3)]
    single = nx.MultiGraph()
    single.add_edge(1, 2, key="only")
    vorlix_graph.write_json(single, tmp_path / "single.json")
    with open(tmp_path / "single.json") as written:
        assert list(nx.node_link_graph(json.load(written), link="edges").edges(keys=True)) == \
            [("1", "2", "only")]


def test_a_key_property_moves_aside_for_the_key(tmp_path):
    nx = networkx()
    graph = nx.MultiGraph()
    graph.add_edges_from([("a", "b", "k", {"key": "property"})])
    into = io.BytesIO()
    vorlix_graph.write_json(graph, into)
    assert json.loads(into.getvalue())["edges"] == [{"source": "a", "target": "b", "key": "k",
                                                     "_key": "property"}]
