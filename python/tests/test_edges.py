"""read_edges and iter_edges held against read(): the same vertex numbers,
names and edges as Graph.edge_index(), the values typed from attr.type as the
typed accessors read them, and the batches of iter_edges adding up to
read_edges' frame; read(threads=..., properties=...) on the same files."""
import math
import os
import warnings

import pytest

import vorlix_graph
from conftest import corpus_dir, corpus_files

numpy = pytest.importorskip("numpy", reason="NumPy is not installed (python3-numpy)")
pandas = pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")

TYPED = (b'<graphml>'
         b'<key id="n" for="edge" attr.name="count" attr.type="int"/>'
         b'<key id="w" for="edge" attr.name="weight" attr.type="double"><default>1.5</default></key>'
         b'<key id="b" for="edge" attr.name="ok" attr.type="boolean"/>'
         b'<key id="s" for="edge" attr.name="label" attr.type="string"/>'
         b'<key id="v" for="node" attr.name="size" attr.type="int"/>'
         b'<graph edgedefault="directed">'
         b'<node id="b"><data key="v">3</data></node><node id="a"/>'
         b'<edge id="e1" source="a" target="b"><data key="n"> 7 </data><data key="b">TRUE</data>'
         b'<data key="s">x &amp; y</data></edge>'
         b'<edge source="b" target="c"><data key="n">seven</data><data key="w">-2e3</data>'
         b'<data key="b">0</data></edge>'
         b'<edge source="c" target="a"><data key="n">+12</data></edge>'
         b'</graph></graphml>')


@pytest.fixture
def typed(tmp_path):
    path = tmp_path / "typed.graphml"
    path.write_bytes(TYPED)
    return str(path)


def test_typed_columns_with_missing_values(typed):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        table = vorlix_graph.read_edges(typed)
    assert [str(warning.message) for warning in caught] == [
        "1 value(s) of edge property 'count' do not read as int64 and are left missing; "
        "the first is 'seven'"]
    assert list(table.names) == ["b", "a", "c"]
    assert table.source.dtype == numpy.int64 and table.source.tolist() == [1, 0, 2]
    assert table.target.tolist() == [0, 2, 1]
    assert list(table.columns) == ["weight", "count", "ok", "label"]
    count = table.columns["count"]
    assert count.dtype == numpy.int64 and count.mask.tolist() == [False, True, False]
    assert count.compressed().tolist() == [7, 12]
    weight = table.columns["weight"]
    assert weight.dtype == numpy.float64 and weight.tolist() == [1.5, -2000.0, 1.5]
    ok = table.columns["ok"]
    assert ok.dtype == numpy.bool_ and ok.mask.tolist() == [False, False, True]
    assert ok.compressed().tolist() == [True, False]
    assert table.columns["label"].tolist() == ["x & y", None, None]
    assert table.directed is True and table.ids is None
    assert vorlix_graph.read_edges(typed, ids=True).ids.tolist() == ["e1", "", ""]

    frame = table.to_pandas()
    assert [str(dtype) for dtype in frame.dtypes] == ["object", "object", "float64", "Int64",
                                                      "boolean", "object"]
    assert frame["source"].tolist() == ["a", "b", "c"]
    assert frame["count"].tolist() == [7, pandas.NA, 12]
    assert frame["ok"].tolist() == [True, False, pandas.NA]


def test_selected_and_structure_only(typed):
    table = vorlix_graph.read_edges(typed, properties=["ok", "size", "nowhere"], threads=2)
    assert list(table.columns) == ["ok"]
    assert list(vorlix_graph.read_edges(typed, properties=[]).columns) == []
    graph = vorlix_graph.read(typed, threads=1, properties=["size", "label"])
    assert graph.keys("vertex") == [("size", "int")]
    assert graph.keys("edge") == [("label", "string")]
    assert vorlix_graph.read(typed, properties=[]).keys("edge") == []


def test_a_missing_file_raises_os_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        vorlix_graph.read_edges(str(tmp_path / "none.graphml"))
    with pytest.raises(FileNotFoundError):
        list(vorlix_graph.iter_edges(str(tmp_path / "none.graphml")))


def test_a_refused_document_raises_its_error(tmp_path):
    path = tmp_path / "bad.graphml"
    path.write_bytes(b"<graphml><graph edgedefault='directed'><edge source='a' target='b'></graph>")
    with pytest.raises(vorlix_graph.XmlParserError):
        vorlix_graph.read_edges(str(path))
    with pytest.raises(vorlix_graph.XmlParserError):
        list(vorlix_graph.iter_edges(str(path), rows=1))


def expected_value(kind, text):
    """The typed accessors' reading of a text, None where it does not read."""
    word = text.strip(" \t\r\n")
    try:
        if kind in ("int", "long"):
            return int(word[1:] if word.startswith("+") and word[1:2] not in "+-" else word)
        if kind in ("float", "double"):
            number = word[1:] if word.startswith("+") and word[1:2] not in "+-" else word
            digits = number.lstrip("+-")
            if len(number) - len(digits) <= 1 and digits[:2].lower() == "0x" and "p" in digits.lower():
                return float.fromhex(number)  # C's hexadecimal form, with its exponent
            return float(number)
    except ValueError:
        return None
    if kind == "boolean":
        lowered = word.lower()
        return True if lowered in ("1", "true") else False if lowered in ("0", "false") else None
    return text


def table_values(values):
    if isinstance(values, numpy.ma.MaskedArray):
        return [None if missing else value.item() for value, missing in
                zip(values.data, numpy.ma.getmaskarray(values))]
    if values.dtype == numpy.float64:
        return [None if math.isnan(value) else value for value in values.tolist()]
    return values.tolist()


def expect_same_as_read(path):
    try:
        graph = vorlix_graph.read(path)
    except (vorlix_graph.Error, OSError):
        with pytest.raises((vorlix_graph.Error, OSError)):
            vorlix_graph.read_edges(path)
        return None
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        table = vorlix_graph.read_edges(path, ids=True)
        batches = list(vorlix_graph.iter_edges(path, rows=3))
    sources, targets = graph.edge_index()
    assert table.names.tolist() == list(graph.vertex_names())
    assert table.source.tolist() == sources.tolist() and table.target.tolist() == targets.tolist()
    assert table.ids.tolist() == list(graph.edge_ids())
    assert table.directed == graph.directed
    first_type = {}
    for name, kind in graph.keys("edge"):
        first_type.setdefault(name, kind)
    assert list(table.columns) == list(first_type)
    for name, kind in first_type.items():
        expected = []
        for edge in range(graph.edge_count):
            values = [record.value for record in graph.properties("edge", edge) if record.name == name]
            expected.append(expected_value(kind, values[-1]) if values else None)
        assert table_values(table.columns[name]) == expected, name
    whole = table.to_pandas()
    assert pandas.concat(batches, ignore_index=True).equals(whole)
    assert [len(batch) for batch in batches][:-1] == [3] * (len(batches) - 1)
    return table


def test_typed_file_against_read(typed):
    expect_same_as_read(typed)


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_every_corpus_file_against_read(name):
    expect_same_as_read(os.path.join(corpus_dir("graphml"), name))


@pytest.mark.parametrize("rows", [1, 2, 5, 1000])
def test_batches_add_up_to_the_table(typed, rows):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        whole = vorlix_graph.read_edges(typed).to_pandas()
        batches = list(vorlix_graph.iter_edges(typed, rows=rows))
    assert [len(batch) for batch in batches] == {1: [1, 1, 1], 2: [2, 1], 5: [3], 1000: [3]}[rows]
    assert pandas.concat(batches, ignore_index=True).equals(whole)


def test_an_abandoned_iteration_stops_the_reader(typed):
    batches = vorlix_graph.iter_edges(typed, rows=1)
    assert len(next(batches)) == 1
    batches.close()
    with pytest.raises(ValueError):
        next(vorlix_graph.iter_edges(typed, rows=0))


def test_dot_files_give_text_columns(tmp_path):
    path = tmp_path / "g.gv"
    path.write_bytes(b'digraph { a -> b [w=2]; b -> c }')
    table = vorlix_graph.read_edges(str(path))
    assert table.names.tolist() == ["a", "b", "c"]
    assert table.columns["w"].tolist() == ["2", None]
