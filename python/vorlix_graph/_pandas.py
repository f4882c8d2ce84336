"""Graph.to_pandas: the vertices and the edges as two pandas DataFrames with
typed columns. typed_columns is the one place property texts become pandas
arrays (the DataFrames here and the Dask readers use it)."""
import warnings

from . import _core

# The pandas dtype of a column by its kind (_core._typed_columns).
DTYPES = {"int": "Int64", "float": "float64", "bool": "boolean", "text": "string"}
DECLARED_KINDS = {"int": "int", "long": "int", "float": "float", "double": "float",
                  "boolean": "bool"}


def dtype_of(attr_type):
    """The pandas dtype of a column declared with this GraphML attr.type ("" or
    anything else: text, "string")."""
    return DTYPES[DECLARED_KINDS.get(attr_type, "text")]


def typed_columns(graph, domain, *, convert=False, strict=False, names=None):
    """{name: pandas array} of the property columns of a domain ("vertex",
    "edge" or "graph"), one entry per element.

    Typed by the GraphML attr.type: int and long Int64, float and double
    float64, boolean boolean, anything else string; missing values <NA> (NaN
    for float64). Untyped columns (every DOT column) stay string unless
    convert=True, which gives Int64, float64 or boolean (true, false, yes, no,
    or an integer) where every value of the column converts. A value that does
    not convert to its column's type is missing, with a UserWarning naming the
    first; strict=True raises ValueError naming the element and value instead.
    names: only the properties of these names (a list), in the graph's order.
    """
    import pandas

    columns = {}
    for name, attr_type, kind, values, missing, bad in _core._typed_columns(
            graph, domain, convert, strict, pandas.NA, names):
        if bad is not None:
            warnings.warn(conversion_warning(name, attr_type, kind, bad), UserWarning, stacklevel=3)
        if kind == "int":
            columns[name] = pandas.arrays.IntegerArray(values, missing)
        elif kind == "bool":
            columns[name] = pandas.arrays.BooleanArray(values, missing)
        elif kind == "float":
            columns[name] = values
        else:
            columns[name] = pandas.array(values, dtype="string")
    return columns


def conversion_warning(name, attr_type, kind, bad):
    count, element, text = bad
    wanted = {"int": "an integer", "float": "a number", "bool": "a boolean"}[kind]
    return ("property %r (attr.type %r): %d value%s not %s, left missing; the first: %s, %r"
            % (name, attr_type, count, " is" if count == 1 else "s are", wanted, element, text))


def to_pandas(graph, *, convert=False, strict=False):
    """Returns (nodes, edges) DataFrames.

    nodes: one row per vertex (indexed by vertex number) with the column "name",
    then one column per vertex property. edges: one row per edge with "source"
    and "target" (vertex names), "id" (the GraphML edge id, "" when none), then
    one column per edge property. Property columns are typed as typed_columns
    types them (convert and strict as there); a property named like a fixed
    column gets the prefix "property:".
    """
    import pandas

    names, sources, targets, ids = _core._name_columns(graph)
    nodes = {"name": pandas.array(names, dtype="string")}
    nodes.update(_without(typed_columns(graph, "vertex", convert=convert, strict=strict), nodes))
    edges = {"source": pandas.array(sources, dtype="string"),
             "target": pandas.array(targets, dtype="string"),
             "id": pandas.array(ids, dtype="string")}
    edges.update(_without(typed_columns(graph, "edge", convert=convert, strict=strict), edges))
    return pandas.DataFrame(nodes, columns=list(nodes)), pandas.DataFrame(edges, columns=list(edges))


def _without(columns, taken):
    """Property columns whose names clash with the fixed ones get a "property:" prefix."""
    return {("property:" + name if name in taken else name): values for name, values in columns.items()}
