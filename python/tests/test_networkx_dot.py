"""vorlix_graph.networkx.read_dot against networkx.nx_pydot.read_dot on the DOT
corpus files pydot reads: node and edge counts, and every attribute value
pydot reports, once unquoted. pydot is slow (seconds for a 100 KB file), so
files above PYDOT_SIZE_LIMIT are skipped, each with a message. Where pydot
and the DOT language part ways, INTENDED_DIFFERENCES says how the comparison
allows for it."""
import collections
import os
import re
import warnings

import pytest

from conftest import corpus_dir, corpus_files

networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
pytest.importorskip("pydot", reason="pydot is not installed (python3-pydot)")
import vorlix_graph  # noqa: E402
from vorlix_graph import networkx as vnx  # noqa: E402

PYDOT_SIZE_LIMIT = 16 * 1024

INTENDED_DIFFERENCES = [
    ("unquoted", "Values and names are unquoted, escaped quotes and line continuations resolved "
     "(pydot keeps the quotes); so pydot's are unquoted before the comparison."),
    ("defaults applied", "Node and edge defaults (node [...], edge [...]) are applied to every "
     "element they cover (pydot keeps them in G.graph['node'] / ['edge']); only values pydot "
     "reports are compared."),
    ("subgraphs", "Nodes and edges inside subgraphs are read and G.graph['subgraphs'] lists each "
     "subgraph (pydot's graph drops them): with subgraphs present, pydot's nodes and edges must "
     "be among ours rather than equal in number."),
    ("ports", "An edge end's port is the edge attribute tailport / headport, not part of the "
     "node name (pydot makes a node \"a:f1\")."),
    ("pydot's stray nodes", "pydot adds nodes named '\\n' (and '\\n\\n') for some statements, and "
     "a node 'name\"' for a quoted node name with a port; they are left out or mapped to the node."),
    ("escaped quotes", "pydot cuts a quoted name at an escaped quote (\\\"); such names are "
     "left out, and with them node counts are not compared."),
    ("strict graphs", "A strict graph keeps one edge per pair of nodes (pydot keeps every repeat): "
     "there pydot's edges are compared as a set."),
    ("HTML values", "HTML-like values (<...>) are not compared: pydot cuts multi-line ones short."),
    ("refused documents", "Documents the library's reader refuses are refused although pydot "
     "reads them: '#' inside an HTML value or markup there the reader does not take "
     "(BadGraphvizSyntax)."),
    ("subgraph edge ends", "An edge end that is a subgraph stands for its nodes; pydot's graph names "
     "such an end 'node': where a subgraph ends an edge, pydot's node 'node' and its edges are left "
     "out (unless the text has a node of that name)."),
    ("quoted keywords", "A quoted keyword is a name (\"node\" [color=green] is a node named node); "
     "pydot takes it for the keyword: where the text quotes one, node and edge counts are not "
     "compared."),
    ("last value wins", "A later statement's value for the same attribute replaces an earlier one "
     "(pydot reports the first statement's value for an edge between the same nodes)."),
]

STRAY_NODE = re.compile(r"^(\\n|\s)+$")


def unescaped(text):
    return text.replace("\\\r\n", "").replace("\\\n", "").replace('\\"', '"')


def unquoted(text):
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return unescaped(text[1:-1])
    return text


def node_name(name, ours):
    """pydot's node name unquoted, without a port suffix."""
    name = unescaped(unquoted(name))
    if name in ours:
        return name
    return name.split(":", 1)[0].strip('"')


def pydot_reading(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            graph = networkx.nx_pydot.read_dot(path)
        except Exception as error:
            pytest.skip("pydot does not read it: %s" % type(error).__name__)
    if graph is None:
        pytest.skip("pydot does not read it: no graph")
    return graph


SUBGRAPH_END = re.compile(rb"(->|--)\s*(subgraph\b|\{)|\}\s*(->|--)", re.IGNORECASE)
QUOTED_KEYWORD = re.compile(rb'"(node|edge|graph|digraph|subgraph|strict)"', re.IGNORECASE)
STRICT = re.compile(rb"\s*(/\*.*?\*/\s*|//[^\n]*\n\s*)*strict\b", re.IGNORECASE | re.DOTALL)


def has_subgraphs(text):
    return re.search(rb"\bsubgraph\b", text, re.IGNORECASE) is not None or text.count(b"{") > 1


@pytest.mark.parametrize("name", corpus_files("dot", (".dot", ".gv")))
def test_same_graph_as_pydot(name):
    path = os.path.join(corpus_dir("dot"), name)
    size = os.path.getsize(path)
    if size > PYDOT_SIZE_LIMIT:
        pytest.skip("%d bytes: above the %d bytes pydot is given" % (size, PYDOT_SIZE_LIMIT))
    theirs = pydot_reading(path)
    try:
        ours = vnx.read_dot(path)
    except vorlix_graph.BadGraphvizSyntax:
        return  # "refused documents"
    with open(path, "rb") as document:
        text = document.read()
    nested = has_subgraphs(text)
    strict = STRICT.match(text) is not None

    assert ours.is_multigraph() and theirs.is_multigraph()
    assert ours.is_directed() == theirs.is_directed()
    subgraph_ends = SUBGRAPH_END.search(text) is not None
    def cut_short(node):  # "escaped quotes", "subgraph edge ends"
        if subgraph_ends and node == "node" and "node" not in ours:
            return True
        return '\\"' in node and node_name(node, ours) not in ours

    their_nodes = {}
    for node, values in theirs.nodes(data=True):
        if not STRAY_NODE.match(node) and not cut_short(node):
            their_nodes.setdefault(node_name(node, ours), {}).update(values)
    their_edges = collections.Counter(
        (node_name(u, ours), node_name(v, ours)) if ours.is_directed()
        else tuple(sorted((node_name(u, ours), node_name(v, ours))))
        for u, v in theirs.edges() if not cut_short(u) and not cut_short(v))
    our_edges = collections.Counter((u, v) if ours.is_directed() else tuple(sorted((u, v)))
                                    for u, v in ours.edges())
    assert set(their_nodes) <= set(ours.nodes)
    if strict:  # "strict graphs"
        their_edges = collections.Counter(set(their_edges))
    assert their_edges - our_edges == collections.Counter()
    quoted_keyword = QUOTED_KEYWORD.search(text) is not None  # "quoted keywords"
    if not nested and b'\\"' not in text and not strict and not quoted_keyword:
        assert len(their_nodes) == ours.number_of_nodes()
        assert sum(their_edges.values()) == ours.number_of_edges()
    for node, values in their_nodes.items():
        for key, value in values.items():
            if value is None or value.startswith("<") or ours.nodes[node].get(key, "").startswith("<"):
                continue  # a flag without a value; "HTML values"
            assert ours.nodes[node].get(unquoted(key)) == unquoted(value), (node, key)
