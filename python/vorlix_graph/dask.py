"""Many graph files at once on Dask: each file is read by a worker.

    from vorlix_graph import dask as vdask
    edges = vdask.read_edges(paths)          # a Dask DataFrame of every file's edges
    summary = vdask.read_summaries(paths).compute()

read_edges gives typed columns under one schema for all files, known
without computing anything; vertex_ids="global" numbers the vertices
consistently across the files. Both run on whatever scheduler is active (a distributed Client, or Dask's
local one). The interpreter lock is released while a document is read, so
threaded workers read files in parallel too.
"""
import html
import os
import re

SUMMARY_COLUMNS = ["file", "format", "directed", "vertices", "edges", "hyperedges", "subgraphs",
                   "vertex_properties", "edge_properties", "error"]


# Column dtypes by GraphML attr.type; every other type, and DOT values, text.
_DTYPES = {"int": "Int64", "long": "Int64", "float": "float64", "double": "float64",
           "boolean": "boolean"}
_FIXED = ["file", "source", "target", "id"]
_HEAD_PIECE = 1 << 16
_HEAD_LIMIT = 1 << 26
_KEY_TAG = re.compile(rb"<key\b((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>")
_ATTRIBUTE = re.compile(rb"([\w.:-]+)\s*=\s*(\"[^\"]*\"|'[^']*')")
_SKIPPED = re.compile(rb"<!--.*?-->|<!\[CDATA\[.*?\]\]>|<\?.*?\?>", re.S)
_GRAPH_TAG = re.compile(rb"<graph[\s/>]")


def _is_dot(path):
    with open(path, "rb") as file:
        head = file.read(_HEAD_PIECE)
    return not head.lstrip(b"\xef\xbb\xbf \t\r\n").startswith(b"<")


def _graphml_edge_keys(path):
    """(attr.name, attr.type) of each edge key declared before the first graph
    element (or, lacking one, in the first 64 MB): a look at the head only."""
    with open(path, "rb") as file:
        head = b""
        while True:
            piece = file.read(_HEAD_PIECE)
            head += piece
            text = _SKIPPED.sub(b" ", head)
            if not piece or _GRAPH_TAG.search(text) or len(head) >= _HEAD_LIMIT:
                break
    graph = _GRAPH_TAG.search(text)
    keys = []
    for tag in _KEY_TAG.finditer(text, 0, graph.start() if graph else len(text)):
        attributes = {name.decode(): html.unescape(value[1:-1].decode("utf-8", "surrogateescape"))
                      for name, value in _ATTRIBUTE.findall(tag.group(1))}
        if attributes.get("for", "all") in ("edge", "all"):
            keys.append((attributes.get("attr.name", ""), attributes.get("attr.type", "")))
    return keys


def _file_columns(path):
    """The edge columns of one file with their dtypes: from the GraphML key
    declarations, or for DOT (which declares none) from reading the file."""
    from . import read

    if _is_dot(path):
        return [(name, "object") for name, _ in read(path).keys("edge")]
    return [(name, _DTYPES.get(kind, "object")) for name, kind in _graphml_edge_keys(path)]


def _schema(paths, properties):
    """{column: dtype} over every file: a name typed differently in two files is text."""
    dtypes = {}
    for path in paths:
        for name, dtype in _file_columns(path):
            if name in _FIXED:
                continue
            dtypes[name] = dtype if dtypes.get(name, dtype) == dtype else "object"
    if properties is not None:
        dtypes = {name: dtypes.get(name, "object") for name in properties if name not in _FIXED}
    return dtypes


def _empty(dtype, count):
    """A column of count missing values."""
    import pandas

    if dtype == "float64":
        return pandas.Series([float("nan")] * count, dtype="float64")
    if dtype == "object":
        return pandas.Series([None] * count, dtype=object)
    return pandas.Series(pandas.array([None] * count, dtype=dtype))


def _edge_frame(path, dtypes, vertex_numbers=None, byte_range=None):
    """One file's edges (or those whose start tag begins in byte_range, a
    (begin, end) pair): file, source, target (vertex names, or numbers from
    vertex_numbers), id, then every column of the schema in its dtype."""
    import pandas

    from . import _core, read_edges
    from ._edges import EdgeTable, _pandas_column

    texts = [name for name, dtype in dtypes.items() if dtype == "object"]
    if byte_range is None:
        table = read_edges(path, properties=list(dtypes), ids=True, text_columns=texts)
    else:
        table = EdgeTable(_core._read_edge_range(os.fsencode(path), byte_range[0], byte_range[1],
                                                 list(dtypes), None, True, texts), ids=True)
    count = len(table)
    if vertex_numbers is None:
        ends = table.names[table.source], table.names[table.target]
    else:
        numbers = pandas.Series(table.names).map(vertex_numbers).to_numpy(dtype="int64")
        ends = numbers[table.source], numbers[table.target]
    columns = {"file": [path] * count, "source": ends[0], "target": ends[1], "id": table.ids}
    for name, dtype in dtypes.items():
        values = table.columns.get(name)
        columns[name] = _empty(dtype, count) if values is None else \
            pandas.Series(_pandas_column(values)).astype(dtype)
    return pandas.DataFrame(columns, columns=list(columns))


def _meta(dtypes, numbered):
    import pandas

    ends = "int64" if numbered else "object"
    columns = {"file": pandas.Series(dtype=object), "source": pandas.Series(dtype=ends),
               "target": pandas.Series(dtype=ends), "id": pandas.Series(dtype=object)}
    for name, dtype in dtypes.items():
        columns[name] = pandas.Series(dtype=dtype)
    return pandas.DataFrame(columns, columns=list(columns))


def _byte_ranges(path, blocksize):
    """The byte ranges a file is read in: the whole file (None) unless it is
    GraphML larger than blocksize."""
    size = os.path.getsize(path)
    if blocksize is None or size <= blocksize or _is_dot(path):
        return [None]
    return [(begin, min(begin + blocksize, size)) for begin in range(0, size, blocksize)]


def _vertex_dictionary(paths):
    """Every vertex name of the files, numbered in order of first appearance
    (file by file, each in its vertex-number order)."""
    from . import read_edges

    numbers = {}
    for path in paths:
        for name in read_edges(path, properties=[]).names:
            numbers.setdefault(name, len(numbers))
    return numbers


def _summary(path):
    from . import Error, read

    row = dict.fromkeys(SUMMARY_COLUMNS)
    row["file"] = path
    try:
        graph = read(path)
    except (Error, OSError, ValueError) as error:
        row["error"] = "%s: %s" % (type(error).__name__, error)
        return row
    row.update(format=graph.format, directed=graph.directed, vertices=graph.vertex_count,
               edges=graph.edge_count, hyperedges=graph.hyperedge_count,
               subgraphs=graph.subgraph_count,
               vertex_properties=",".join(name for name, _ in graph.keys("vertex")),
               edge_properties=",".join(name for name, _ in graph.keys("edge")))
    return row


def _summary_frame(paths):
    import pandas

    return pandas.DataFrame([_summary(path) for path in paths], columns=SUMMARY_COLUMNS, dtype=object)


def read_edges(paths, properties=None, vertex_ids="names", blocksize=None):
    """A Dask DataFrame of the edges of every file, one partition per file, or
    with a blocksize (bytes, or a text such as "64MB") one partition per
    blocksize bytes of each larger GraphML file: each task reads the edges
    whose start tag begins in its byte range, and the partitions in order hold
    the same rows as one read of the whole file, except that the edges of
    graphs nested in nodes are left out of a split file. (Each such task
    still scans the whole file's structure; the ranges share out the parsing
    and the edges. DOT files are never split.)

    Columns: "file", "source", "target", "id" (the GraphML edge id, empty
    when none), then the edge properties: those named in `properties`, or
    else every name any file declares. One schema covers every file, known
    before anything is computed: GraphML columns are typed from their keys'
    attr.type (int, long: Int64; float, double: float64; boolean: boolean;
    anything else: object holding the text), found by a look at each file's
    head; DOT files, which declare no keys, are read once for their attribute
    names and are text. A name typed differently in two files is text in all.
    Missing values are <NA>, NaN or None. vertex_ids="names" gives source and
    target as vertex names; "global" gives int64 vertex numbers consistent
    across every file of the call, from one name dictionary (names numbered
    in order of first appearance, file by file) computed once and shared by
    every partition. A file that fails to read fails the computation with its
    vorlix_graph.Error; read_summaries reports each.
    """
    import dask
    import dask.dataframe
    import dask.utils

    if vertex_ids not in ("names", "global"):
        raise ValueError('vertex_ids must be "names" or "global", not %r' % (vertex_ids,))
    if isinstance(blocksize, str):
        blocksize = dask.utils.parse_bytes(blocksize)
    if blocksize is not None and blocksize < 1:
        raise ValueError("blocksize must be at least 1 byte, not %r" % (blocksize,))
    paths = [os.fspath(path) for path in paths]
    dtypes = _schema(paths, properties)
    numbers = dask.delayed(_vertex_dictionary, pure=True)(paths) if vertex_ids == "global" else None
    parts = [dask.delayed(_edge_frame, pure=True)(path, dtypes, numbers, byte_range)
             for path in paths for byte_range in _byte_ranges(path, blocksize)]
    return dask.dataframe.from_delayed(parts, meta=_meta(dtypes, numbers is not None),
                                       verify_meta=False)


def read_summaries(paths, files_per_partition=16):
    """A Dask DataFrame with one row per file: "file", "format", "directed",
    "vertices", "edges", "hyperedges", "subgraphs", "vertex_properties" and
    "edge_properties" (comma-separated names), and "error" (the error's class
    and message for a file that fails to read, else None)."""
    import dask
    import dask.dataframe
    import pandas

    paths = [os.fspath(path) for path in paths]
    groups = [paths[at:at + files_per_partition] for at in range(0, len(paths), files_per_partition)]
    meta = pandas.DataFrame({name: pandas.Series(dtype=object) for name in SUMMARY_COLUMNS})
    parts = [dask.delayed(_summary_frame, pure=True)(group) for group in groups]
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)
