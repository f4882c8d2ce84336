#!/usr/bin/env python3
"""The side-by-side performance report behind `make bench`.

Generates 1, 10 and 100 MB inputs with the shared generators, runs bench/peer_bench
once per (task, implementation, input) so each peak memory figure is one reader's
own, measures one large generated file (bench/large_rows.py), and writes
docs/benchmarks.md and docs/benchmarks.png (gnuplot). Standard library only. Stops cleanly, with a message, when the generators are absent.
"""
import argparse
import datetime
import math
import os
import platform
import shutil
import subprocess
import sys
import time

import large_rows
import python_rows
from cmake_cache import cache_value

SIZES = [("1MB", 1), ("10MB", 10), ("100MB", 100)]

# task -> (title, our implementations (first is the main one), peers, input kind)
TASKS = {
    "xml_parse": ("XML parse (in place, GraphML mode, of a buffer)", ["vorlix"],
                  ["pugixml", "libxml2", "expat"], "graphml"),
    "xml_stream": ("read_xml_stream (parse and property tree, from a stream)", ["vorlix"],
                   ["pugixml", "libxml2", "expat"], "graphml"),
    "graphml": ("GraphML read into a graph", ["vorlix_simple_graph", "vorlix_counting"],
                ["igraph"], "graphml"),
    "graphml_file": ("read_graphml_file (the streamed file reader) into a counting mutate_graph",
                     ["vorlix_counting_1_thread", "vorlix_counting_15_threads"], ["igraph"], "graphml"),
    "dot": ("DOT read into a graph", ["vorlix_simple_graph", "vorlix_counting"],
            ["graphviz"], "dot"),
    "dot_tokens": ("regex: the DOT token loop", ["vorlix"], ["pcre2", "re2", "std_regex"], "dot"),
    "patterns": ("regex: the ten-pattern set (every match over prose-like text)", ["vorlix"],
                 ["pcre2", "re2", "std_regex"], "prose"),
}
# Cold variants: one read in a fresh process (peer_bench RUNS 0), beside the warm one.
COLD = "_cold"
for _task in ("xml_parse", "xml_stream", "graphml"):
    _title, _ours, _peers, _kind = TASKS[_task]
    TASKS[_task + COLD] = (_title + ", cold: one read in a fresh process", _ours, _peers, _kind)
# xml_stream and graphml_file have no peer runs of their own: they are set against
# the XML parse peers and the GraphML read peers.
PEER_TASK = {"xml_stream": "xml_parse", "xml_stream" + COLD: "xml_parse" + COLD, "graphml_file": "graphml"}
PEER_FIGURES = {"xml_parse": "XML parse", "graphml": "GraphML read"}
LABELS = {
    "vorlix": "vorlix", "vorlix_simple_graph": "vorlix into simple_graph",
    "vorlix_counting": "vorlix into a counting mutate_graph",
    "vorlix_counting_1_thread": "vorlix, 1 thread", "vorlix_counting_15_threads": "vorlix, 15 threads",
    "pugixml": "pugixml (in place)",
    "libxml2": "libxml2 (xmlReadMemory)", "expat": "expat (SAX, no tree)",
    "igraph": "igraph_read_graph_graphml", "graphviz": "Graphviz agmemread",
    "pcre2": "PCRE2 (no JIT)", "re2": "RE2", "std_regex": "std::regex",
}
PATTERN_NAMES = ["literal", "word_alternation", "class_repeat_suffix", "decimal_number",
                 "capitalised_pair", "lazy_span", "back_reference", "case_insensitive_word",
                 "address", "line_start_word"]

NO_TREE = {"expat"}      # its memory is no match for a reader that builds a document
MEMORY_TASKS = {"xml_parse": "XML parse", "xml_stream": "read_xml_stream", "graphml": "GraphML",
                "dot": "DOT"}

# Ours in strong colours, each peer in its own, the same in every panel.
COLOURS = {"vorlix": "#7b1fa2", "vorlix_simple_graph": "#7b1fa2", "vorlix_counting": "#2e7d32",
           "read_xml_stream": "#ef6c00", "pugixml": "#1e88e5", "libxml2": "#8d6e63", "expat": "#00acc1",
           "igraph": "#1e88e5", "graphviz": "#1e88e5", "pcre2": "#1e88e5", "re2": "#e53935",
           "std_regex": "#8d6e63"}
MEMORY_COLOURS = {"xml_parse": "#7b1fa2", "xml_stream": "#ef6c00", "graphml": "#2e7d32", "dot": "#e53935"}

# Cold DOT reads: the process's one and only read (peer_bench RUNS 0) of the
# 10 MB input, ROUNDS processes each, against two goals: at most this share of
# Graphviz's time, and at most this multiple of the input in added peak memory.
COLD_SIZE = "10MB"
COLD_IMPLS = ["vorlix_simple_graph", "vorlix_counting", "graphviz"]
COLD_TIME_SHARE = 0.15
COLD_PEAK_MULTIPLE = 4.0
RUNS = 3                 # runs per process at 1 and 10 MB; one at 100 MB
ROUNDS = 3               # interleaved processes per measurement at 1 and 10 MB; one at 100 MB
REPEAT_SECONDS = 30      # no new run starts after this much time in one process
PROCESS_TIMEOUT = 150    # a process still running then is stopped; its row says so


def log(text):
    print(text, flush=True)


def generate_inputs(tools, inputs_dir):
    os.makedirs(inputs_dir, exist_ok=True)
    files = {}
    for size, _ in SIZES:
        for kind, script, extra in (("graphml", "gen_graphml.py", ["--directed"]),
                                    ("dot", "gen_dot.py", ["--directed"])):
            path = os.path.join(inputs_dir, "generated_%s.%s" % (size, kind))
            if not os.path.exists(path):
                log("generating %s" % path)
                subprocess.run([sys.executable, os.path.join(tools, script), "--size", size,
                                "--seed", "1", "--out", path + ".part"] + extra, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                os.replace(path + ".part", path)
            files[(kind, size)] = path
    return files


def run_one(program, task, impl, argument, runs):
    """One process; a dict with the figures or with a 'status' text."""
    if task.endswith(COLD):
        task, runs = task[:-len(COLD)], 0
    command = ([program] if isinstance(program, str) else list(program)) + [
        task, impl, argument, str(runs), str(REPEAT_SECONDS)]
    start = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=PROCESS_TIMEOUT)
    except subprocess.TimeoutExpired:
        return {"status": "stopped after %d s" % PROCESS_TIMEOUT}
    wall = time.monotonic() - start
    line = (done.stdout.strip().splitlines() or [""])[-1]
    if line.startswith("result "):
        fields = dict(item.split("=", 1) for item in line.split()[1:])
        size = int(fields["bytes"])
        seconds = float(fields["median"])
        return {"status": "ok", "bytes": size, "median": seconds, "best": float(fields["best"]),
                "runs": int(fields["runs"]), "peak_mb": int(fields["peak_kib"]) / 1024.0,
                "count": int(fields["count"]), "mbps": size / 1e6 / seconds, "wall": wall,
                "returned_mb": int(fields.get("returned_bytes", 0)) / 1048576.0}
    if line.startswith("unsupported "):
        return {"status": "not supported" if "not built" not in line else "not built",
                "detail": line[len("unsupported "):]}
    return {"status": "failed", "detail": (line or done.stderr.strip()[-200:])}


def combine(rounds):
    """One figure from the rounds of one measurement: the median of their medians."""
    failed = [result for result in rounds if result["status"] != "ok"]
    if failed:
        return failed[0]
    medians = sorted(result["median"] for result in rounds)
    median = medians[len(medians) // 2]
    first = rounds[0]
    return dict(first, median=median, best=min(result["best"] for result in rounds),
                runs=sum(result["runs"] for result in rounds),
                peak_mb=max(result["peak_mb"] for result in rounds),
                mbps=first["bytes"] / 1e6 / median, rounds=len(rounds),
                count=first["count"] if all(r["count"] == first["count"] for r in rounds) else -1)


def measure_all(program, files, built):
    """Every measurement; at 1 and 10 MB in ROUNDS interleaved rounds, so that a
    passing burst of load on the machine falls on every implementation alike."""
    results = {}   # (task, impl, size) -> dict; patterns: (task, impl, size, index)
    for size, megabytes in SIZES:
        runs, rounds = (1, 1) if megabytes >= 100 else (RUNS, ROUNDS)
        collected = {}
        for round_number in range(rounds):
            for task, (_, ours, peers, kind) in TASKS.items():
                impls = ours if task in PEER_TASK else ours + peers
                for impl in impls:
                    indices = range(len(PATTERN_NAMES)) if task == "patterns" else [None]
                    for index in indices:
                        key = (task, impl, size) + (() if index is None else (index,))
                        if impl not in built.get(task.replace(COLD, ""), ()):
                            collected[key] = [{"status": "not built"}]
                            continue
                        argument = (files[(kind, size)] if index is None
                                    else "pattern:%d:%d" % (index, megabytes * 1000000))
                        result = run_one(program, task, impl, argument, runs)
                        collected.setdefault(key, []).append(result)
                        log("%-10s %-20s %-6s %-22s round %d  %s" % (
                            task, impl, size, "" if index is None else PATTERN_NAMES[index],
                            round_number + 1, summary(result)))
        for key, rounds_of_key in collected.items():
            results[key] = combine(rounds_of_key)
    return results


def measure_cold(program, files, built):
    """One read per fresh process for each cold implementation, in interleaved rounds."""
    collected = {}
    for round_number in range(ROUNDS):
        for impl in COLD_IMPLS:
            if impl not in built.get("dot", ()):
                collected[impl] = [{"status": "not built"}]
                continue
            result = run_one(program, "dot", impl, files[("dot", COLD_SIZE)], 0)
            collected.setdefault(impl, []).append(result)
            log("%-10s %-20s %-6s %-22s round %d  %s" % ("dot cold", impl, COLD_SIZE, "", round_number + 1,
                                                         summary(result)))
    return {impl: combine(rounds) for impl, rounds in collected.items()}


def cold_table(cold):
    """The cold rows and their two goals."""
    lines = ["### DOT read once in a fresh process (%s)" % COLD_SIZE, "",
             "| implementation | seconds | MB/s | added peak MB | peak / input |", "|---|---|---|---|---|"]
    for impl in COLD_IMPLS:
        result = cold.get(impl, {"status": "not measured"})
        if result["status"] != "ok":
            lines.append("| %s | %s | | | |" % (LABELS[impl], result["status"]))
            continue
        lines.append("| %s | %.3f | %.1f | %.1f | %.2f |" % (
            LABELS[impl], result["median"], result["mbps"], result["peak_mb"],
            result["peak_mb"] * 1024 * 1024 / result["bytes"]))
    ours, theirs = cold.get("vorlix_simple_graph", {}), cold.get("graphviz", {})
    lines += ["", "| goal | %s |" % COLD_SIZE, "|---|---|"]
    if ours.get("status") == "ok" and theirs.get("status") == "ok":
        share = ours["median"] / theirs["median"]
        lines.append("| read_graphviz_new into simple_graph, cold, at most %.2fx Graphviz's time | x%.2f %s |" % (
            COLD_TIME_SHARE, share, "met" if share <= COLD_TIME_SHARE else "missed"))
    else:
        lines.append("| read_graphviz_new into simple_graph, cold, at most %.2fx Graphviz's time | not measured |"
                     % COLD_TIME_SHARE)
    for impl in ("vorlix_simple_graph", "vorlix_counting"):
        result = cold.get(impl, {})
        if result.get("status") != "ok":
            continue
        multiple = result["peak_mb"] * 1024 * 1024 / result["bytes"]
        lines.append("| peak memory read_graphviz_new adds (%s) at most %gx the input | x%.2f %s |" % (
            LABELS[impl][len("vorlix "):], COLD_PEAK_MULTIPLE, multiple,
            "met" if multiple <= COLD_PEAK_MULTIPLE else "missed"))
    return "\n".join(lines) + "\n"


def summary(result):
    if result["status"] != "ok":
        return result["status"] + (": " + result["detail"] if result.get("detail") else "")
    return "%8.1f MB/s  %8.1f MB peak  (%d runs)" % (result["mbps"], result["peak_mb"], result["runs"])


def pattern_mean(results, impl, size, indices):
    """Geometric mean MB/s of the patterns in `indices`, or None."""
    rates = []
    for index in indices:
        result = results.get(("patterns", impl, size, index), {})
        if result.get("status") != "ok":
            return None
        rates.append(result["mbps"])
    return math.exp(sum(math.log(rate) for rate in rates) / len(rates)) if rates else None


def common_patterns(results):
    """The patterns every built engine runs at every size."""
    indices = []
    for index in range(len(PATTERN_NAMES)):
        statuses = [results[key]["status"] for key in results
                    if key[0] == "patterns" and key[3] == index]
        if all(status in ("ok", "not built") for status in statuses):
            indices.append(index)
    return indices


def rate(results, task, impl, size):
    result = results.get((task, impl, size), {})
    return result.get("mbps") if result.get("status") == "ok" else None


def peer_rate(results, task, peer, size):
    return rate(results, PEER_TASK.get(task, task), peer, size)


def format_rate(value):
    return "%.1f" % value if value is not None else "—"


def format_ratio(ours, theirs):
    return "x%.2f" % (ours / theirs) if ours and theirs else "—"


def machine_facts(build_dir, loads, commit):
    cpu = "unknown"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory = ""
    with open("/proc/meminfo") as info:
        for line in info:
            if line.startswith("MemTotal"):
                memory = "%.1f GiB" % (int(line.split()[1]) / 1024 / 1024)
    compiler = cache_value(build_dir, "CMAKE_CXX_COMPILER")
    version = ""
    if compiler:
        version = subprocess.run([compiler, "--version"], capture_output=True,
                                 text=True).stdout.splitlines()[0]
    flags = " ".join(part for part in (cache_value(build_dir, "CMAKE_CXX_FLAGS"),
                                       cache_value(build_dir, "CMAKE_CXX_FLAGS_RELEASE")) if part)
    peers = []
    for module in ("pugixml", "libxml-2.0", "expat", "igraph", "libcgraph", "libpcre2-8", "re2"):
        found = subprocess.run(["pkg-config", "--modversion", module], capture_output=True, text=True)
        peers.append("%s %s" % (module, found.stdout.strip() if found.returncode == 0 else "not found"))
    return [
        ("CPU", "%s, %d logical cores" % (cpu, os.cpu_count() or 0)),
        ("memory", memory),
        ("system", "%s %s" % (platform.system(), platform.release())),
        ("compiler", version or compiler),
        ("flags", "%s -Wall -Wextra -Wpedantic (CMake build type %s; no sanitizers)"
         % (flags, cache_value(build_dir, "CMAKE_BUILD_TYPE"))),
        ("peers (pkg-config)", ", ".join(peers)),
        ("source", "commit %s" % commit),
        ("date", datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")),
        ("load average (1 min) at start / end", "%.1f / %.1f" % loads),
    ]


def task_table(results, task):
    title, ours, peers, _ = TASKS[task]
    main = ours[0]
    ratio_heads = ["speed %s/peer" % ("ours" if len(ours) == 1 else impl.replace("vorlix_", ""))
                   for impl in ours]
    lines = ["| implementation | input | MB/s | peak MB | x input | " + " | ".join(ratio_heads)
             + " | memory ours/peer |",
             "|---" * (6 + len(ours)) + "|"]
    for size, megabytes in SIZES:
        rows = [(impl, task) for impl in ours] + [(peer, PEER_TASK.get(task, task)) for peer in peers]
        for impl, source_task in rows:
            result = results.get((source_task, impl, size), {"status": "not built"})
            label = LABELS[impl] + (" (%s figures)" % PEER_FIGURES[source_task.replace(COLD, "")]
                                    if source_task != task else "")
            if result["status"] != "ok":
                lines.append("| %s | %s | %s |  |  | %s |  |" % (
                    label, size, result["status"], " | ".join("" for _ in ours)))
                continue
            ratios = []
            memory = ""
            if impl not in ours:
                for mine in ours:
                    ratios.append(format_ratio(rate(results, task, mine, size), result["mbps"]))
                our_memory = results.get((task, main, size), {}).get("peak_mb")
                if impl in NO_TREE:
                    memory = "(builds no tree)"
                elif our_memory and result["peak_mb"] > 0:
                    memory = "x%.2f" % (our_memory / result["peak_mb"])
            else:
                ratios = ["" for _ in ours]
            lines.append("| %s | %s | %.1f | %.1f | %.2f | %s | %s |" % (
                label, size, result["mbps"], result["peak_mb"],
                result["peak_mb"] * 1048576 / result["bytes"], " | ".join(ratios), memory))
    return "### %s\n\n%s\n" % (title, "\n".join(lines))


def patterns_table(results, indices):
    _, ours, peers, _ = TASKS["patterns"]
    engines = ours + peers
    lines = []
    for size, _ in SIZES:
        lines.append("\n%s of prose-like text, MB/s (ratio ours/peer in brackets):\n" % size)
        lines.append("| pattern | " + " | ".join(LABELS[e] for e in engines) + " |")
        lines.append("|---" * (1 + len(engines)) + "|")
        for index, name in enumerate(PATTERN_NAMES):
            cells = []
            mine = results[("patterns", "vorlix", size, index)].get("mbps")
            for engine in engines:
                result = results[("patterns", engine, size, index)]
                if result["status"] != "ok":
                    cells.append(result["status"])
                elif engine == "vorlix":
                    cells.append("%.1f" % result["mbps"])
                else:
                    cells.append("%.1f (%s)" % (result["mbps"], format_ratio(mine, result["mbps"])))
            lines.append("| %s | %s |" % (name, " | ".join(cells)))
        means = []
        mine = pattern_mean(results, "vorlix", size, indices)
        for engine in engines:
            mean = pattern_mean(results, engine, size, indices)
            if mean is None:
                means.append("—")
            elif engine == "vorlix":
                means.append("%.1f" % mean)
            else:
                means.append("%.1f (%s)" % (mean, format_ratio(mine, mean)))
        lines.append("| geometric mean of %d shared | %s |" % (len(indices), " | ".join(means)))
    largest = SIZES[-1][0]
    peaks = ["%s %.1f MB" % (LABELS[e], max(results[("patterns", e, largest, i)].get("peak_mb", 0)
                                            for i in range(len(PATTERN_NAMES)))) for e in engines]
    lines.append("\nLargest peak memory over the ten patterns at %s: %s." % (largest, ", ".join(peaks)))
    return "### %s\n%s\n" % (TASKS["patterns"][0], "\n".join(lines))


GOALS = [
    ("XML parse at least as fast as pugixml", "xml_parse", "vorlix", "pugixml", 1.0),
    ("read_xml_stream at least as fast as pugixml's parse", "xml_stream", "vorlix", "pugixml", 1.0),
    ("read_graphml (into simple_graph) at least 3x igraph", "graphml", "vorlix_simple_graph", "igraph", 3.0),
    ("read_graphml (into a counting mutate_graph) at least 3x igraph", "graphml", "vorlix_counting",
     "igraph", 3.0),
    ("read_graphml (into a counting mutate_graph) cold at least 3x igraph", "graphml_cold",
     "vorlix_counting", "igraph", 3.0),
    ("read_graphml (into simple_graph) cold at least 2.5x igraph", "graphml_cold", "vorlix_simple_graph",
     "igraph", 2.5),
    ("read_xml_stream cold at least 1/1.5 of pugixml's parse speed", "xml_stream_cold", "vorlix",
     "pugixml", 1 / 1.5),
    ("read_graphml_file (into a counting mutate_graph), 15 threads, at most 0.1x igraph's time",
     "graphml_file", "vorlix_counting_15_threads", "igraph", 10.0),
    ("read_graphml_file (into a counting mutate_graph), 1 thread, no slower than read_graphml",
     "graphml_file", "vorlix_counting_1_thread", "vorlix_counting", 1.0),
    ("read_graphviz_new (into simple_graph) at least 5x Graphviz", "dot", "vorlix_simple_graph",
     "graphviz", 5.0),
    ("read_graphviz_new (into a counting mutate_graph) at least 5x Graphviz", "dot", "vorlix_counting",
     "graphviz", 5.0),
]


def goals_table(results):
    lines = ["| goal | " + " | ".join(size for size, _ in SIZES) + " |", "|---" * (1 + len(SIZES)) + "|"]
    lines += python_rows.goals(results)
    for text, task, mine, peer, target in GOALS:
        cells = []
        for size, _ in SIZES:
            ours = rate(results, task, mine, size)
            theirs = peer_rate(results, task, peer, size)
            if ours is None or theirs is None:
                cells.append("not measured")
            else:
                ratio = ours / theirs
                cells.append("x%.2f %s" % (ratio, "met" if ratio >= target else "missed"))
        lines.append("| %s | %s |" % (text, " | ".join(cells)))
    return "\n".join(lines)


def write_plot(results, indices, out_png, work_dir):
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        log("gnuplot not found: %s not written" % out_png)
        return False
    panels = [("xml_parse", "XML parse", [("xml_parse", i) for i in ["vorlix", "pugixml", "libxml2", "expat"]]
               + [("xml_stream", "vorlix")]),
              ("graphml", "GraphML read into a graph",
               [("graphml", i) for i in ["vorlix_simple_graph", "vorlix_counting", "igraph"]]),
              ("dot", "DOT read into a graph",
               [("dot", i) for i in ["vorlix_simple_graph", "vorlix_counting", "graphviz"]]),
              ("dot_tokens", "regex: DOT token loop",
               [("dot_tokens", i) for i in ["vorlix", "pcre2", "re2", "std_regex"]]),
              ("patterns", "regex: ten-pattern set (geometric mean of %d)" % len(indices),
               [("patterns", i) for i in ["vorlix", "pcre2", "re2", "std_regex"]])]
    script = ['set terminal pngcairo size 1500,1000 font "DejaVu Sans,10"',
              'set output "%s"' % out_png, 'set multiplot layout 2,3 title "vorlix-graph beside its '
              'peers: throughput against input size (MB/s, both axes logarithmic)"',
              "set termoption noenhanced", "set logscale xy", "set xrange [0.7:140]", 'set xtics ("1 MB" 1, "10 MB" 10, "100 MB" 100)',
              'set xlabel "input size"', 'set ylabel "MB/s"', "set grid", "set key bottom left font \",9\""]
    for name, title, series in panels:
        plots = []
        for task, impl in series:
            path = os.path.join(work_dir, "%s_%s.dat" % (task, impl))
            rows = []
            for size, megabytes in SIZES:
                value = (pattern_mean(results, impl, size, indices) if task == "patterns"
                         else rate(results, task, impl, size))
                if value is not None:
                    rows.append("%d %.3f" % (megabytes, value))
            if not rows:
                continue
            with open(path, "w") as data:
                data.write("\n".join(rows) + "\n")
            label = LABELS[impl] + (" read_xml_stream" if task == "xml_stream" else "")
            width = 3 if impl.startswith("vorlix") else 1.5
            colour = COLOURS["read_xml_stream" if task == "xml_stream" else impl]
            plots.append('"%s" using 1:2 with linespoints lw %s pt 7 lc rgb "%s" title "%s"'
                         % (path, width, colour, label))
        script.append('set title "%s"' % title)
        script.append("plot " + ", ".join(plots) if plots else "plot NaN notitle")
    # The sixth panel: peak memory of the reads and of the peers' XML parse.
    plots = []
    for task, impl, dash in [("xml_parse", "vorlix", 1), ("xml_stream", "vorlix", 1),
                             ("graphml", "vorlix_simple_graph", 1), ("dot", "vorlix_simple_graph", 1),
                             ("xml_parse", "pugixml", 2), ("xml_parse", "libxml2", 3),
                             ("graphml", "igraph", 2), ("dot", "graphviz", 2)]:
        rows = ["%d %.3f" % (megabytes, results[(task, impl, size)]["peak_mb"]) for size, megabytes in SIZES
                if results.get((task, impl, size), {}).get("status") == "ok"
                and results[(task, impl, size)]["peak_mb"] > 0]
        if not rows:
            continue
        path = os.path.join(work_dir, "memory_%s_%s.dat" % (task, impl))
        with open(path, "w") as data:
            data.write("\n".join(rows) + "\n")
        label = "%s %s" % (LABELS[impl], MEMORY_TASKS[task])
        style = "lw 3 pt 7" if impl.startswith("vorlix") else "lw 1.5 pt 6 dt %d" % dash
        plots.append('"%s" using 1:2 with linespoints %s lc rgb "%s" title "%s"'
                     % (path, style, MEMORY_COLOURS[task], label))
    script += ['set title "peak memory (MB) against input size"', 'set ylabel "peak MB"',
               "set key top left", "plot " + ", ".join(plots) if plots else "plot NaN notitle"]
    script.append("unset multiplot")
    script_path = os.path.join(work_dir, "benchmarks.gp")
    with open(script_path, "w") as out:
        out.write("\n".join(script) + "\n")
    subprocess.run([gnuplot, script_path], check=True)
    return True


METHOD = """\
- `make bench` configures and builds the `bench` preset (`-O2 -DNDEBUG`, no sanitizers,
  no tests), generates the inputs with the shared generators (`gen_graphml.py` and
  `gen_dot.py --directed`, seed 1, at 1, 10 and 100 MB; the prose-like text of the
  ten-pattern set is the regex benchmark's own, repeated to size), runs
  `bench/peer_bench` once per task, implementation and input, and writes this page
  and `benchmarks.png` with `bench/report.py`.
- Each process loads its input with no transient copy (plus, for the two in-place
  parsers, one writable copy, refreshed untimed before each run), then times the
  task with a steady clock: the median of %(runs)d runs at 1 and 10 MB (more, up to 25,
  while the runs add up to under a quarter second), one run at 100 MB. At 1 and 10 MB
  every measurement is made in %(rounds)d rounds, each round going once through every task
  and implementation, and the figure is the median of the rounds' medians (the peak
  memory the largest of theirs), so that a burst of load from other work on the
  machine falls on all implementations alike. No new run
  starts after %(repeat)d s in one process, and a process still running after %(timeout)d s is
  stopped and its row says so.
- MB/s is input bytes (10^6) over the median time. Peak memory is the process's peak
  resident set (`VmHWM` of /proc/self/status: what `getrusage`'s `ru_maxrss` gives,
  without the peak of the forked driver that Linux carries over an exec) minus its
  value once the input was loaded:
  what the task itself held at its peak, the readers' own working copy of the input
  included, the input the caller holds excluded; C peers' `malloc` counts as ours does.
  It is page-granular and includes code paged in on the first run, so figures of a
  few hundred kB (regex, 1 MB inputs) are near its floor. "x input" is that peak over
  the input size (both in MiB).
- Tasks: the XML parse is ours in place, GraphML mode (whitespace collapsed, comments
  dropped), of a buffer, document destroyed inside the timing, against pugixml's
  in-place parse (`parse_default`), libxml2 `xmlReadMemory` (a DOM) and expat (SAX,
  fed in 64 KiB pieces, empty handlers, no tree). `read_xml_stream` (parse and property tree, from an
  `std::istream` over memory) is set against the same peers' XML parse figures.
  GraphML: `read_graphml` into `simple_graph` and into a `mutate_graph` that only
  counts, against `igraph_read_graph_graphml` (from `fmemopen`, with igraph's C
  attribute table so the data values are kept); `read_graphml_file` (the streamed
  reader, given the file's path) into the counting `mutate_graph` on 1 and on 15
  threads, set against the same igraph figures and those of `read_graphml` (the
  goal: no slower on 1 thread). DOT: `read_graphviz_new` into
  `simple_graph` and into a counting `mutate_graph`, against Graphviz `agmemread` and
  `agclose`. Regex: the DOT tokenizer's anchored patterns cut every token of the DOT
  input (std::regex gets ECMAScript forms with `match_continuous`), and the ten
  patterns find every match in the prose text; PCRE2 is its interpreter (no JIT), RE2
  is left out where it cannot compile the pattern (the back reference). Every engine
  must cut the same tokens and count the same matches (checked below).
- The large file (`%(large_variable)s`, default %(large_default)s; `gen_graphml_big`
  of the shared tools, built with `cc -O2`): `vorlix-graph info`, with and without
  `--properties weight`, timed as whole processes (start to exit) under
  `/usr/bin/time`, whose `%%M` is the peak resident set of the whole process; igraph
  and `vorlix_graph.read_edges` (every edge property) one read each in a fresh
  `peer_bench` / `python_bench.py` process, peak as above. The read_edges goal sets
  its added peak against the bytes of the arrays it returns (`.names`, `.source`,
  `.target`, `.columns`, with the text objects and masks they hold).
- The ratio ours/peer is our MB/s over the peer's MB/s in the same run (above 1: we
  are faster); memory ours/peer is our peak over the peer's.
"""


def write_markdown(path, results, facts, indices, checks, elapsed, note, cold, python_results, large):
    parts = ["# Benchmarks: vorlix-graph beside its peers", "",
             "Generated by `make bench` (bench/report.py); do not edit by hand.", "",
             "![throughput against input size](benchmarks.png)", ""]
    if note:
        parts += ["> " + note, ""]
    parts += ["## Machine", "", "| | |", "|---|---|"]
    parts += ["| %s | %s |" % fact for fact in facts]
    parts += ["| run time of the measurements | %.0f s |" % elapsed, "", "## Method", "",
              METHOD % {"runs": RUNS, "rounds": ROUNDS, "repeat": REPEAT_SECONDS, "timeout": PROCESS_TIMEOUT,
                        "large_variable": large_rows.SIZE_VARIABLE, "large_default": large_rows.DEFAULT_SIZE},
              python_rows.METHOD % {"timeout": PROCESS_TIMEOUT},
              "## Goals", "", goals_table(dict(list(results.items()) + list(python_results.items()))), "",
              cold_table(cold), large_rows.section(large),
              "## Results", ""]
    for task in ("xml_parse", "xml_parse" + COLD, "xml_stream", "xml_stream" + COLD, "graphml",
                 "graphml" + COLD, "graphml_file", "dot", "dot_tokens"):
        parts.append(task_table(results, task))
    parts.append(patterns_table(results, indices))
    parts.append(python_rows.section(python_results))
    parts += ["## Checks", ""] + ["- " + check for check in checks] + [""]
    with open(path, "w") as out:
        out.write("\n".join(parts))


def consistency_checks(results):
    """Every implementation of a task did the same work: same counts per input."""
    checks = []
    groups = {"graphml": "vertices plus edges", "graphml_file": "vertices plus edges", "dot": "nodes plus edges", "dot_tokens": "tokens",
              "patterns": "matches"}
    for task, what in groups.items():
        differing = []
        for key, result in results.items():
            if key[0] != task or result.get("status") != "ok":
                continue
            reference = results.get((PEER_TASK.get(task, task), "vorlix" if task in ("dot_tokens", "patterns")
                                     else "vorlix_counting") + key[2:], {})
            if reference.get("status") == "ok" and reference["count"] != result["count"]:
                differing.append("%s %s" % (key[1], "/".join(str(part) for part in key[2:])))
        checks.append("%s: every implementation found the same %s%s" % (
            TASKS[task][0], what, "" if not differing else " except " + ", ".join(differing)))
    return checks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build/bench")
    parser.add_argument("--docs-dir", default="docs")
    parser.add_argument("--tools", help="the folder of gen_graphml.py and gen_dot.py "
                        "(default: VORLIX_CORPUS_DIR/../tools)")
    parser.add_argument("--note", default="", help="a line for the top of the page")
    args = parser.parse_args()

    tools = args.tools or os.path.join(cache_value(args.build_dir, "VORLIX_CORPUS_DIR") or
                                       "../shared/corpus", "..", "tools")
    tools = os.path.normpath(tools)
    if not all(os.path.exists(os.path.join(tools, s)) for s in ("gen_graphml.py", "gen_dot.py")):
        log("bench: the input generators (gen_graphml.py, gen_dot.py) are not in %s; "
            "no report written" % tools)
        return 0
    program = os.path.join(args.build_dir, "bench", "peer_bench")
    if not os.access(program, os.X_OK):
        log("bench: %s is not built; no report written" % program)
        return 1
    built = {}
    for line in subprocess.run([program, "list"], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        task, impl = line.split()
        built.setdefault(task, set()).add(impl)

    # Taken before this run rewrites the committed report.
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    commit = subprocess.run(["git", "-C", source, "describe", "--always", "--dirty"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    work_dir = os.path.join(args.build_dir, "report")
    files = generate_inputs(tools, os.path.join(work_dir, "inputs"))
    start_load = os.getloadavg()[0]
    start = time.monotonic()
    results = measure_all(program, files, built)
    cold = measure_cold(program, files, built)
    python_results = python_rows.measure(run_one, combine, summary, log, args.build_dir, source, files,
                                         work_dir, ROUNDS, RUNS, PROCESS_TIMEOUT)
    # After python_rows.measure, which puts the module's build folder on PYTHONPATH.
    python_bench = python_rows.PythonBench(args.build_dir, source)
    large = large_rows.measure(run_one, summary, log, args.build_dir,
                               python_bench.command() if ("python_read_edges", "vorlix_read_edges")
                               in python_bench.built else None, tools, work_dir, PROCESS_TIMEOUT)
    elapsed = time.monotonic() - start
    loads = (start_load, os.getloadavg()[0])

    indices = common_patterns(results)
    os.makedirs(args.docs_dir, exist_ok=True)
    write_plot(results, indices, os.path.abspath(os.path.join(args.docs_dir, "benchmarks.png")), work_dir)
    write_markdown(os.path.join(args.docs_dir, "benchmarks.md"), results,
                   machine_facts(args.build_dir, loads, commit) + python_rows.facts(args.build_dir, source),
                   indices, consistency_checks(results), elapsed, args.note, cold, python_results, large)
    with open(os.path.join(work_dir, "results.tsv"), "w") as raw:
        for key, result in sorted(results.items(), key=lambda item: str(item[0])):
            raw.write("\t".join(str(part) for part in key) + "\t" + summary(result) + "\n")
    log("bench: wrote %s and %s (measurements took %.0f s)" % (
        os.path.join(args.docs_dir, "benchmarks.md"), os.path.join(args.docs_dir, "benchmarks.png"),
        elapsed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
