"""Errors cross into Python as vorlix_graph.Error subclasses, one per library
error class in the library's hierarchy, with the library's message unchanged
and line/column where the error knows them; no input crashes the interpreter."""
import io
import os
import random

import pytest

import vorlix_graph
from vorlix_graph import _core

# Library class, Python class, the Python bases up to Error, what(), line, column.
THROWN = [
    ("parse_error", "ParseError", ["GraphException"], "parse error: test", None, None),
    ("directed_graph_error", "DirectedGraphError", ["GraphException"],
     "read_graphviz: Tried to read a directed graph into an undirected graph.", None, None),
    ("undirected_graph_error", "UndirectedGraphError", ["GraphException"],
     "read_graphviz: Tried to read an undirected graph into a directed graph.", None, None),
    ("bad_parallel_edge", "BadParallelEdge", ["GraphException"],
     "Failed to add parallel edge: (a,b)\n", None, None),
    ("bad_graphviz_syntax", "BadGraphvizSyntax", ["GraphException"], "test", 3, 4),
    ("graph_exception", "GraphException", [], "std::exception", None, None),
    ("graph_format_error", "GraphFormatError", ["GraphException"], "test", None, None),
    ("bad_lexical_cast", "BadLexicalCast", [],
     "bad lexical cast: source type value could not be interpreted as target", None, None),
    ("regex_error", "RegexError", [], "Unmatched marking parenthesis ( or \\(.", None, None),
    ("ptree_error", "PtreeError", [], "test", None, None),
    ("ptree_bad_path", "PtreeBadPath", ["PtreeError"], "test (a/b)", None, None),
    ("ptree_bad_data", "PtreeBadData", ["PtreeError"], "test", None, None),
    ("file_parser_error", "FileParserError", ["PtreeError"], "file(5): test", 5, None),
    ("xml_parser_error", "XmlParserError", ["FileParserError", "PtreeError"],
     "<unspecified file>(6): test", 6, None),
]


@pytest.mark.parametrize("library_name,python_name,bases,message,line,column", THROWN)
def test_every_library_error_class_is_raised_as_its_own(library_name, python_name, bases, message,
                                                        line, column):
    python_class = getattr(vorlix_graph, python_name)
    with pytest.raises(python_class) as caught:
        _core._throw_library_error(library_name)
    error = caught.value
    assert type(error) is python_class
    assert [c.__name__ for c in type(error).__mro__[1:-3]] == bases + ["Error"]
    assert str(error) == message
    assert (error.line, error.column) == (line, column)
    assert python_class.__module__ == "vorlix_graph"


GRAPHML = b'<graphml xmlns="http://graphml.graphdrawing.org/xmlns">%s</graphml>'

# Documents and the error each raises: class, message, line, column.
DOCUMENTS = [
    (b"<graphml><graph>", "graphml", "XmlParserError",
     "<unspecified file>(1): unexpected end of data", 1, None),
    (b"<graphml>\n<graph>\n</graphm>", "graphml", "XmlParserError", None, 3, None),
    # Forcing GraphML on other XML says what the document is.
    (b"<top/>", "graphml", "GraphFormatError", "XML whose root element is 'top', not GraphML or DOT",
     None, None),
    (GRAPHML % b'<graph edgedefault="directed"><node/></graph>', "graphml", "PtreeBadPath",
     "No such node (<xmlattr>/id)", None, None),
    (GRAPHML % b'<key id="k" for="nodes"/><graph edgedefault="directed"/>', "graphml",
     "ParseError", "parse error: Attribute for is not valid: nodes", None, None),
    (GRAPHML % b'<graph edgedefault="directed"><edge source="a" target="b"/>'
                b'<edge source="a" target="b" directed="false"/></graph>', "graphml",
     "DirectedGraphError",  # the error of the second read, as undirected, with the mixing edge
     "read_graphviz: Tried to read a directed graph into an undirected graph. (a GraphML file "
     "mixing directed and undirected edges: the edge from 'a' to 'b' at line 1, column 115 is "
     "undirected, the edges before it directed)", 1, 115),
    (GRAPHML % b'<graph edgedefault="undirected"><edge source="a" target="b" directed="true"/>'
                b'<edge source="a" target="b" directed="false"/></graph>', "graphml",
     "UndirectedGraphError",
     "read_graphviz: Tried to read an undirected graph into a directed graph. (a GraphML file "
     "mixing directed and undirected edges: the edge from 'a' to 'b' at line 1, column 133 is "
     "undirected, the edges before it directed)", 1, 133),
    (b"digraph {\n  a -> ;\n}", "dot", "BadGraphvizSyntax", None, 2, 8),
    (b"graph { a -> b }", "dot", "BadGraphvizSyntax", None, 1, 11),
    (b"", None, "GraphFormatError", "empty input: no GraphML or DOT text", None, None),
    (b"\x00\x01", None, "GraphFormatError", "binary data, not GraphML or DOT text", None, None),
    (b"<html/>", None, "GraphFormatError", "XML whose root element is 'html', not GraphML or DOT",
     None, None),
    (b"digraph {a} digraph {b}", None, "GraphFormatError",
     "the DOT text holds 2 graphs: choose one by its index (0 to 1) with graph_index=N", None, None),
]


@pytest.mark.parametrize("document,format,python_name,message,line,column", DOCUMENTS)
def test_documents_raise_the_error_of_their_fault(document, format, python_name, message, line, column):
    with pytest.raises(getattr(vorlix_graph, python_name)) as caught:
        vorlix_graph.read(document, format=format)
    assert type(caught.value).__name__ == python_name
    if message is not None:
        assert str(caught.value) == message
    assert (caught.value.line, caught.value.column) == (line, column)


def test_an_xml_error_names_the_file_read(tmp_path):
    path = tmp_path / "broken.graphml"
    path.write_bytes(b"<graphml>\n<graph>\n</graph x>\n")
    for source in (path, str(path)):
        with pytest.raises(vorlix_graph.XmlParserError) as caught:
            vorlix_graph.read(source)
        assert str(caught.value) == "%s(3): expected >" % path
        assert caught.value.line == 3
    with open(path, "rb") as opened:
        with pytest.raises(vorlix_graph.XmlParserError) as caught:
            vorlix_graph.read(opened)
    assert str(caught.value) == "%s(3): expected >" % path


def test_a_repeated_edge_where_parallel_edges_are_refused():
    document = GRAPHML % b'<graph edgedefault="directed"><edge source="a" target="b"/>' \
                         b'<edge source="a" target="b"/></graph>'
    assert vorlix_graph.read(document).edge_count == 2
    with pytest.raises(vorlix_graph.BadParallelEdge) as caught:
        vorlix_graph.read(document, parallel_edges=False)
    assert str(caught.value) == "Failed to add parallel edge: (a,b)\n"


def test_a_message_quoting_bytes_that_are_not_utf8_keeps_them_visible():
    with pytest.raises(vorlix_graph.BadGraphvizSyntax) as caught:
        vorlix_graph.read(b'digraph { "\xff"; } \xff', format="dot")
    assert "\\xff" in str(caught.value)


def test_the_python_errors_of_the_module_itself():
    with pytest.raises(FileNotFoundError) as caught:
        vorlix_graph.read("/nonexistent/graph.graphml")
    assert caught.value.filename == "/nonexistent/graph.graphml"
    named_json = io.BytesIO(b"{}")
    named_json.name = "graph.json"
    with pytest.raises(vorlix_graph.GraphFormatError, match="neither GraphML nor DOT"):
        vorlix_graph.read(named_json)
    with pytest.raises(IsADirectoryError):
        vorlix_graph.read(os.path.dirname(__file__))
    with pytest.raises(ValueError, match='format must be "graphml", "dot" or None'):
        vorlix_graph.read(b"digraph {}", format="gml")
    with pytest.raises(TypeError, match="source must be a path, bytes or a binary file object"):
        vorlix_graph.read(42)


def mutations(seed, document, count):
    generator = random.Random(seed)
    for _ in range(count):
        data = bytearray(document)
        for _ in range(generator.randint(1, 8)):
            at = generator.randrange(len(data))
            choice = generator.randrange(3)
            if choice == 0:
                data[at] = generator.randrange(256)
            elif choice == 1:
                del data[at:at + generator.randint(1, 16)]
            else:
                data[at:at] = bytes(generator.choice(b"<>\"'&;:{}[]=-/\\#\n\x00"))
        yield bytes(data)


SEEDS = [
    (GRAPHML % b'<key id="k" for="node" attr.name="w" attr.type="int"><default>1</default></key>'
                b'<graph edgedefault="directed"><node id="a"><data key="k">2</data>'
                b'<graph id="a:" edgedefault="directed"><node id="a::b"/></graph></node>'
                b'<hyperedge><endpoint node="a"/><endpoint node="a::b"/></hyperedge>'
                b'<edge source="a" target="a::b" sourceport="p"/></graph>', "graphml"),
    (b'strict digraph G { node [shape=box]; a:p:n -> b:s [label="x\\"y"]; '
     b'subgraph cluster_0 { c -> {d e} } f [label=<<b>h</b>>]; }', "dot"),
]


@pytest.mark.parametrize("seed,format", SEEDS)
def test_mangled_documents_read_or_raise_an_error_never_worse(seed, format):
    for mangled in mutations(len(seed), seed, 400):
        try:
            graph = vorlix_graph.read(mangled, format=format)
        except vorlix_graph.Error:
            continue
        graph.to_networkx() if _has_networkx() else None
        graph.edge_index()


def _has_networkx():
    try:
        import networkx  # noqa: F401
        return True
    except ImportError:
        return False
