"""vorlix_graph.dask on a LocalCluster of two worker processes on loopback,
against a serial loop over the same files."""
import os

import pytest

pandas = pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")

pytest.importorskip("dask", reason="dask is not installed (python3-dask)")
distributed = pytest.importorskip("distributed", reason="distributed is not installed "
                                  "(python3-distributed)")
import dask  # noqa: E402

import vorlix_graph  # noqa: E402
from vorlix_graph import dask as vdask  # noqa: E402

FILES = {
    "a.graphml": b'<graphml><key id="w" for="edge" attr.name="weight" attr.type="double"/>'
                 b'<graph edgedefault="directed"><edge id="e1" source="x" target="y">'
                 b'<data key="w">2.5</data></edge><edge source="y" target="z"/></graph></graphml>',
    "b.dot": b'graph { p -- q [color=red]; q -- r; }',
    "c.gv": b'digraph { s -> t [weight=3, color="blue"]; }',
}
BROKEN = {"d.dot": b"digraph { -> }"}

# distributed's own use of tornado, not ours.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       host="127.0.0.1", dashboard_address=None)
    with distributed.Client(cluster) as connected:
        yield connected
    cluster.close()


@pytest.fixture
def files(tmp_path):
    paths = []
    for name, content in {**FILES, **BROKEN}.items():
        (tmp_path / name).write_bytes(content)
        paths.append(str(tmp_path / name))
    return paths


def serial_edges(paths):
    rows = []
    for path in paths:
        graph = vorlix_graph.read(path)
        names = graph.vertex_names()
        for edge, (source, target) in enumerate(graph.edges()):
            rows.append(dict(file=path, source=names[source], target=names[target],
                             id=graph.edge_id(edge), **graph.edge_properties(edge)))
    return rows


def test_read_edges_on_two_worker_processes_equals_a_serial_loop(client, files):
    good = files[:len(FILES)]
    frame = vdask.read_edges(good)
    assert list(frame.columns) == ["file", "source", "target", "id", "weight", "color"]
    assert frame.npartitions == len(good)
    computed = frame.compute()
    expected = serial_edges(good)
    rows = [{name: value for name, value in row.items() if value is not None}
            for row in computed.to_dict("records")]
    assert rows == expected
    workers = client.run(os.getpid)
    assert len(set(workers.values())) == 2 and os.getpid() not in workers.values()


def test_read_edges_with_the_properties_named(client, files):
    frame = vdask.read_edges(files[:len(FILES)], properties=["color"])
    assert list(frame.columns) == ["file", "source", "target", "id", "color"]
    assert frame.compute()["color"].tolist() == [None, None, "red", None, "blue"]


def test_read_summaries_reports_every_file(client, files):
    computed = vdask.read_summaries(files, files_per_partition=2).compute()
    assert computed["file"].tolist() == files
    assert computed["format"].tolist() == ["graphml", "dot", "dot", None]
    assert computed["vertices"].tolist() == [3, 3, 2, None]
    assert computed["edges"].tolist() == [2, 2, 1, None]
    assert computed["directed"].tolist() == [True, False, True, None]
    assert computed["edge_properties"].tolist() == ["weight", "color", "color,weight", None]
    errors = computed["error"].tolist()
    assert errors[:3] == [None, None, None]
    assert errors[3].startswith("BadGraphvizSyntax: ")


def test_a_broken_file_fails_read_edges(client, files):
    with pytest.raises(vorlix_graph.BadGraphvizSyntax):
        vdask.read_edges(files).compute()


TYPED = {
    "t1.graphml": b'<graphml><key id="n" for="edge" attr.name="count" attr.type="int"/>'
                  b'<key id="f" for="edge" attr.name="flag" attr.type="boolean"/>'
                  b'<key id="m" for="edge" attr.name="mixed" attr.type="double"/>'
                  b'<graph edgedefault="directed"><edge source="a" target="b">'
                  b'<data key="n">4</data><data key="f">true</data><data key="m">1.50</data></edge>'
                  b'<edge source="b" target="c"/></graph></graphml>',
    "t2.graphml": b'<graphml><key id="w" for="edge" attr.name="weight" attr.type="float"/>'
                  b'<key id="m" for="all" attr.name="mixed" attr.type="string"/>'
                  b'<graph edgedefault="directed"><edge source="c" target="d"><data key="w">0.5</data>'
                  b'<data key="m">x</data></edge></graph></graphml>',
}


@pytest.fixture
def typed_files(tmp_path):
    paths = []
    for name, content in TYPED.items():
        (tmp_path / name).write_bytes(content)
        paths.append(str(tmp_path / name))
    return paths


def test_one_typed_schema_known_before_computing(client, typed_files):
    frame = vdask.read_edges(typed_files)
    assert {name: str(dtype) for name, dtype in frame.dtypes.items()} == {
        "file": "object", "source": "object", "target": "object", "id": "object",
        "count": "Int64", "flag": "boolean", "mixed": "object", "weight": "float64"}
    computed = frame.compute()
    assert {name: str(dtype) for name, dtype in computed.dtypes.items()} == \
        {name: str(dtype) for name, dtype in frame.dtypes.items()}
    assert computed["count"].tolist() == [4, pandas.NA, pandas.NA]
    assert computed["flag"].tolist() == [True, pandas.NA, pandas.NA]
    # Typed double in one file, string in the other: the text as written in both.
    assert computed["mixed"].tolist() == ["1.50", None, "x"]
    assert computed["weight"].fillna(-1).tolist() == [-1, -1, 0.5]


def test_global_vertex_numbers_are_consistent_across_files(client, typed_files):
    frame = vdask.read_edges(typed_files, properties=[], vertex_ids="global")
    assert str(frame.dtypes["source"]) == "int64"
    computed = frame.compute()
    # a b c from the first file, then d from the second.
    assert computed["source"].tolist() == [0, 1, 2]
    assert computed["target"].tolist() == [1, 2, 3]
    with pytest.raises(ValueError):
        vdask.read_edges(typed_files, vertex_ids="local")


def generated_graphml(edges):
    """Edges with ids, typed values (some missing), defaults, comments and CDATA
    between them, and ends first met in any range."""
    parts = [b'<?xml version="1.0"?>\n<!-- a <edge in a comment -->\n<graphml>'
             b'<key id="w" for="edge" attr.name="weight" attr.type="double"><default>1</default></key>'
             b'<key id="c" for="edge" attr.name="count" attr.type="long"/>'
             b'<key id="t" for="edge" attr.name="note" attr.type="string"/>'
             b'<graph edgedefault="undirected">']
    for edge in range(edges):
        data = b""
        if edge % 3:
            data += b'<data key="w">%d.5</data>' % edge
        if edge % 5 == 0:
            data += b'<data key="c">%d</data>' % (edge * 7)
        if edge % 7 == 0:
            data += b'<data key="t"><![CDATA[<edge source="x"> %d]]></data>' % edge
        parts.append(b'\n<edge id="e%d" source="v%d" target="v%d">%s</edge>' %
                     (edge, edge % 97, (edge * 31) % 89, data))
        if edge % 50 == 0:
            parts.append(b"<!-- <edge source='no' target='no'/> -->")
    parts.append(b"</graph></graphml>\n")
    return b"".join(parts)


@pytest.mark.parametrize("vertex_ids", ["names", "global"])
def test_byte_ranges_give_the_rows_of_a_serial_read(client, tmp_path, typed_files, vertex_ids):
    big = tmp_path / "big.graphml"
    big.write_bytes(generated_graphml(600))
    paths = [str(big)] + typed_files
    whole = vdask.read_edges(paths, vertex_ids=vertex_ids)
    split = vdask.read_edges(paths, vertex_ids=vertex_ids, blocksize=1000)
    assert split.npartitions == -(-os.path.getsize(big) // 1000) + len(typed_files)
    assert whole.npartitions == len(paths)
    assert dict(split.dtypes) == dict(whole.dtypes)
    expected = whole.compute().reset_index(drop=True)
    computed = split.compute().reset_index(drop=True)
    assert len(computed) == 600 + 3
    pandas.testing.assert_frame_equal(computed, expected)
    assert computed["id"].tolist()[:600] == ["e%d" % edge for edge in range(600)]


def has_nested_graphs(path):
    graph = vorlix_graph.read(path)
    return any(graph.vertex_parent(vertex) is not None for vertex in range(graph.vertex_count))


def test_byte_ranges_of_every_corpus_file(client):
    """Every corpus file that reads, but those with nested graphs, whose edges
    byte ranges leave out."""
    from conftest import corpus_dir
    folder = corpus_dir("graphml")
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                   if name.endswith(".graphml"))
    compared = 0
    for path in paths:
        try:
            if has_nested_graphs(path):
                continue
        except (vorlix_graph.Error, OSError):
            continue
        expected, computed = dask.compute(vdask.read_edges([path]),
                                          vdask.read_edges([path], blocksize="512B"))
        pandas.testing.assert_frame_equal(computed.reset_index(drop=True),
                                          expected.reset_index(drop=True), obj=path)
        compared += 1
    assert compared > 30
