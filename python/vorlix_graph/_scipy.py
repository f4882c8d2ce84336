"""Graph.to_scipy_sparse: the adjacency matrix as a SciPy sparse array, built
from the edge arrays in one pass of NumPy and SciPy."""
import numpy

from . import _core

FORMATS = ("csr", "csc", "coo", "lil", "dok", "dia", "bsr")


def to_scipy_sparse(graph, weight=None, format="csr", dtype=None):
    """The adjacency matrix in vertex-number order, as networkx.to_scipy_sparse_array
    gives it for the same graph: entry (u, v) sums the weights of the edges
    from u to v (1 each with weight=None, or for an edge without the property);
    undirected graphs are symmetric, a self-loop counted once on the diagonal.

    weight: the name of an edge property, converted by its attr.type (untyped
    values, as DOT's, where they are numbers); a value that does not convert
    raises ValueError. format: a SciPy sparse format ("csr", "csc", "coo", ...).
    dtype: the matrix's NumPy dtype; None takes the weights' (int64 for counts).
    """
    import scipy.sparse

    if format not in FORMATS:
        raise ValueError("format must be one of %s, not %r" % (", ".join(FORMATS), format))
    sources, targets = graph.edge_index()
    # As NetworkX: no edges, no weights to take a type from, float64.
    data = _weights(graph, weight) if len(sources) else numpy.zeros(0)
    if not graph.directed:
        mirrored = sources != targets  # a self-loop's entry is not mirrored
        sources, targets = (numpy.concatenate((sources, targets[mirrored])),
                            numpy.concatenate((targets, sources[mirrored])))
        data = numpy.concatenate((data, data[mirrored]))
    size = graph.vertex_count
    matrix = scipy.sparse.coo_array((data, (sources, targets)), shape=(size, size), dtype=dtype)
    return matrix.asformat(format)


def _weights(graph, weight):
    ones = numpy.ones(graph.edge_count, dtype=numpy.int64)
    if weight is None:
        return ones
    for name, attr_type, kind, values, missing, bad in _core._typed_columns(
            graph, "edge", convert=True, strict=True, names=[weight]):
        if kind == "text":
            first = values[~missing][:1]
            raise ValueError("edge property %r (attr.type %r) is not a number: %r"
                             % (name, attr_type, first[0] if len(first) else ""))
        if kind == "bool":
            values = values.astype(numpy.int64)
        values[missing] = 1
        return values
    return ones
