"""The Python rows of the benchmark report: end to end into a NetworkX graph
beside networkx.read_graphml and nx_pydot.read_dot, and edge_index() on the
largest input, each measured by bench/python_bench.py in a process of its own
under the interpreter the module was built for (the CMake cache's
Python3_EXECUTABLE), the module taken from the build tree."""
import os
import subprocess

from cmake_cache import cache_value

# task, title, ours, peer (None: ours alone), sizes, input kind
TASKS = [
    ("python_graphml", "Python: a GraphML file into a NetworkX graph", "vorlix_networkx", "networkx",
     ("1MB", "10MB"), "graphml"),
    ("python_dot", "Python: a DOT file into a NetworkX graph", "vorlix_networkx", "pydot",
     ("1MB", "10MB"), "dot_pydot"),
    ("python_edge_index", "Python: a GraphML file into vorlix_graph.Graph, then edge_index()",
     "vorlix", None, ("100MB",), "graphml"),
    ("python_scipy", "Python: a GraphML file into a SciPy sparse adjacency matrix", "vorlix_scipy",
     "networkx_scipy", ("10MB",), "graphml"),
    ("python_pandas", "Python: a GraphML file into pandas DataFrames", "vorlix_pandas",
     "networkx_pandas", ("10MB",), "graphml"),
    ("python_igraph", "Python: a GraphML file into an igraph graph", "vorlix_igraph", "igraph",
     ("1MB", "10MB"), "graphml"),
]
LABELS = {"vorlix_networkx": "vorlix_graph.networkx", "networkx": "networkx.read_graphml",
          "pydot": "nx_pydot.read_dot", "vorlix": "vorlix_graph.read_graphml + edge_index()",
          "vorlix_scipy": "vorlix_graph: read_graphml + to_scipy_sparse()",
          "networkx_scipy": "networkx: read_graphml + to_scipy_sparse_array()",
          "vorlix_pandas": "vorlix_graph: read_graphml + to_pandas()",
          "networkx_pandas": "networkx: read_graphml + to_pandas_edgelist()",
          "vorlix_igraph": "vorlix_graph.igraph.read_graphml", "igraph": "igraph.Graph.Read_GraphML"}
# goal text, task, speed at least this many times the peer's, peak memory at most this share of
# it (None: no memory goal)
GOALS = [("Python GraphML into NetworkX: 5x networkx.read_graphml, a third of its memory",
          "python_graphml", 5.0, 1 / 3),
         ("Python DOT into NetworkX: 100x nx_pydot.read_dot, a third of its memory",
          "python_dot", 100.0, 1 / 3),
         ("Python GraphML to SciPy: 10x NetworkX's route", "python_scipy", 10.0, None),
         ("Python GraphML to pandas: 10x NetworkX's route", "python_pandas", 10.0, None),
         ("Python GraphML to igraph: 0.3 of Graph.Read_GraphML's time", "python_igraph", 1 / 0.3, None)]
SLOW_PEERS = {"pydot"}   # one round; a size it cannot finish in time is not started

METHOD = """\
- Python rows: `bench/python_bench.py` under the interpreter the module was built for
  (Python3_EXECUTABLE of the CMake cache) with the module from the build tree, one process
  per measurement as above, reading the file end to end. The DOT rows read the generated
  DOT written again by `vorlix_graph.write_dot` (every attribute explicit, so larger: the
  "MB read" column), since pydot does not read the generator's comments and joined
  strings; both readers read that same file. pydot runs one round,
  and a size its smaller run says it cannot finish within %(timeout)d s is not started.
  Peak memory is VmHWM over the runs minus its value with the modules imported.
"""


class PythonBench:
    def __init__(self, build_dir, source_dir):
        self.python = cache_value(build_dir, "Python3_EXECUTABLE")
        self.script = os.path.join(source_dir, "bench", "python_bench.py")
        self.environment = dict(os.environ, PYTHONPATH=os.path.join(build_dir, "python"))
        self.built = set()
        if self.python and os.path.isdir(os.path.join(build_dir, "python", "vorlix_graph")):
            listed = self.call("list")
            self.built = {tuple(line.split()) for line in listed.splitlines()}

    def call(self, *arguments):
        done = subprocess.run([self.python, self.script] + list(arguments), capture_output=True,
                              text=True, env=self.environment)
        return done.stdout if done.returncode == 0 else ""

    def command(self):
        return [self.python, self.script]


def pydot_inputs(bench, files, work_dir):
    """The generated DOT files written again for pydot, by size."""
    rewritten = {}
    for size in ("1MB", "10MB"):
        path = os.path.join(work_dir, "inputs", "rewritten_%s.dot" % size)
        if not os.path.exists(path) and ("python_dot", "vorlix_networkx") in bench.built:
            bench.call("rewrite", files[("dot", size)], path)
        if os.path.exists(path):
            rewritten[("dot_pydot", size)] = path
    return rewritten


def measure(run_one, combine, summary, log, build_dir, source_dir, files, work_dir, rounds, runs,
            timeout):
    """Every Python measurement: {(task, impl, size): result}."""
    bench = PythonBench(build_dir, source_dir)
    os.environ["PYTHONPATH"] = bench.environment["PYTHONPATH"]
    inputs = dict(files)
    inputs.update(pydot_inputs(bench, files, work_dir))
    collected = {}
    for round_number in range(rounds):
        for task, _, ours, peer, sizes, kind in TASKS:
            for size in sizes:
                for impl in [ours] + ([peer] if peer else []):
                    key = (task, impl, size)
                    if (task, impl) not in bench.built or (kind, size) not in inputs:
                        collected[key] = [{"status": "not built"}]
                        continue
                    if impl in SLOW_PEERS and key in collected:
                        continue
                    smaller = collected.get((task, impl, "1MB"), [{}])[0]
                    if impl in SLOW_PEERS and size != "1MB" and smaller.get("status") == "ok" and \
                            smaller["median"] * 10 > timeout:
                        collected[key] = [{"status": "not started: %.0f s at 1 MB" % smaller["median"]}]
                        continue
                    result = run_one(bench.command(), task, impl, inputs[(kind, size)],
                                     1 if size == "100MB" else runs)
                    collected.setdefault(key, []).append(result)
                    log("%-17s %-16s %-6s round %d  %s" % (task, impl, size, round_number + 1,
                                                          summary(result)))
    return {key: combine(results) for key, results in collected.items()}


def facts(build_dir, source_dir):
    bench = PythonBench(build_dir, source_dir)
    if not bench.built:
        return [("Python", "module not built")]
    versions = ", ".join(bench.call("versions").split("\n")).strip(", ")
    return [("Python (module, peers)", "%s: %s" % (bench.python, versions))]


def _ratio(ours, theirs, key):
    if ours.get("status") != "ok" or theirs.get("status") != "ok":
        return None
    return ours[key] / theirs[key] if theirs[key] > 0 else None


def goals(results):
    """Goal rows in the layout of the report's goal table (1, 10 and 100 MB)."""
    rows = []
    for text, task, speed, memory in GOALS:
        peer = next(entry[3] for entry in TASKS if entry[0] == task)
        cells = []
        for size in ("1MB", "10MB", "100MB"):
            ours = results.get((task, next(e[2] for e in TASKS if e[0] == task), size), {})
            theirs = results.get((task, peer, size), {})
            faster = _ratio(ours, theirs, "mbps")
            lighter = _ratio(ours, theirs, "peak_mb")
            if faster is None:
                cells.append("not measured" if not theirs.get("status", "").startswith("not started")
                             else theirs["status"])
                continue
            cell = "x%.1f %s" % (faster, "met" if faster >= speed else "missed")
            if memory is not None:
                light = lighter is not None and lighter <= memory
                cell += ", memory x%.2f %s" % (lighter or 0, "met" if light else "missed")
            cells.append(cell)
        rows.append("| %s | %s |" % (text, " | ".join(cells)))
    return rows


def section(results):
    """The Python results tables."""
    parts = []
    for task, title, ours, peer, sizes, _ in TASKS:
        lines = ["### %s" % title, "", "| implementation | input | MB read | seconds | MB/s | peak MB | "
                 "speed ours/peer | memory ours/peer |", "|---|---|---|---|---|---|---|---|"]
        for size in sizes:
            mine = results.get((task, ours, size), {})
            for impl in [ours] + ([peer] if peer else []):
                result = results.get((task, impl, size), {"status": "not built"})
                if result.get("status") != "ok":
                    lines.append("| %s | %s | %s | | | | | |" % (LABELS[impl], size, result["status"]))
                    continue
                ratios = "| | |"
                if impl == peer:
                    speed, memory = _ratio(mine, result, "mbps"), _ratio(mine, result, "peak_mb")
                    ratios = "| %s | %s |" % ("x%.1f" % speed if speed else "—",
                                               "x%.2f" % memory if memory else "—")
                lines.append("| %s | %s | %.1f | %.3f | %.1f | %.1f %s" % (
                    LABELS[impl], size, result["bytes"] / 1e6, result["median"], result["mbps"],
                    result["peak_mb"], ratios))
        parts.append("\n".join(lines) + "\n")
    return "\n".join(parts)
