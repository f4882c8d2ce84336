"""GEXF and CSV tables read back by their peers: networkx.read_gexf gives every
node, edge, attribute and type of the graph written (with what GEXF adds: a
node label, an edge id, the edge weight as a float), pandas.read_csv every value
of both tables. Over a graph built to hold the hard cases and over the corpus."""
import math
import os
import re

import pytest

from conftest import corpus_dir, corpus_files

import vorlix_graph

SIZE_LIMIT = 512 * 1024  # keeps the suite quick; the C++ tests compare the larger files
GRAPHML_CLASSES = {"int": "integer", "long": "integer", "float": "real", "double": "real",
                   "boolean": "boolean"}
ROOT_1_3 = (b'<gexf xmlns="http://gexf.net/1.3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            b'xsi:schemaLocation="http://gexf.net/1.3 http://gexf.net/1.3/gexf.xsd" version="1.3">')
ROOT_1_2 = (b'<gexf xmlns="http://www.gexf.net/1.2draft" '
            b'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            b'xsi:schemaLocation="http://www.gexf.net/1.2draft http://www.gexf.net/1.2draft/gexf.xsd" '
            b'version="1.2">')
INTEGER = re.compile(r"[+-]?[0-9]+\Z")


def read_gexf(path):
    """networkx.read_gexf of the file. NetworkX before 3.0 knows GEXF only up to
    1.2draft, whose documents differ from ours only in the root element (the C++
    tests hold the two forms against each other): it reads that form."""
    networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
    from networkx.readwrite.gexf import GEXF
    if "1.3" not in GEXF.versions:
        text = path.read_bytes()
        assert text.count(ROOT_1_3) == 1
        path = path.with_suffix(".draft.gexf")
        path.write_bytes(text.replace(ROOT_1_3, ROOT_1_2))
    return networkx.read_gexf(path)


def typed(kind, text):
    """The Python value of a text of a class, None when blank, ValueError when not one."""
    stripped = text.strip(" \t\n\r")
    if stripped == "":
        return None
    if kind == "integer":
        if not INTEGER.match(stripped):
            raise ValueError(text)
        return int(stripped)
    if kind == "real":
        if "_" in stripped:
            raise ValueError(text)
        return float(stripped)
    lowered = stripped.lower()
    if lowered in ("true", "1"):
        return True
    if lowered in ("false", "0"):
        return False
    raise ValueError(text)


def column_classes(graph, domain, count):
    """Each (name, type) column's class: its GraphML type's when every value converts, else text."""
    classes = {(name, kind): GRAPHML_CLASSES.get(kind, "text") for name, kind in graph.keys(domain)}
    for index in range(count):
        for prop in graph.properties(domain, index):
            column = (prop.name, prop.type)
            if classes[column] != "text":
                try:
                    typed(classes[column], prop.value)
                except ValueError:
                    classes[column] = "text"
    return classes


def xml_text(text):
    """A text as an XML reader gets it back from our GEXF: bytes that are not UTF-8
    as the characters of their numbers, what XML cannot hold as U+FFFD."""
    out = []
    for char in text:
        code = ord(char)
        if 0xDC80 <= code <= 0xDCFF:
            out.append(chr(code - 0xDC00))
        elif (code < 0x20 and char not in "\t\n\r") or code in (0xFFFE, 0xFFFF):
            out.append("\ufffd")
        else:
            out.append(char)
    return "".join(out)


def value_of(kind, text):
    return xml_text(text) if kind == "text" else typed(kind, text)


def titled(names, taken):
    """The titles the writers give columns: a taken name (and the empty one) gets
    underscores in front."""
    titles = []
    taken = set(taken)
    for name in names:
        while name in taken:
            name = "_" + name
        taken.add(name)
        titles.append(name)
    return titles


def expected_nodes(graph):
    classes = column_classes(graph, "vertex", graph.vertex_count)
    columns = graph.keys("vertex")
    label = next((column for column in columns if column[0] == "label"), None)
    attributes = [column for column in columns if column != label]
    titles = dict(zip(attributes, titled([name for name, _ in attributes], {"label", ""})))
    nodes = {}
    for vertex in range(graph.vertex_count):
        name = xml_text(graph.vertex_name(vertex))
        data = {"label": name}
        for prop in graph.properties("vertex", vertex):
            column = (prop.name, prop.type)
            if column == label:
                data["label"] = xml_text(prop.value)
                continue
            value = value_of(classes[column], prop.value)
            if value is not None:
                data[titles[column]] = value
        nodes[name] = data
    return nodes


def expected_edges(graph):
    classes = column_classes(graph, "edge", graph.edge_count)
    columns = graph.keys("edge")
    weight = next((column for column in columns if column[0] == "weight" and classes[column] == "real"), None)
    attributes = [column for column in columns if column != weight]
    titles = dict(zip(attributes, titled([name for name, _ in attributes],
                                         {"id", "key", "weight", ""} if weight else {"id", "key", ""})))
    edges = []
    for edge in range(graph.edge_count):
        source, target = (xml_text(graph.vertex_name(end)) for end in graph.edge(edge))
        data = {"id": xml_text(graph.edge_id(edge)) or str(edge)}
        for prop in graph.properties("edge", edge):
            column = (prop.name, prop.type)
            value = value_of(classes[column], prop.value)
            if value is not None:
                data["weight" if column == weight else titles[column]] = value
        edges.append((source, target, data))
    return edges


def same(first, second):
    """Equal, NaN equal to NaN, with the same Python types."""
    if isinstance(first, dict):
        return (isinstance(second, dict) and first.keys() == second.keys()
                and all(same(first[key], second[key]) for key in first))
    if type(first) is not type(second):
        return False
    if isinstance(first, float) and math.isnan(first):
        return math.isnan(second)
    return first == second


def edge_key(graph, source, target, data):
    ends = (source, target) if graph.directed else tuple(sorted((source, target)))
    return ends + (data["id"],)


def assert_gexf_reads_back(graph, tmp_path):
    path = tmp_path / "written.gexf"
    vorlix_graph.write_gexf(graph, path)
    back = read_gexf(path)
    assert back.is_directed() == graph.directed
    expected = expected_nodes(graph)
    assert list(back.nodes) == list(expected)
    for node, data in expected.items():
        assert same(back.nodes[node], data), (node, back.nodes[node], data)
    written = {edge_key(graph, *edge): edge[2] for edge in expected_edges(graph)}
    read = {}
    for source, target, data in back.edges(data=True):
        read[edge_key(graph, source, target, data)] = data
    assert read.keys() == written.keys()
    for key, data in written.items():
        assert same(read[key], data), (key, read[key], data)
    assert back.number_of_edges() == graph.edge_count


def same_cell(kind, cell, text):
    """A cell pandas read as text holds the value: the text itself, or the same
    number or boolean, written as true/false."""
    if kind == "text":
        return cell == text
    if kind == "boolean" and cell not in ("", "true", "false"):
        return False
    return same(typed(kind, cell), typed(kind, text))


def assert_csv_reads_back(graph, tmp_path):
    pandas = pytest.importorskip("pandas", reason="pandas is not installed (python3-pandas)")
    folder = tmp_path / "tables"
    vorlix_graph.write_csv(graph, folder)

    def read(name):
        return pandas.read_csv(folder / name, dtype=str, keep_default_na=False,
                               encoding="utf-8", encoding_errors="surrogateescape")

    for domain, table, count, members in (
            ("vertex", read("nodes.csv"), graph.vertex_count, ["id"]),
            ("edge", read("edges.csv"), graph.edge_count,
             ["source", "target"] + (["id"] if any(graph.edge_ids()) else []))):
        classes = column_classes(graph, domain, count)
        columns = graph.keys(domain)
        titles = titled([name for name, _ in columns], members + [""])
        assert list(table.columns) == members + titles
        assert len(table) == count
        for index in range(count):
            row = table.iloc[index]
            if domain == "vertex":
                assert row["id"] == graph.vertex_name(index)
            else:
                source, target = graph.edge(index)
                assert (row["source"], row["target"]) == (graph.vertex_name(source), graph.vertex_name(target))
                if "id" in members:
                    assert row["id"] == graph.edge_id(index)
            values = {(prop.name, prop.type): prop.value for prop in graph.properties(domain, index)}
            for column, title in zip(columns, titles):
                assert same_cell(classes[column], row[title], values.get(column, "")), \
                    (index, title, row[title])


def hard_cases():
    graph = vorlix_graph.Graph(directed=True)
    a = graph.add_vertex("a")
    b = graph.add_vertex('b, "x"')
    graph.add_vertex("c")
    graph.set_vertex_property(a, "population", "5", "int")
    graph.set_vertex_property(a, "label", "Ann")
    graph.set_vertex_property(b, "ok", "TRUE", "boolean")
    graph.set_vertex_property(b, "population", " 7 ", "int")
    graph.set_vertex_property(b, "note", "comma, \"quote\"\nnewline\r\n")
    graph.set_vertex_property(a, "note", "")
    first = graph.add_edge(a, b)
    graph.set_edge_id(first, "e1")
    graph.set_edge_property(first, "weight", "1.5", "double")
    loop = graph.add_edge(a, a)
    graph.set_edge_property(loop, "weight", "-inf", "double")
    graph.set_edge_property(loop, "count", "3", "long")
    parallel = graph.add_edge(a, b)
    graph.set_edge_property(parallel, "id", "x<&>\t")
    graph.set_edge_property(parallel, "weight", "nan", "double")
    return graph


def test_hard_cases_read_back_by_networkx(tmp_path):
    assert_gexf_reads_back(hard_cases(), tmp_path)


def test_hard_cases_read_back_by_pandas(tmp_path):
    assert_csv_reads_back(hard_cases(), tmp_path)


def test_empty_value_and_missing_value_differ_in_the_table(tmp_path):
    vorlix_graph.write_csv(hard_cases(), tmp_path / "t")
    assert (tmp_path / "t" / "nodes.csv").read_bytes() == (
        b'id,population,label,ok,note\r\n'
        b'a,5,Ann,,""\r\n'                      # ok missing, note empty
        b'"b, ""x""",7,,true,"comma, ""quote""\nnewline\r\n"\r\n'
        b'c,,,,\r\n')


def test_networkx_graphs_are_written(tmp_path):
    networkx = pytest.importorskip("networkx", reason="networkx is not installed (python3-networkx)")
    graph = networkx.MultiGraph()
    graph.add_edge("a", "b", key="k", capacity=2.5)
    graph.add_edge("a", "b", key="l", flag=True)
    vorlix_graph.write_gexf(graph, tmp_path / "g.gexf")
    back = read_gexf(tmp_path / "g.gexf")
    assert sorted(back.edges(keys=True, data=True)) == [
        ("a", "b", "k", {"capacity": 2.5, "id": "k"}), ("a", "b", "l", {"flag": True, "id": "l"})]
    vorlix_graph.write_csv(graph, tmp_path / "tables")
    assert (tmp_path / "tables" / "edges.csv").read_bytes() == \
        b"source,target,id,capacity,flag\r\na,b,k,2.5,\r\na,b,l,,true\r\n"


def readable(kind, name):
    path = os.path.join(corpus_dir(kind), name)
    if os.path.getsize(path) > SIZE_LIMIT:
        pytest.skip("above %d bytes: left to the C++ tests" % SIZE_LIMIT)
    try:
        return vorlix_graph.read(path)
    except vorlix_graph.Error as error:
        pytest.skip("not read: %s" % type(error).__name__)


@pytest.mark.parametrize("name", corpus_files("graphml", (".graphml", ".xml")))
def test_graphml_corpus_as_gexf_and_csv(name, tmp_path):
    graph = readable("graphml", name)
    assert_gexf_reads_back(graph, tmp_path)
    assert_csv_reads_back(graph, tmp_path)


@pytest.mark.parametrize("name", corpus_files("dot", (".dot", ".gv")))
def test_dot_corpus_as_gexf_and_csv(name, tmp_path):
    graph = readable("dot", name)
    assert_gexf_reads_back(graph, tmp_path)
    assert_csv_reads_back(graph, tmp_path)
