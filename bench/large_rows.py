"""The rows of one large generated GraphML file: `vorlix-graph info` with and
without a property selection, igraph's read of the same file and
vorlix_graph.read_edges, each once in a fresh process, against their goals.

The file is made by gen_graphml_big.c of the shared tools (built into the
report's folder with cc) at VORLIX_BENCH_LARGE_SIZE (default 1GB; 100MB for a
quick run); without the generator or a C compiler the rows say why."""
import os
import shutil
import subprocess
import time

SIZE_VARIABLE = "VORLIX_BENCH_LARGE_SIZE"
DEFAULT_SIZE = "1GB"
GENERATOR = "gen_graphml_big.c"
TIME_PROGRAM = "/usr/bin/time"   # its %M: the peak resident set of the one command it runs
SELECTED = "weight"              # the property of the selective read

# name, label; the program's rows are timed as whole processes under TIME_PROGRAM.
ROWS = [("info", "vorlix-graph info"),
        ("info_selected", "vorlix-graph info --properties " + SELECTED),
        ("igraph", "igraph_read_graph_graphml (peer_bench, cold; the read alone, peak beyond the loaded input)"),
        ("read_edges", "vorlix_graph.read_edges (python_bench, cold; peak beyond the modules imported)")]

INFO_PEAK_SHARE = 0.25       # info's peak resident set, at most this share of the input
INFO_TIME_SHARE = 0.1        # info's time, at most this share of igraph's
SELECTION_SPEEDUP = 2.0      # info --properties weight, at least this many times faster than info
READ_EDGES_SECONDS = 3.0
READ_EDGES_PEAK_MULTIPLE = 1.5   # read_edges' added peak over the arrays it returns


def large_size():
    return os.environ.get(SIZE_VARIABLE) or DEFAULT_SIZE


def large_input(tools, inputs_dir, log):
    """(path of the generated file, None) or (None, why there is none)."""
    source = os.path.join(tools, GENERATOR)
    compiler = shutil.which("cc")
    if not os.path.exists(source) or compiler is None:
        return None, "%s or a C compiler (cc) not found" % source
    os.makedirs(inputs_dir, exist_ok=True)
    generator = os.path.join(inputs_dir, "gen_graphml_big")
    if not os.path.exists(generator) or os.path.getmtime(generator) < os.path.getmtime(source):
        subprocess.run([compiler, "-O2", "-o", generator, source], check=True)
    path = os.path.join(inputs_dir, "generated_big_%s.graphml" % large_size())
    if not os.path.exists(path):
        log("generating %s" % path)
        subprocess.run([generator, "--size", large_size(), "--seed", "1", "--out", path + ".part"],
                       check=True, stdout=subprocess.DEVNULL)
        os.replace(path + ".part", path)
    return path, None


def run_command(command, path, timeout):
    """One process under TIME_PROGRAM, in the shape of run_one's results: its wall
    time and its whole peak resident set."""
    start = time.monotonic()
    try:
        done = subprocess.run([TIME_PROGRAM, "-f", "peak_kib=%M"] + command, capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"status": "stopped after %d s" % timeout}
    seconds = time.monotonic() - start
    last = (done.stderr.strip().splitlines() or [""])[-1]
    if done.returncode != 0 or not last.startswith("peak_kib="):
        return {"status": "failed", "detail": done.stderr.strip()[-200:]}
    size = os.path.getsize(path)
    return {"status": "ok", "bytes": size, "median": seconds, "best": seconds, "runs": 1,
            "peak_mb": int(last.split("=", 1)[1]) / 1024.0, "count": 0, "mbps": size / 1e6 / seconds}


def measure(run_one, summary, log, build_dir, python_command, tools, work_dir, timeout):
    """{row name: result}, or {"missing": why} without the file."""
    path, missing = large_input(tools, os.path.join(work_dir, "inputs"), log)
    if path is None:
        return {"missing": missing}
    if not os.access(TIME_PROGRAM, os.X_OK):
        return {"missing": "%s not found (apt-get install time)" % TIME_PROGRAM}
    program = os.path.join(build_dir, "tools", "vorlix-graph")
    results = {
        "info": run_command([program, "info", path], path, timeout),
        "info_selected": run_command([program, "info", "--properties", SELECTED, path], path, timeout),
        "igraph": run_one(os.path.join(build_dir, "bench", "peer_bench"), "graphml_cold", "igraph", path, 0),
        "read_edges": (run_one(python_command, "python_read_edges_cold", "vorlix_read_edges", path, 0)
                       if python_command else {"status": "not built"}),
    }
    for name, label in ROWS:
        log("%-12s %-6s %s" % (name, large_size(), summary(results[name])))
    return results


def _goal(text, value, target, at_most, shown):
    if value is None:
        return "| %s | not measured |" % text
    met = value <= target if at_most else value >= target
    return "| %s | %s %s |" % (text, shown % value, "met" if met else "missed")


def _ratio(results, mine, theirs, key):
    ours, peer = results.get(mine, {}), results.get(theirs, {})
    if ours.get("status") != "ok" or peer.get("status") != "ok" or not peer[key]:
        return None
    return ours[key] / peer[key]


def section(results):
    """The rows and their goals, in the layout of the cold DOT table."""
    size = large_size()
    title = "### A %s GraphML file (gen_graphml_big, seed 1), each read once in a fresh process" % size
    if "missing" in results:
        return "%s\n\nLeft out: %s.\n" % (title, results["missing"])
    lines = [title, "", "| implementation | seconds | MB/s | peak MB | peak / input |", "|---|---|---|---|---|"]
    for name, label in ROWS:
        result = results[name]
        if result["status"] != "ok":
            lines.append("| %s | %s | | | |" % (label, result["status"]))
            continue
        lines.append("| %s | %.3f | %.1f | %.1f | %.3f |" % (
            label, result["median"], result["mbps"], result["peak_mb"],
            result["peak_mb"] * 1048576 / result["bytes"]))
    info, edges = results["info"], results["read_edges"]
    returned_mb = edges.get("returned_mb", 0)
    if returned_mb:
        lines += ["", "read_edges returned %.1f MB of arrays (their text objects and masks included)."
                  % returned_mb]
    peak_share = info["peak_mb"] * 1048576 / info["bytes"] if info.get("status") == "ok" else None
    lines += ["", "| goal | %s |" % size, "|---|---|",
              _goal("vorlix-graph info: peak resident memory at most %gx the input" % INFO_PEAK_SHARE,
                    peak_share, INFO_PEAK_SHARE, True, "x%.3f"),
              _goal("vorlix-graph info: at most %gx igraph's time" % INFO_TIME_SHARE,
                    _ratio(results, "info", "igraph", "median"), INFO_TIME_SHARE, True, "x%.2f"),
              _goal("vorlix-graph info --properties %s at least %gx faster than info" % (
                  SELECTED, SELECTION_SPEEDUP), _ratio(results, "info_selected", "info", "mbps"),
                    SELECTION_SPEEDUP, False, "x%.2f"),
              _goal("vorlix_graph.read_edges within %g s" % READ_EDGES_SECONDS,
                    edges["median"] if edges.get("status") == "ok" else None, READ_EDGES_SECONDS, True,
                    "%.2f s"),
              _goal("vorlix_graph.read_edges: added peak memory at most %gx the arrays it returns"
                    % READ_EDGES_PEAK_MULTIPLE,
                    edges["peak_mb"] / returned_mb if returned_mb else None, READ_EDGES_PEAK_MULTIPLE,
                    True, "x%.2f")]
    return "\n".join(lines) + "\n"
