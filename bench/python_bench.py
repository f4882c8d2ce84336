#!/usr/bin/env python3
"""The Python rows of `make bench`: one measurement per process, printed as
bench/peer_bench prints its own, so bench/report.py takes both alike.

    python_bench.py list
    python_bench.py versions
    python_bench.py rewrite IN OUT
    python_bench.py TASK IMPL FILE RUNS REPEAT_SECONDS

Tasks: python_graphml and python_dot read a file end to end into a NetworkX
graph, with vorlix_graph.networkx (vorlix_networkx) or NetworkX's own reader
(networkx.read_graphml, nx_pydot.read_dot); python_edge_index reads a GraphML
file into a vorlix_graph.Graph and takes edge_index(); python_scipy, python_pandas
and python_igraph go from a GraphML file to a SciPy adjacency matrix, pandas
DataFrames or an igraph graph, through vorlix_graph or the peer's own route
(networkx.read_graphml then to_scipy_sparse_array / to_pandas_edgelist;
igraph.Graph.Read_GraphML); python_read_edges takes vorlix_graph.read_edges of a
file (every edge property) and also prints returned_bytes, the size of the
arrays it returned (their text objects included). "rewrite" writes a DOT
file again with vorlix_graph.write_dot (every attribute explicit, no
comments), for pydot, which does not read the generator's output. Peak memory is the
process's VmHWM over the runs minus its value before the first run (the
modules imported, nothing read).
"""
import gc
import importlib
import importlib.util
import os
import sys
import time

TASKS = {
    "python_graphml": ("vorlix_networkx", "networkx"),
    "python_dot": ("vorlix_networkx", "pydot"),
    "python_edge_index": ("vorlix",),
    "python_scipy": ("vorlix_scipy", "networkx_scipy"),
    "python_pandas": ("vorlix_pandas", "networkx_pandas"),
    "python_igraph": ("vorlix_igraph", "igraph"),
    "python_read_edges": ("vorlix_read_edges",),
}
PEER_MODULES = {"vorlix_networkx": "networkx", "vorlix": "numpy", "networkx": "networkx",
                "pydot": "pydot", "vorlix_scipy": "scipy", "networkx_scipy": "scipy",
                "vorlix_pandas": "pandas", "networkx_pandas": "pandas", "vorlix_igraph": "igraph",
                "igraph": "igraph", "vorlix_read_edges": "numpy"}
OURS = ("vorlix", "vorlix_networkx", "vorlix_scipy", "vorlix_pandas", "vorlix_igraph", "vorlix_read_edges")
QUICK_SECONDS = 0.25   # more runs while they add up to less than this
MAX_RUNS = 25


def peak_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def available(impl):
    module = PEER_MODULES[impl]
    if importlib.util.find_spec(module) is None:
        return False
    return impl not in OURS or importlib.util.find_spec("vorlix_graph") is not None


def reader(task, impl):
    """A function of a path returning the element count (vertices plus edges),
    or that count and what was read, for returned_bytes."""
    # Every module a run needs is imported here, before the memory baseline.
    if impl == "vorlix_networkx":
        import networkx  # noqa: F401 (to_networkx imports it on first use)
        from vorlix_graph import networkx as vnx
        read = vnx.read_graphml if task == "python_graphml" else vnx.read_dot
        return lambda path: _count(read(path))
    if impl == "vorlix_read_edges":
        import numpy  # noqa: F401 (read_edges makes NumPy arrays)
        import vorlix_graph

        def read_edges(path):
            table = vorlix_graph.read_edges(path)
            return len(table.names) + len(table), table
        return read_edges
    if impl in HAND_OFFS:
        return HAND_OFFS[impl]()
    if impl == "networkx":
        import networkx
        return lambda path: _count(networkx.read_graphml(path))
    if impl == "pydot":
        import networkx
        return lambda path: _count(networkx.nx_pydot.read_dot(path))
    import numpy  # noqa: F401 (edge_index makes NumPy arrays)
    import vorlix_graph

    def edge_index(path):
        graph = vorlix_graph.read_graphml(path)
        sources, targets = graph.edge_index()
        return graph.vertex_count + len(sources)
    return edge_index


def _scipy_reader(ours):
    import networkx
    import scipy.sparse  # noqa: F401
    import vorlix_graph
    if ours:
        return lambda path: vorlix_graph.read_graphml(path).to_scipy_sparse().nnz
    return lambda path: networkx.to_scipy_sparse_array(networkx.read_graphml(path), weight=None).nnz


def _pandas_reader(ours):
    import networkx
    import pandas  # noqa: F401
    import vorlix_graph
    if ours:
        return lambda path: sum(len(frame) for frame in vorlix_graph.read_graphml(path).to_pandas())
    return lambda path: len(networkx.to_pandas_edgelist(networkx.read_graphml(path)))


def _igraph_reader(ours):
    import igraph
    from vorlix_graph import igraph as vig
    read = vig.read_graphml if ours else igraph.Graph.Read_GraphML
    return lambda path: _igraph_count(read(path))


def _igraph_count(graph):
    return graph.vcount() + graph.ecount()


# The hand-offs from a file: each (ours, peer) from the file to the other tool's object.
HAND_OFFS = {"vorlix_scipy": lambda: _scipy_reader(True), "networkx_scipy": lambda: _scipy_reader(False),
             "vorlix_pandas": lambda: _pandas_reader(True), "networkx_pandas": lambda: _pandas_reader(False),
             "vorlix_igraph": lambda: _igraph_reader(True), "igraph": lambda: _igraph_reader(False)}


def returned_bytes(table):
    """The bytes of an EdgeTable's arrays, with the objects its object arrays
    point to (each once) and the masks of masked ones."""
    import numpy
    total = 0
    for array in [table.names, table.source, table.target] + list(table.columns.values()):
        total += array.nbytes
        if isinstance(array, numpy.ma.MaskedArray):
            total += numpy.ma.getmaskarray(array).nbytes
        if array.dtype == object:
            total += sum(sys.getsizeof(value) for value in {id(v): v for v in array.tolist()}.values())
    return total


def _count(graph):
    return graph.number_of_nodes() + graph.number_of_edges()


def main(arguments):
    if arguments[:1] == ["versions"]:
        for module in ("networkx", "pydot", "numpy", "scipy", "pandas", "igraph"):
            found = importlib.util.find_spec(module) is not None
            print("%s %s" % (module, importlib.import_module(module).__version__ if found else "not found"))
        print("python %s" % sys.version.split()[0])
        return 0
    if arguments[:1] == ["rewrite"]:
        import vorlix_graph
        vorlix_graph.write_dot(vorlix_graph.read_dot(arguments[1]), arguments[2])
        return 0
    if arguments[:1] == ["list"]:
        for task, impls in TASKS.items():
            for impl in impls:
                if available(impl):
                    print(task, impl)
        return 0
    task, impl, path, runs, repeat_seconds = arguments
    runs, repeat_seconds = int(runs), float(repeat_seconds)
    if task not in TASKS or impl not in TASKS[task]:
        print("unsupported %s %s: no such task or implementation" % (task, impl))
        return 0
    if not available(impl):
        print("unsupported %s %s: not built (module %s missing)" % (task, impl, PEER_MODULES[impl]))
        return 0
    size = os.path.getsize(path)
    read = reader(task, impl)
    gc.collect()
    baseline = peak_kib()
    times, count, started, returned = [], 0, time.monotonic(), None
    while len(times) < MAX_RUNS:
        returned = None   # let go of the last read before the next
        begin = time.perf_counter()
        count = read(path)
        if isinstance(count, tuple):
            count, returned = count
        times.append(time.perf_counter() - begin)
        gc.collect()
        elapsed = time.monotonic() - started
        if len(times) >= runs and (sum(times) >= QUICK_SECONDS or len(times) >= MAX_RUNS):
            break
        if elapsed >= repeat_seconds:
            break
    ordered = sorted(times)
    peak = peak_kib() - baseline   # before returned_bytes adds to it
    print("result bytes=%d median=%.6f best=%.6f runs=%d peak_kib=%d count=%d%s" % (
        size, ordered[len(ordered) // 2], ordered[0], len(times), peak, count,
        "" if returned is None else " returned_bytes=%d" % returned_bytes(returned)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
