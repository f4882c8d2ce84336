"""Graph.to_scipy_sparse against networkx.to_scipy_sparse_array of the same
graph: on small graphs with parallel edges and self-loops, weights, formats,
and on every corpus file both read (counts and every numeric edge property)."""
import os
import warnings

import pytest

from conftest import corpus_dir, corpus_files

scipy_sparse = pytest.importorskip("scipy.sparse", reason="scipy is not installed (python3-scipy)")
networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
import vorlix_graph  # noqa: E402

NUMERIC_TYPES = ("int", "long", "float", "double")


def assert_same_matrix(ours, theirs):
    assert ours.shape == theirs.shape
    assert ours.dtype == theirs.dtype
    assert (ours != theirs).nnz == 0


def networkx_matrix(graph, weight):
    return networkx.to_scipy_sparse_array(graph.to_networkx(), nodelist=graph.vertex_names(),
                                          weight=weight)


# (name, DOT text) with parallel edges, self-loops (one and two) and weights.
SMALL_GRAPHS = [
    ("directed", b'digraph { a -> b [w=2]; a -> b [w=3]; b -> a; c -> c [w=4]; c -> c; }'),
    ("undirected", b'graph { a -- b [w=2]; b -- a [w=3]; c -- c [w=4]; c -- c; a -- c; d; }'),
    ("undirected real weights", b'graph { a -- b [w=0.5]; b -- b [w=1.25]; }'),
]


@pytest.mark.parametrize("text", [graph for _, graph in SMALL_GRAPHS], ids=[n for n, _ in SMALL_GRAPHS])
@pytest.mark.parametrize("weight", [None, "w"])
def test_parallel_edges_summed_and_self_loops_counted_once(text, weight):
    graph = vorlix_graph.read(text)
    expected = networkx_matrix(graph, weight) if weight is None else networkx.to_scipy_sparse_array(
        _with_numeric(graph.to_networkx(), weight), nodelist=graph.vertex_names(), weight=weight)
    assert_same_matrix(graph.to_scipy_sparse(weight=weight), expected)


def _with_numeric(nx_graph, weight):
    """NetworkX's DOT values are texts: the weights as numbers, as we convert them."""
    for *_, data in nx_graph.edges(data=True):
        if weight in data:
            data[weight] = int(data[weight]) if data[weight].isdigit() else float(data[weight])
    return nx_graph


def test_the_directed_counts_by_hand():
    graph = vorlix_graph.read(SMALL_GRAPHS[0][1])
    assert graph.to_scipy_sparse(weight="w").toarray().tolist() == [[0, 5, 0], [1, 0, 0], [0, 0, 5]]
    assert graph.to_scipy_sparse().toarray().tolist() == [[0, 2, 0], [1, 0, 0], [0, 0, 2]]


def test_format_and_dtype():
    graph = vorlix_graph.read(SMALL_GRAPHS[1][1])
    for format in ("csr", "csc", "coo", "lil", "dok"):
        matrix = graph.to_scipy_sparse(format=format, dtype="float32")
        assert matrix.format == format and matrix.dtype.name == "float32"
    with pytest.raises(ValueError, match="format must be one of csr, csc"):
        graph.to_scipy_sparse(format="dense")


def test_a_weight_that_is_not_a_number_raises():
    graph = vorlix_graph.read(b'digraph { a -> b [w=x]; }')
    with pytest.raises(ValueError) as raised:
        graph.to_scipy_sparse(weight="w")
    assert str(raised.value) == "edge property 'w' (attr.type '') is not a number: 'x'"
    graph = vorlix_graph.read(b'<graphml><key id="w" for="edge" attr.name="w" attr.type="int"/>'
                              b'<graph edgedefault="directed"><node id="a"/><edge source="a" target="a">'
                              b'<data key="w">2.5</data></edge></graph></graphml>')
    with pytest.raises(ValueError) as raised:
        graph.to_scipy_sparse(weight="w")
    assert str(raised.value) == 'edge 0 ("a" to "a"): the value "2.5" of property "w" is not an integer'


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_equal_to_networkx_on_the_corpus(name):
    path = os.path.join(corpus_dir("graphml"), name)
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            networkx.read_graphml(path)
        graph = vorlix_graph.read_graphml(path)
    except Exception as error:  # noqa: BLE001 (either reader refusing the file skips it)
        pytest.skip("not read by both readers: %s" % error)
    if graph.vertex_count == 0:
        pytest.skip("no vertices (NetworkX refuses an empty graph)")
    assert_same_matrix(graph.to_scipy_sparse(), networkx_matrix(graph, None))
    for key, attr_type in graph.keys("edge"):
        if attr_type not in NUMERIC_TYPES:
            continue
        try:
            expected = networkx_matrix(graph, key)
        except (TypeError, ValueError):  # a value NetworkX keeps as text
            with pytest.raises(ValueError):
                graph.to_scipy_sparse(weight=key)
            continue
        assert_same_matrix(graph.to_scipy_sparse(weight=key), expected)
