"""The edges of a file as NumPy arrays, and as pandas DataFrames in batches.

    table = vorlix_graph.read_edges("big.graphml", properties=["weight"])
    table.source, table.target      # int64 vertex numbers
    table.names[table.source]       # their vertex ids
    table.columns["weight"]         # float64, NaN where an edge has no weight
    frame = table.to_pandas()

    for frame in vorlix_graph.iter_edges("big.graphml", rows=1_000_000):
        ...

No Graph is built: the reader fills the arrays directly. Column types come
from attr.type: int and long give int64, float and double float64, boolean
bool, anything else (string, no type, DOT values) text. Missing values:
float64 columns hold NaN; int64 and bool columns are numpy.ma.MaskedArray
(masked where an edge has no value); text columns are object arrays holding
None. A value that does not read as its column's type is left missing, and a
RuntimeWarning names the first one. Where several keys share an attr.name,
the first value's attr.type types the column.
"""
import os
import warnings

from . import _core

def _column_array(kind, values, present):
    import numpy

    if kind == "object":
        array = numpy.empty(len(values), dtype=object)
        array[:] = values
        return array
    if kind == "float64":
        values[~present] = numpy.nan
        return values
    return numpy.ma.MaskedArray(values, mask=~present)


def _columns_of(table):
    columns = {}
    for name, kind, values, present, unreadable, first in table["columns"]:
        if unreadable:
            warnings.warn("%d value(s) of edge property %r do not read as %s and are left missing; "
                          "the first is %r" % (unreadable, name, kind, first), RuntimeWarning,
                          stacklevel=3)
        columns[name] = _column_array(kind, values, present)
    return columns


def _pandas_column(values):
    """A column for pandas: masked int64 and bool as nullable Int64 and boolean."""
    import numpy
    import pandas

    if not isinstance(values, numpy.ma.MaskedArray):
        return values
    mask = numpy.ma.getmaskarray(values).copy()
    if values.dtype.kind == "i":
        return pandas.arrays.IntegerArray(values.data, mask)
    return pandas.arrays.BooleanArray(values.data, mask)


class EdgeTable:
    """The edges of one file: names (vertex ids in vertex-number order, an
    object array), source and target (int64 vertex numbers, one per edge),
    columns ({edge property name: typed array}), directed, and ids (the
    GraphML edge ids, "" where none; only when asked for)."""

    def __init__(self, table, ids=False):
        import numpy

        names = numpy.empty(len(table["names"]), dtype=object)
        names[:] = table["names"]
        self.names = names
        self.source = table["source"]
        self.target = table["target"]
        self.directed = table["directed"]
        self.columns = _columns_of(table)
        self.ids = None
        if ids:
            self.ids = numpy.empty(len(table["ids"]), dtype=object)
            self.ids[:] = table["ids"]

    def __len__(self):
        return len(self.source)

    def __repr__(self):
        return "<vorlix_graph.EdgeTable: %d vertices, %d edges, columns %s>" % (
            len(self.names), len(self.source), list(self.columns))

    def to_pandas(self):
        """A DataFrame: "source" and "target" (vertex ids), then one column per
        edge property: Int64, float64, boolean (pandas' nullable types, <NA>
        or NaN where missing) or object (None where missing)."""
        return _frame(self.names[self.source], self.names[self.target], self.columns)


def _frame(sources, targets, columns):
    import pandas

    data = {"source": sources, "target": targets}
    for name, values in columns.items():
        data.setdefault(name, _pandas_column(values))
    return pandas.DataFrame(data, columns=list(data))


def read_edges(path, properties=None, threads=None, *, ids=False, text_columns=()):
    """The edges of a GraphML (or DOT) file as NumPy arrays, without a Graph.

    properties: the attr.name values whose columns to read ([]: none; None:
    all). threads: as read(). ids=True also keeps the edge ids;
    text_columns names columns read as text whatever their type. The vertex
    numbers and values are those of read(path): table.source and table.target
    equal read(path).edge_index(). Returns an EdgeTable.
    """
    table = _core._read_edges(os.fsencode(path), None if properties is None else list(properties),
                              threads, ids, list(text_columns))
    return EdgeTable(table, ids)


def iter_edges(path, rows=1_000_000, properties=None, *, threads=None):
    """pandas DataFrames of `rows` edges at a time (the last one shorter), with
    the columns of read_edges(path).to_pandas(); their concatenation is that
    frame. The file is read on a thread of its own, at most two batches ahead
    of the caller; besides those, the vertex names are all that is held. A
    column first met in a later batch is absent from the frames before it.
    """
    import numpy

    batches = _core._EdgeBatches(os.fsencode(path), rows,
                                 None if properties is None else list(properties), threads)
    names = numpy.empty(0, dtype=object)
    known = 0
    try:
        while True:
            table = batches.next()
            if table is None:
                return
            new = table["names"]
            if known + len(new) > len(names):
                grown = numpy.empty(max(2 * len(names), known + len(new)), dtype=object)
                grown[:known] = names[:known]
                names = grown
            names[known:known + len(new)] = new
            known += len(new)
            yield _frame(names[table["source"]], names[table["target"]], _columns_of(table))
    finally:
        batches.close()
