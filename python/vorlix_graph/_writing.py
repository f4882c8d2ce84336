"""The writers: a Graph or a NetworkX graph as GraphML, DOT, node-link JSON,
GEXF or CSV tables. Reading GraphML or DOT they wrote gives the same graph back."""
import os

from . import _core
from ._networkx_convert import from_networkx


def _write(graph, path, format):
    if not isinstance(graph, _core.Graph):
        graph = from_networkx(graph)
    _core._write(graph, format, os.fsencode(path))


def write_graphml(graph, path):
    """Writes a Graph or a NetworkX graph as GraphML to path."""
    _write(graph, path, "graphml")


def write_dot(graph, path):
    """Writes a Graph or a NetworkX graph as DOT to path."""
    _write(graph, path, "dot")


def write_json(graph, path):
    """Writes a Graph or a NetworkX graph as node-link JSON to path."""
    _write(graph, path, "json")


def _graph_of(graph):
    return graph if isinstance(graph, _core.Graph) else from_networkx(graph)


def write_gexf(graph, path):
    """Writes a Graph or a NetworkX graph as GEXF 1.3 (Gephi's format) to path."""
    _core._write_gexf(_graph_of(graph), os.fsencode(path))


def write_csv(graph, directory):
    """Writes a Graph or a NetworkX graph as two CSV tables, directory/nodes.csv
    and directory/edges.csv (the directory is made when missing)."""
    os.makedirs(directory, exist_ok=True)
    _core._write_csv(_graph_of(graph), os.fsencode(os.path.join(directory, "nodes.csv")),
                     os.fsencode(os.path.join(directory, "edges.csv")))
