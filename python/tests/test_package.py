"""The package as Python users meet it: Graphs pickle whole, vertex numbers by
name, IndexError in plain words, every bound function with named arguments,
and type stubs that name what the compiled module has."""
import ast
import os
import pickle
import re

import pytest

import vorlix_graph
from vorlix_graph import _core

from test_reading import DOT, GRAPHML


def everything(graph):
    """What a Graph holds, through its public accessors."""
    domains = {"vertex": graph.vertex_count, "edge": graph.edge_count, "subgraph": graph.subgraph_count}
    return {
        "facts": (graph.directed, graph.parallel_edges, graph.format, graph.vertex_count,
                  graph.edge_count, graph.subgraph_count, graph.hyperedge_count),
        "names": graph.vertex_names(), "edges": graph.edges(), "ids": graph.edge_ids(),
        "keys": [graph.keys(domain) for domain in ("graph", "vertex", "edge", "subgraph")],
        "properties": [graph.properties("graph")] + [
            graph.properties(domain, at) for domain, count in domains.items() for at in range(count)],
        "ports": [graph.edge_ports(at) for at in range(graph.edge_count)],
        "parents": [graph.vertex_parent(at) for at in range(graph.vertex_count)],
        "subgraphs": [(graph.subgraph_name(at), graph.subgraph_members(at))
                      for at in range(graph.subgraph_count)],
        "hyperedges": graph.hyperedges(),
    }


@pytest.mark.parametrize("text", [GRAPHML, DOT], ids=["graphml", "dot"])
def test_a_graph_pickles_whole(text):
    graph = vorlix_graph.read(text)
    graph.note = "kept"
    again = pickle.loads(pickle.dumps(graph))
    assert everything(again) == everything(graph)
    assert again.note == "kept"
    assert everything(pickle.loads(pickle.dumps(vorlix_graph.Graph(directed=False)))) == everything(
        vorlix_graph.Graph(directed=False))


def test_a_state_the_graph_did_not_write_is_refused():
    state = vorlix_graph.read(GRAPHML).__getstate__()
    for broken in (b"", state[0][:-1], state[0] + b"\0", b"\x14" + b"x" * 20):
        with pytest.raises(ValueError, match="not the state of a vorlix_graph.Graph"):
            vorlix_graph.Graph.__new__(vorlix_graph.Graph).__setstate__((broken, {}))  # as pickle does


def test_vertex_number_by_name():
    graph = vorlix_graph.read(GRAPHML)
    assert [graph.vertex_number(name) for name in graph.vertex_names()] == [0, 1, 2, 3]
    with pytest.raises(KeyError, match="'nobody'"):
        graph.vertex_number("nobody")


def test_out_of_range_numbers_raise_index_error_in_plain_words():
    graph = vorlix_graph.read(DOT)
    cases = [(graph.vertex_name, 9, "vertex index 9 out of range: the graph has 4 vertices"),
             (graph.vertex_properties, 4, "vertex index 4 out of range: the graph has 4 vertices"),
             (graph.edge, 3, "edge index 3 out of range: the graph has 2 edges"),
             (graph.edge_id, 3, "edge index 3 out of range: the graph has 2 edges"),
             (graph.edge_properties, 2, "edge index 2 out of range: the graph has 2 edges"),
             (graph.subgraph_name, 1, "subgraph index 1 out of range: the graph has 1 subgraphs"),
             (lambda at: graph.properties("edge", at), 7, "edge index 7 out of range: the graph has 2 edges")]
    for accessor, index, message in cases:
        with pytest.raises(IndexError) as raised:
            accessor(index)
        assert str(raised.value) == message


def bound_functions():
    """(qualified name, first docstring line) of every function the module binds."""
    for name, value in vars(_core).items():
        if callable(value) and type(value).__name__ == "builtin_function_or_method":
            yield name, value.__doc__.splitlines()[0]
    for name, value in vars(_core.Graph).items():
        if name.startswith("__") and name not in ("__init__",):
            continue
        doc = getattr(value, "__doc__", None) or ""
        if type(value).__name__ == "instancemethod" or name == "__init__":
            yield "Graph." + name, doc.splitlines()[0] if doc else ""


def test_every_bound_function_has_named_arguments():
    unnamed = [name for name, signature in bound_functions() if re.search(r"\barg\d+\b", signature)]
    assert unnamed == []


def stub_signatures():
    """{qualified name: argument names} from _core.pyi."""
    with open(os.path.join(os.path.dirname(vorlix_graph.__file__), "_core.pyi")) as stub:
        tree = ast.parse(stub.read())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            found[node.name] = [a.arg for a in node.args.args]
        if isinstance(node, ast.ClassDef) and node.name == "Graph":
            for member in node.body:
                if isinstance(member, ast.FunctionDef) and not any(
                        isinstance(d, ast.Name) and d.id == "property" for d in member.decorator_list):
                    found["Graph." + member.name] = [a.arg for a in member.args.args[1:]]
    return found


def test_the_stubs_name_the_bound_functions_and_their_arguments():
    stubs = stub_signatures()
    for name, signature in bound_functions():
        assert name in stubs, "%s is missing from _core.pyi" % name
        arguments = re.findall(r"(\w+): ", signature.split("(", 1)[1])
        assert [a for a in arguments if a != "self"] == stubs[name], name
