"""vorlix_graph: GraphML and DOT files read exactly and fast, from Python.

    import vorlix_graph
    graph = vorlix_graph.read("network.graphml")
    sources, targets = graph.edge_index()

`read` returns a `Graph` (everything the library's ready graph keeps); a Graph
converts to NetworkX (`to_networkx`), pandas (`to_pandas`), SciPy
(`to_scipy_sparse`) and igraph (`to_igraph`); `read_edges` and `iter_edges`
give a file's edges as NumPy arrays or pandas DataFrames without building a
Graph. The `vorlix_graph.networkx`
and `vorlix_graph.igraph` modules hold drop-ins for their readers and
`vorlix_graph.dask` reads many files on Dask workers. Every error a document
causes is a `vorlix_graph.Error`.
"""
from ._core import (BadGraphvizSyntax, BadLexicalCast, BadParallelEdge, DirectedGraphError,
                    Error, FileParserError, Graph, GraphException, GraphFormatError, ParseError,
                    Property,
                    PtreeBadData, PtreeBadPath, PtreeError, RegexError, UndirectedGraphError,
                    XmlParserError, Finding)
from ._reading import read, read_dot, read_graphml
from ._edges import EdgeTable, iter_edges, read_edges
from ._networkx_convert import from_networkx, to_networkx
from ._pandas import to_pandas
from ._scipy import to_scipy_sparse
from .igraph import from_igraph, to_igraph
from ._writing import write_csv, write_dot, write_gexf, write_graphml, write_json
from ._validation import validate

Graph.to_networkx = to_networkx
Graph.to_pandas = to_pandas
Graph.to_scipy_sparse = to_scipy_sparse
Graph.to_igraph = to_igraph
Graph.format = None  # "graphml" or "dot" once read; None for a graph built by hand

__all__ = ["Graph", "Property", "read", "read_graphml", "read_dot", "read_edges", "iter_edges",
           "EdgeTable", "validate", "Finding", "from_networkx", "from_igraph",
           "write_graphml", "write_dot", "write_json", "write_gexf", "write_csv", "Error", "GraphException", "GraphFormatError", "ParseError",
           "DirectedGraphError", "UndirectedGraphError", "BadParallelEdge", "BadGraphvizSyntax",
           "BadLexicalCast", "RegexError", "PtreeError", "PtreeBadPath", "PtreeBadData",
           "FileParserError", "XmlParserError"]
