"""Reading into vorlix_graph.Graph: every kind of source, the format decision,
what the Graph hands out (structure, properties with types and kinds, ports,
subgraphs, nested-graph parents, hyperedges), edge_index, to_pandas, building
by hand, and threads reading at once."""
import io
import pathlib
import threading

import pytest

import vorlix_graph

GRAPHML = (b'<?xml version="1.0"?>\n'
           b'<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n'
           b'<key id="c" for="node" attr.name="color" attr.type="string"><default>red</default></key>\n'
           b'<key id="w" for="edge" attr.name="weight" attr.type="double"/>\n'
           b'<key id="t" for="graph" attr.name="title"/>\n'
           b'<graph id="G" edgedefault="directed">\n'
           b'<data key="t">Two  words</data>\n'
           b'<node id="a"><data key="c">blue</data></node>\n'
           b'<node id="b"><graph id="b:" edgedefault="directed"><node id="b::x"/></graph></node>\n'
           b'<edge id="e0" source="a" target="b" sourceport="out"><data key="w">0.5</data></edge>\n'
           b'<edge source="b" target="b::x"/>\n'
           b'<hyperedge><endpoint node="a" port="p"/><endpoint node="b"/></hyperedge>\n'
           b'</graph>\n<graph edgedefault="undirected"><node id="z"/></graph>\n</graphml>\n')

DOT = (b'digraph G {\n  rankdir=LR;\n  node [shape=box];\n  a -> b:p1:n [label="x \\"y\\""];\n'
       b'  subgraph cluster_0 { label=<<i>c0</i>>; c; d -> c; }\n}\n')


def test_every_kind_of_source_reads_the_same_graph(tmp_path):
    path = tmp_path / "graph.graphml"
    path.write_bytes(GRAPHML)
    with open(path, "rb") as binary:
        from_file = vorlix_graph.read(binary)
    sources = [str(path), path, GRAPHML, bytearray(GRAPHML), memoryview(GRAPHML), io.BytesIO(GRAPHML)]
    graphs = [vorlix_graph.read(source) for source in sources] + [from_file]
    for graph in graphs:
        assert graph.format == "graphml"
        assert graph.vertex_names() == ["a", "b", "z", "b::x"]  # nested graphs after the top
        assert graph.edges() == [(0, 1), (1, 3)]
    with open(path, "r") as text:
        with pytest.raises(TypeError, match="a binary file object is needed"):
            vorlix_graph.read(text)


# (file name, content, format argument, the format read)
FORMAT_CASES = [
    ("g.graphml", GRAPHML, None, "graphml"),
    ("g.XML", GRAPHML, None, "graphml"),
    ("g.gv", DOT, None, "dot"),
    ("g.DOT", DOT, None, "dot"),
    ("noextension", GRAPHML, None, "graphml"),
    ("noextension", b"\xef\xbb\xbf \r\n\t" + GRAPHML, None, "graphml"),
    ("noextension", DOT, None, "dot"),
    ("dir.d/noextension", DOT, None, "dot"),
    ("g.txt", GRAPHML, None, "graphml"),
    ("g.graphml", DOT, "dot", "dot"),
    ("g.dot", GRAPHML, "graphml", "graphml"),
]


@pytest.mark.parametrize("name,content,format,expected", FORMAT_CASES)
def test_the_format_from_the_extension_then_the_content(tmp_path, name, content, format, expected):
    path = tmp_path / name
    path.parent.mkdir(exist_ok=True)
    path.write_bytes(content)
    assert vorlix_graph.read(path, format=format).format == expected
    named = io.BytesIO(content)
    named.name = str(path)
    assert vorlix_graph.read(named, format=format).format == expected


def test_the_graphml_graph_as_read():
    graph = vorlix_graph.read(GRAPHML)
    assert repr(graph) == "<vorlix_graph.Graph directed, 4 vertices, 2 edges>"
    assert (graph.directed, graph.vertex_count, graph.edge_count, len(graph)) == (True, 4, 2, 4)
    assert graph.edge_ids() == ["e0", ""]
    assert graph.edge_id(0) == "e0"
    assert graph.edge(1) == (1, 3)
    assert graph.graph_properties() == {"title": "Two words"}
    assert graph.vertex_properties(0) == {"color": "blue"}
    assert graph.vertex_properties(2) == {"color": "red"}
    assert graph.edge_properties(0) == {"weight": "0.5"}
    assert graph.properties("vertex", 1) == [("color", "red", "string", "quoted")]
    assert graph.properties("graph") == [vorlix_graph.Property("title", "Two words", "", "quoted")]
    assert graph.keys("vertex") == [("color", "string")]
    assert graph.keys("edge") == [("weight", "double")]
    assert graph.edge_ports(0) == ((("out",), ""), ((), ""))
    assert graph.edge_ports(1) is None
    assert [graph.vertex_parent(v) for v in range(4)] == [None, None, None, 1]
    assert graph.has_vertex_parents
    assert graph.hyperedges() == [[(0, "p"), (1, "")]]
    assert graph.subgraph_count == 0
    with pytest.raises(IndexError):
        graph.vertex_name(4)
    with pytest.raises(IndexError):
        graph.edge_ports(2)


YED = (b"<graphml><key id='n' for='node' yfiles.type='nodegraphics'/>"
       b"<key id='e' for='edge' yfiles.type='edgegraphics'/><graph edgedefault='directed'>"
       b"<node id='a'><data key='n'><y:ShapeNode><y:Geometry x='1.5' y='2' width='3' height='4'/>"
       b"<y:Fill color='#FFCC00'/><y:NodeLabel>A</y:NodeLabel></y:ShapeNode></data></node><node id='b'/>"
       b"<edge source='a' target='b'><data key='e'><y:PolyLineEdge><y:LineStyle color='#FF0000' width='2'/>"
       b"<y:EdgeLabel>e</y:EdgeLabel></y:PolyLineEdge></data></edge></graph></graphml>")


def test_yed_graphics_only_when_asked(tmp_path):
    assert vorlix_graph.read(YED).vertex_properties(0) == {"": ""}
    path = tmp_path / "drawn.graphml"
    path.write_bytes(YED)
    for source in (YED, path):
        graph = vorlix_graph.read(source, graphics=True)
        assert graph.properties("vertex", 0) == [
            ("label", "A", "string", "quoted"), ("x", "1.5", "double", "quoted"),
            ("y", "2", "double", "quoted"), ("width", "3", "double", "quoted"),
            ("height", "4", "double", "quoted"), ("fill", "#FFCC00", "string", "quoted")]
        assert graph.edge_properties(0) == {"label": "e", "line_color": "#FF0000", "line_width": "2"}
        assert graph.vertex_properties(1) == {}


def test_one_graph_chosen_by_index():
    assert vorlix_graph.read_graphml(GRAPHML, graph_index=1).vertex_names() == ["z"]
    assert vorlix_graph.read_dot(b"graph {a} digraph {b -> c}", graph_index=1).vertex_names() == ["b", "c"]


def test_the_dot_graph_as_read():
    graph = vorlix_graph.read(DOT)
    assert graph.format == "dot"
    assert graph.vertex_names() == ["a", "b", "c", "d"]
    assert graph.edges() == [(0, 1), (3, 2)]
    assert graph.edge_properties(0) == {"label": 'x "y"'}
    assert graph.edge_ports(0) == (((), ""), (("p1", "n"), ""))
    assert graph.graph_properties() == {"rankdir": "LR"}
    assert graph.properties("vertex", 0) == [("shape", "box", "", "bare")]
    assert graph.subgraph_count == 1
    assert graph.subgraph_name(0) == "cluster_0"
    assert graph.properties("subgraph", 0) == [("label", "<<i>c0</i>>", "", "html")]
    assert graph.subgraph_members(0) == [(2, False), (3, False)]


def test_edge_index_gives_two_integer_arrays():
    numpy = pytest.importorskip("numpy", reason="numpy is not installed (python3-numpy)")
    sources, targets = vorlix_graph.read(GRAPHML).edge_index()
    assert sources.dtype == numpy.int64 and targets.dtype == numpy.int64
    assert sources.tolist() == [0, 1] and targets.tolist() == [1, 3]
    empty_sources, _ = vorlix_graph.Graph().edge_index()
    assert empty_sources.shape == (0,)


def test_to_pandas_gives_a_node_and_an_edge_frame():
    pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")
    nodes, edges = vorlix_graph.read(GRAPHML).to_pandas()
    assert list(nodes.columns) == ["name", "color"]
    assert nodes.values.tolist() == [["a", "blue"], ["b", "red"], ["z", "red"], ["b::x", "red"]]
    assert list(edges.columns) == ["source", "target", "id", "weight"]
    assert edges[["source", "target", "id"]].values.tolist() == [["a", "b", "e0"], ["b", "b::x", ""]]
    assert str(edges["weight"].dtype) == "float64" and edges["weight"].tolist()[0] == 0.5
    assert edges["weight"].isna().tolist() == [False, True]


def test_building_by_hand():
    graph = vorlix_graph.Graph(directed=False)
    a, b = graph.add_vertex("a"), graph.add_vertex("b")
    edge = graph.add_edge(a, b)
    graph.set_edge_id(edge, "e")
    graph.set_vertex_property(a, "n", "1", "int")
    graph.set_edge_property(edge, "w", "x", kind="bare")
    graph.set_graph_property("g", "v")
    graph.set_edge_ports(edge, (["p"], "n"), None)
    sub = graph.add_subgraph("s")
    graph.add_subgraph_member(sub, b)
    graph.set_subgraph_property(sub, "label", "S")
    graph.set_vertex_parent(b, a)
    graph.add_hyperedge([(a, ""), (b, "q")])
    assert graph.properties("vertex", a) == [("n", "1", "int", "quoted")]
    assert graph.properties("edge", edge) == [("w", "x", "", "bare")]
    assert graph.edge_ports(edge) == ((("p",), "n"), ((), ""))
    assert graph.subgraph_members(sub) == [(b, False)]
    assert graph.vertex_parent(b) == a
    assert graph.hyperedges() == [[(a, ""), (b, "q")]]
    for call in (lambda: graph.add_edge(a, 7), lambda: graph.set_vertex_property(5, "n", "1"),
                 lambda: graph.add_subgraph_member(sub, 3, True), lambda: graph.add_hyperedge([(9, "")])):
        with pytest.raises(IndexError):
            call()
    with pytest.raises(ValueError, match="kind must be"):
        graph.set_graph_property("g", "v", kind="plain")
    with pytest.raises(ValueError, match="domain must be"):
        graph.keys("node")
    with pytest.raises(ValueError, match="at most two location parts"):
        graph.set_edge_ports(edge, (["a", "b", "c"], ""), None)


def large_document(vertices):
    parts = [b'<graphml><key id="k" for="node" attr.name="n" attr.type="int"/>'
             b'<graph edgedefault="directed">']
    parts += [b'<node id="n%d"><data key="k">%d</data></node>' % (v, v) for v in range(vertices)]
    parts += [b'<edge source="n%d" target="n%d"/>' % (v, (v * 7 + 1) % vertices) for v in range(vertices)]
    return b"".join(parts) + b"</graph></graphml>"


def test_threads_read_at_the_same_time():
    document = large_document(20000)
    dot = b"digraph {" + b"".join(b"a%d -> a%d;" % (v, v + 1) for v in range(20000)) + b"}"
    expected = (vorlix_graph.read(document).edges(), vorlix_graph.read(dot).edges())
    results, failures = [], []
    start = threading.Barrier(4)

    def work(data, which):
        try:
            start.wait()
            for _ in range(3):
                results.append((which, vorlix_graph.read(data).edges()))
        except Exception as error:  # reported below
            failures.append(error)

    threads = [threading.Thread(target=work, args=(data, which))
               for data, which in ((document, 0), (dot, 1), (document, 0), (dot, 1))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    assert len(results) == 12
    assert all(edges == expected[which] for which, edges in results)


LISTS = (b"<graphml><key id='p' for='node' attr.name='pos' attr.type='vector_float'/>"
         b"<key id='i' for='node' attr.name='ids' attr.type='int[]'/>"
         b"<key id='b' for='node' attr.name='flags' attr.type='vector_bool'/>"
         b"<key id='s' for='node' attr.name='names' attr.type='string[]'/>"
         b"<key id='w' for='edge' attr.name='w' attr.type='double'/>"
         b"<graph edgedefault='undirected'>"
         b"<node id='a'><data key='p'>-0x1.8613584cdaf0ep+6, 0x1.8p+0</data><data key='i'>1, -2</data>"
         b"<data key='b'>true, 0</data><data key='s'>x, \"y, z\"</data></node>"
         b"<node id='b'><data key='p'>-0x1.8613584cdaf0ep+6, 0x1.8p+0</data><data key='i'>1, oops</data>"
         b"<data key='s'></data></node>"
         b"<edge source='a' target='b'><data key='w'>0x1.8p+1</data></edge></graph></graphml>")


def test_list_types_become_lists():
    networkx = pytest.importorskip("networkx")
    graph = vorlix_graph.read(LISTS)
    assert graph.vertex_properties(0)["pos"] == "-0x1.8613584cdaf0ep+6, 0x1.8p+0"  # the text as written
    converted = graph.to_networkx()
    assert converted.nodes["a"] == {"pos": [float.fromhex("-0x1.8613584cdaf0ep+6"), 1.5], "ids": [1, -2],
                                    "flags": [True, False], "names": ["x", "y, z"]}
    # An unparsable list stays text; equal texts give lists of their own.
    assert converted.nodes["b"] == {"pos": [float.fromhex("-0x1.8613584cdaf0ep+6"), 1.5], "ids": "1, oops",
                                    "names": []}
    assert converted.nodes["a"]["pos"] is not converted.nodes["b"]["pos"]
    assert converted.edges["a", "b"]["w"] == 3.0
    from vorlix_graph import networkx as dropin
    assert dict(dropin.read_graphml(io.BytesIO(LISTS)).nodes(data=True)) == dict(converted.nodes(data=True))
