"""Many graph files at once on Dask: each file is read by a worker.

    from vorlix_graph import dask as vdask
    edges = vdask.read_edges(paths)          # a Dask DataFrame of every file's edges
    summary = vdask.read_summaries(paths).compute()

Both run on whatever scheduler is active (a distributed Client, or Dask's
local one). The interpreter lock is released while a document is read, so
threaded workers read files in parallel too.
"""
import os

SUMMARY_COLUMNS = ["file", "format", "directed", "vertices", "edges", "hyperedges", "subgraphs",
                   "vertex_properties", "edge_properties", "error"]


def _edge_frame(path):
    """One file's edges: file, source, target (vertex names), id, then its edge properties."""
    import pandas

    from . import read, _core

    graph = read(path)
    names = graph.vertex_names()
    pairs = graph.edges()
    columns = {"file": [path] * len(pairs),
               "source": [names[source] for source, _ in pairs],
               "target": [names[target] for _, target in pairs],
               "id": graph.edge_ids()}
    for name, values in _core._property_columns(graph, "edge").items():
        columns.setdefault(name, values)
    return pandas.DataFrame(columns, columns=list(columns))


def _column_names(frame):
    return list(frame.columns)


def _conform(frame, columns):
    """The frame with every column of the result, in order; None where it had none."""
    conformed = frame.reindex(columns=columns).astype(object)
    return conformed.where(conformed.notna(), None)


def _summary(path):
    from . import Error, read

    row = dict.fromkeys(SUMMARY_COLUMNS)
    row["file"] = path
    try:
        graph = read(path)
    except (Error, OSError, ValueError) as error:
        row["error"] = "%s: %s" % (type(error).__name__, error)
        return row
    row.update(format=graph.format, directed=graph.directed, vertices=graph.vertex_count,
               edges=graph.edge_count, hyperedges=graph.hyperedge_count,
               subgraphs=graph.subgraph_count,
               vertex_properties=",".join(name for name, _ in graph.keys("vertex")),
               edge_properties=",".join(name for name, _ in graph.keys("edge")))
    return row


def _summary_frame(paths):
    import pandas

    return pandas.DataFrame([_summary(path) for path in paths], columns=SUMMARY_COLUMNS, dtype=object)


def read_edges(paths, properties=None):
    """A Dask DataFrame of the edges of every file, one partition per file.

    Columns: "file", "source", "target" (vertex names), "id" (the GraphML edge
    id, empty when none), then the edge properties: those named in
    `properties`, or else every name any file has (found by the workers as
    they read; the frames stay on them). Values are the texts as read, None
    where a file's edge has none. A file that fails to read fails the
    computation with its vorlix_graph.Error; read_summaries reports each.
    """
    import dask
    import dask.dataframe
    import pandas

    paths = [os.fspath(path) for path in paths]
    frames = [dask.delayed(_edge_frame, pure=True)(path) for path in paths]
    if properties is None:
        frames = list(dask.persist(*frames))
        properties = []
        for names in dask.compute(*[dask.delayed(_column_names)(frame) for frame in frames]):
            properties += [name for name in names[4:] if name not in properties]
    columns = ["file", "source", "target", "id"] + [name for name in properties
                                                    if name not in ("file", "source", "target", "id")]
    meta = pandas.DataFrame({name: pandas.Series(dtype=object) for name in columns})
    parts = [dask.delayed(_conform)(frame, columns) for frame in frames]
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)


def read_summaries(paths, files_per_partition=16):
    """A Dask DataFrame with one row per file: "file", "format", "directed",
    "vertices", "edges", "hyperedges", "subgraphs", "vertex_properties" and
    "edge_properties" (comma-separated names), and "error" (the error's class
    and message for a file that fails to read, else None)."""
    import dask
    import dask.dataframe
    import pandas

    paths = [os.fspath(path) for path in paths]
    groups = [paths[at:at + files_per_partition] for at in range(0, len(paths), files_per_partition)]
    meta = pandas.DataFrame({name: pandas.Series(dtype=object) for name in SUMMARY_COLUMNS})
    parts = [dask.delayed(_summary_frame, pure=True)(group) for group in groups]
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)
