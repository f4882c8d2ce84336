"""Drop-ins for NetworkX's readers: the same NetworkX graphs, read by vorlix_graph.

    from vorlix_graph import networkx as vnx
    G = vnx.read_graphml("network.graphml")   # instead of networkx.read_graphml
    D = vnx.read_dot("pipeline.dot")          # instead of networkx.nx_pydot.read_dot

They take NetworkX's arguments, read gzip- and bzip2-compressed files, and
raise errors NetworkX code catches: each class here derives from the
vorlix_graph class of the same name and from networkx.NetworkXError, and
XmlParserError (malformed XML) from xml.etree.ElementTree.ParseError too.
See vorlix_graph.to_networkx for the differences from NetworkX's readers,
each on purpose.
"""
import functools
import xml.etree.ElementTree

from . import _core, _reading
from ._networkx_convert import networkx_graph, to_networkx, without_collector

try:
    from networkx import NetworkXError as _NetworkXError
except ImportError:  # the classes are still vorlix_graph errors
    _NetworkXError = None

_LIBRARY_CLASSES = [_core.Error, _core.GraphException, _core.ParseError, _core.DirectedGraphError,
                    _core.UndirectedGraphError, _core.BadParallelEdge, _core.GraphFormatError,
                    _core.BadGraphvizSyntax, _core.BadLexicalCast, _core.RegexError,
                    _core.PtreeError, _core.PtreeBadPath, _core.PtreeBadData,
                    _core.FileParserError, _core.XmlParserError]


def _error_classes():
    made = {}
    for library_class in _LIBRARY_CLASSES:  # bases before the classes derived from them
        name = library_class.__name__
        if library_class is _core.Error:
            bases = (library_class,) + ((_NetworkXError,) if _NetworkXError else ())
        else:
            bases = (library_class, made[library_class.__bases__[0].__name__])
        if library_class is _core.XmlParserError:
            bases += (xml.etree.ElementTree.ParseError,)
        made[name] = type(name, bases, {"__module__": __name__, "__doc__": library_class.__doc__})
    return made


_ERRORS = _error_classes()
globals().update(_ERRORS)


def _networkx_errors(read):
    """read() raising the classes above in place of vorlix_graph's."""
    @functools.wraps(read)
    def reading(*arguments, **options):
        try:
            return read(*arguments, **options)
        except _core.Error as error:
            if isinstance(error, tuple(_ERRORS.values())):
                raise
            raised = _ERRORS[type(error).__name__](*error.args)
            raised.line, raised.column = error.line, error.column
            if isinstance(raised, xml.etree.ElementTree.ParseError):
                raised.position = (error.line or 0, error.column or 0)
            raise raised.with_traceback(error.__traceback__) from None
    return reading


def _networkx_graphml(found, node_type, edge_key_type, force_multigraph):
    if found[0] == "path":
        parts = _core._networkx_graphml_path(found[1], node_type, edge_key_type, force_multigraph)
    else:
        parts = _core._networkx_graphml_bytes(found[1], node_type, edge_key_type, force_multigraph)
    result = networkx_graph(parts, "graphml")
    if parts["parents"]:
        result.graph["parents"] = parts["parents"]
    if parts["hyperedges"]:
        result.graph["hyperedges"] = parts["hyperedges"]
    return result


@_networkx_errors
def read_graphml(path, node_type=str, edge_key_type=int, force_multigraph=False):
    """What networkx.read_graphml(path, node_type, edge_key_type,
    force_multigraph) returns, with the differences to_networkx lists.

    path: a path, or a binary file object; gzip and bzip2 files are
    decompressed. node_type is called on every node id (str: as they are),
    edge_key_type on the edge ids that become multigraph keys (an id where it
    raises ValueError stays text); force_multigraph=True gives a multigraph
    even without parallel edges. Data texts are kept as written (whitespace
    included), as NetworkX keeps them; an empty data element gives "". The
    NetworkX graph is built as the file is read, no Graph beside it; the
    interpreter lock is held meanwhile.
    """
    found = _reading.document_source(path)
    return without_collector(lambda: _networkx_graphml(found, node_type, edge_key_type,
                                                       force_multigraph))


@_networkx_errors
def parse_graphml(graphml_string, node_type=str, edge_key_type=int, force_multigraph=False):
    """What networkx.parse_graphml(graphml_string, ...) returns: read_graphml
    of a document given as str (or bytes)."""
    data = graphml_string.encode("utf-8") if isinstance(graphml_string, str) else bytes(graphml_string)
    found = ("bytes", data, None)
    return without_collector(lambda: _networkx_graphml(found, node_type, edge_key_type,
                                                       force_multigraph))


@_networkx_errors
def read_dot(path, graph_index=None):
    """What networkx.nx_pydot.read_dot(path) returns, with values unquoted and the
    differences to_networkx lists.

    path: a path, bytes or a binary file object; gzip and bzip2 files are
    decompressed. graph_index: the graph statement to read (from 0); None
    reads the first, as pydot does, where the text holds several. A
    multigraph edge's "key" attribute is its key.
    """
    return to_networkx(_reading.read_dot(path, 0 if graph_index is None else graph_index))
