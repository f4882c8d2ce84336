"""The readers: a document from a path, bytes or a binary file object."""
import os

from . import _core


def _read(source, format, graph_index, parallel_edges, keep_data_whitespace=False, threads=None,
          properties=None):
    options = (graph_index, parallel_edges, keep_data_whitespace, threads,
               None if properties is None else list(properties))
    if isinstance(source, (str, os.PathLike)):
        graph, chosen = _core._read_path(os.fsencode(source), format, *options)
    elif isinstance(source, (bytes, bytearray, memoryview)):
        graph, chosen = _core._read_bytes(bytes(source), format, None, *options)
    elif hasattr(source, "read"):
        data = source.read()
        if isinstance(data, str):
            raise TypeError("a binary file object is needed (open the file with \"rb\")")
        name = getattr(source, "name", None)
        graph, chosen = _core._read_bytes(bytes(data), format, name if isinstance(name, str) else None,
                                          *options)
    else:
        raise TypeError("source must be a path, bytes or a binary file object, not %s"
                        % type(source).__name__)
    graph.format = chosen
    return graph


def read(source, format=None, *, graph_index=None, parallel_edges=True, threads=None,
         properties=None):
    """Reads a GraphML or DOT document into a Graph.

    source: a path (str or os.PathLike), bytes, or a binary file object.
    format: "graphml", "dot", or None to decide as the vorlix-graph program
    does: by the name's extension (.graphml, .xml: GraphML; .gv, .dot: DOT)
    and the content, which wins where it plainly says otherwise; input that
    is neither raises GraphFormatError. graph_index: for GraphML the one graph
    element to read, for DOT the one graph statement (counted from 0); None
    reads every GraphML graph, and a DOT text that holds one graph.
    parallel_edges=False refuses a repeated GraphML edge (BadParallelEdge).
    threads: GraphML files, the threads the file is parsed on (None: every
    hardware thread; 1: this thread only); the graph is the same for any
    number. properties: GraphML, the attr.name values whose properties are
    kept ([] keeps none, only the structure; None keeps all); a name no key
    declares selects nothing. Defaults of the named keys still apply.
    The interpreter lock is released while the document is read.
    """
    return _read(source, format, graph_index, parallel_edges, False, threads, properties)


def read_graphml(source, graph_index=None, *, parallel_edges=True, keep_data_whitespace=False):
    """Reads a GraphML document into a Graph; see read().

    keep_data_whitespace=True keeps data texts as written, where the default
    reading collapses their whitespace.
    """
    return _read(source, "graphml", graph_index, parallel_edges, keep_data_whitespace)


def read_dot(source, graph_index=None):
    """Reads a DOT document into a Graph; see read()."""
    return _read(source, "dot", graph_index, True)
