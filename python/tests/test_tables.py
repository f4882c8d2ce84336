"""Graph.to_pandas with typed columns: the dtype of each GraphML attr.type,
missing values, values that do not convert (a warning, or ValueError with
strict=True), DOT values converted on request; on every corpus GraphML file
each column's dtype and values held against a reading of the texts in Python."""
import math
import os
import re
import warnings

import pytest

from conftest import corpus_dir, corpus_files

pandas = pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")
import vorlix_graph  # noqa: E402
from vorlix_graph import _pandas  # noqa: E402

TYPED = (b'<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n'
         b'<key id="i" for="node" attr.name="rank" attr.type="int"/>\n'
         b'<key id="l" for="node" attr.name="big" attr.type="long"/>\n'
         b'<key id="f" for="node" attr.name="x" attr.type="float"/>\n'
         b'<key id="b" for="node" attr.name="on" attr.type="boolean"/>\n'
         b'<key id="s" for="node" attr.name="label" attr.type="string"/>\n'
         b'<key id="u" for="node" attr.name="note"/>\n'
         b'<key id="w" for="edge" attr.name="weight" attr.type="double"><default>1.5</default></key>\n'
         b'<graph edgedefault="directed">\n'
         b'<node id="a"><data key="i"> 7 </data><data key="l">9007199254740993</data>'
         b'<data key="f">-2.5e3</data><data key="b">TRUE</data><data key="s">12</data>'
         b'<data key="u">3</data></node>\n'
         b'<node id="b"><data key="i"></data><data key="f">NaN</data><data key="b">0</data></node>\n'
         b'<node id="c"><data key="i">-4</data><data key="f">INF</data><data key="b">false</data>'
         b'<data key="s"></data></node>\n'
         b'<edge source="a" target="b"><data key="w">2</data></edge>\n'
         b'<edge source="b" target="c"/>\n'
         b'</graph></graphml>\n')


def test_columns_are_typed_by_the_declared_type():
    nodes, edges = vorlix_graph.read(TYPED).to_pandas()
    assert dict(nodes.dtypes.astype(str)) == {
        "name": "string", "rank": "Int64", "big": "Int64", "x": "float64", "on": "boolean",
        "label": "string", "note": "string"}
    assert nodes["rank"].tolist() == [7, pandas.NA, -4]  # an empty data element is missing
    assert nodes["big"].tolist() == [9007199254740993, pandas.NA, pandas.NA]  # exact, not a double
    assert nodes["x"].tolist()[0] == -2500.0 and math.isnan(nodes["x"][1]) and nodes["x"][2] == math.inf
    assert nodes["on"].tolist() == [True, False, False]
    assert nodes["label"].tolist() == ["12", pandas.NA, ""]  # a string stays text, even empty
    assert nodes["note"].tolist() == ["3", pandas.NA, pandas.NA]
    assert dict(edges.dtypes.astype(str)) == {"source": "string", "target": "string", "id": "string",
                                              "weight": "float64"}
    assert edges["weight"].tolist() == [2.0, 1.5]


BAD = (b'<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n'
       b'<key id="i" for="node" attr.name="rank" attr.type="int"/>\n'
       b'<key id="b" for="edge" attr.name="on" attr.type="boolean"/>\n'
       b'<graph edgedefault="directed">\n'
       b'<node id="a"><data key="i">1</data></node><node id="b"><data key="i">two</data></node>\n'
       b'<node id="c"><data key="i">3.5</data></node><node id="d"><data key="i">99999999999999999999</data></node>\n'
       b'<edge source="a" target="b"><data key="b">yes</data></edge>\n'
       b'</graph></graphml>\n')


def test_values_that_do_not_convert_are_missing_with_a_warning_naming_the_first():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        nodes, edges = vorlix_graph.read(BAD).to_pandas()
    assert [str(warning.message) for warning in caught] == [
        "property 'rank' (attr.type 'int'): 3 values are not an integer, left missing; "
        "the first: vertex \"b\", 'two'",
        "property 'on' (attr.type 'boolean'): 1 value is not a boolean, left missing; "
        "the first: edge 0 (\"a\" to \"b\"), 'yes'"]
    assert all(warning.category is UserWarning and warning.filename == __file__ for warning in caught)
    assert str(nodes["rank"].dtype) == "Int64"
    assert nodes["rank"].tolist() == [1, pandas.NA, pandas.NA, pandas.NA]
    assert edges["on"].tolist() == [pandas.NA]


def test_strict_raises_naming_the_element_and_the_value():
    graph = vorlix_graph.read(BAD)
    with pytest.raises(ValueError) as raised:
        graph.to_pandas(strict=True)
    assert str(raised.value) == 'vertex "b": the value "two" of property "rank" is not an integer'


# (DOT values of one column, what convert=True makes of them)
CONVERT_CASES = [
    ("integers", ["1", "-2", "+3"], "Int64", [1, -2, 3]),
    ("numbers", ["1", "2.5", "1e3"], "float64", [1.0, 2.5, 1000.0]),
    ("graphviz booleans", ["true", "No", "YES", "0"], "boolean", [True, False, True, False]),
    ("text", ["1", "x"], "string", ["1", "x"]),
    ("empty values are missing", ["4", ""], "Int64", [4, pandas.NA]),
]


@pytest.mark.parametrize("name,values,dtype,expected", CONVERT_CASES,
                         ids=[case[0] for case in CONVERT_CASES])
def test_dot_values_convert_on_request_where_every_value_converts(name, values, dtype, expected):
    text = "graph { %s }" % " ".join('n%d [v="%s"];' % (at, value) for at, value in enumerate(values))
    graph = vorlix_graph.read(text.encode())
    assert str(graph.to_pandas()[0]["v"].dtype) == "string"
    column = graph.to_pandas(convert=True)[0]["v"]
    assert str(column.dtype) == dtype
    assert column.tolist() == expected


def test_fixed_columns_and_names_that_clash_with_them():
    graph = vorlix_graph.read(b'digraph { a [name=x]; a -> b [source=s, id=7]; }')
    nodes, edges = graph.to_pandas()
    assert list(nodes.columns) == ["name", "property:name"]
    assert list(edges.columns) == ["source", "target", "id", "property:id", "property:source"]
    assert edges.values.tolist() == [["a", "b", "", "7", "s"]]


def test_dtype_of_a_declared_type():
    assert [_pandas.dtype_of(t) for t in ("int", "long", "float", "double", "boolean", "string", "")] == [
        "Int64", "Int64", "float64", "float64", "boolean", "string", "string"]


# The typed readings as the GraphML types write them, read here in Python:
# the independent reading the columns are held against.
INTEGER = re.compile(r"[+-]?[0-9]+\Z")
REAL = re.compile(r"[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\Z|[+-]?(inf|infinity|nan)\Z",
                  re.IGNORECASE)
KIND_OF_TYPE = {"int": "int", "long": "int", "float": "float", "double": "float", "boolean": "bool"}
INT64_RANGE = range(-2 ** 63, 2 ** 63)
# C's hexadecimal form with its binary exponent, as graph-tool writes floats.
HEXADECIMAL_REAL = re.compile(r"[+-]?0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)[pP][+-]?[0-9]+\Z")


def expected_value(text, kind):
    """The value of the text in a column of this kind; None where it has none."""
    stripped = text.strip(" \t\r\n")
    if kind == "text":
        return text
    if not stripped:
        return None
    if kind == "int":
        return int(stripped) if INTEGER.match(stripped) and int(stripped) in INT64_RANGE else None
    if kind == "float":
        if HEXADECIMAL_REAL.match(stripped):
            return float.fromhex(stripped)
        return float(stripped) if REAL.match(stripped) else None
    word = stripped.lower()
    return {"true": True, "1": True, "false": False, "0": False}.get(word)


def column_kind(types):
    kinds = {KIND_OF_TYPE.get(t, "text") for t in types}
    if len(kinds) == 1:
        return kinds.pop()
    return "float" if kinds == {"int", "float"} else "text"


def same(value, expected):
    """The column's value is the expected one, of its Python type (NumPy scalars as Python's)."""
    if hasattr(value, "item"):
        value = value.item()
    if expected is None:
        return value is pandas.NA or (isinstance(value, float) and math.isnan(value))
    if isinstance(expected, float) and math.isnan(expected):
        return isinstance(value, float) and math.isnan(value)
    return value == expected and type(value) is type(expected)


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_typed_columns_on_the_corpus(name):
    path = os.path.join(corpus_dir("graphml"), name)
    try:
        graph = vorlix_graph.read_graphml(path)
    except vorlix_graph.Error:
        pytest.skip("the reader refuses %s" % name)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        nodes, edges = graph.to_pandas()
    failed = set()
    for domain, frame, count in (("vertex", nodes, graph.vertex_count), ("edge", edges, graph.edge_count)):
        fixed = {"vertex": ("name",), "edge": ("source", "target", "id")}[domain]
        types = {}
        for key, attr_type in graph.keys(domain):
            types.setdefault(key, []).append(attr_type)
        for key, declared in types.items():
            column = frame["property:" + key if key in fixed else key]
            kind = column_kind(declared)
            assert str(column.dtype) == _pandas.DTYPES[kind], (domain, key)
            values = column.tolist()
            for element in range(count):
                found = [p.value for p in graph.properties(domain, element) if p.name == key]
                expected = expected_value(found[0], kind) if found else None
                if found and expected is None and kind != "text" and found[0].strip(" \t\r\n"):
                    failed.add(key)
                assert same(values[element], expected), (domain, key, element, found, values[element])
    warned = {re.match(r"property '(.*)' \(attr.type", str(w.message)).group(1) for w in caught}
    assert warned == failed
