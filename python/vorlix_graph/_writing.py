"""The writers: a Graph or a NetworkX graph as GraphML, DOT or node-link JSON.
Reading what they write gives the same graph back."""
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
