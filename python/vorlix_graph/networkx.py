"""Drop-ins for NetworkX's readers: the same NetworkX graphs, read by vorlix_graph.

    from vorlix_graph import networkx as vnx
    G = vnx.read_graphml("network.graphml")   # instead of networkx.read_graphml
    D = vnx.read_dot("pipeline.dot")          # instead of networkx.nx_pydot.read_dot

See vorlix_graph.to_networkx for what is returned and for the differences
from NetworkX's readers, each on purpose.
"""
from . import _reading
from ._networkx_convert import to_networkx


def read_graphml(path):
    """What networkx.read_graphml(path) returns, with the differences to_networkx lists.

    Data texts are kept as written (whitespace included), as NetworkX keeps them.
    """
    return to_networkx(_reading.read_graphml(path, keep_data_whitespace=True))


def read_dot(path):
    """What networkx.nx_pydot.read_dot(path) returns, with values unquoted and the
    differences to_networkx lists."""
    return to_networkx(_reading.read_dot(path))
