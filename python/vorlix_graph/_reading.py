"""The readers: a document from a path, bytes or a binary file object, also
gzip- or bzip2-compressed (told by the first bytes, as the vorlix-graph
program tells it)."""
import os

from . import _core

GZIP_MAGIC = b"\x1f\x8b"
BZIP2_MAGIC = b"BZh"  # then the block size, a digit from 1 to 9
MAGIC_SIZE = 4


def _compression(head):
    if head.startswith(GZIP_MAGIC):
        return "gzip"
    if head.startswith(BZIP2_MAGIC) and head[3:4].isdigit() and head[3:4] != b"0":
        return "bzip2"
    return None


def _decompressed(data):
    """The bytes, decompressed when they are gzip or bzip2 data."""
    kind = _compression(data[:MAGIC_SIZE])
    if kind == "gzip":
        import gzip
        return gzip.decompress(data)
    if kind == "bzip2":
        import bz2
        return bz2.decompress(data)
    return data


def _compressed_file(path):
    with open(path, "rb") as file:
        return _compression(file.read(MAGIC_SIZE)) is not None


def document_source(source):
    """("path", encoded path) for an uncompressed file, else ("bytes", data,
    file name or None): what the readers of _core take."""
    if isinstance(source, (str, os.PathLike)):
        if not _compressed_file(source):
            return "path", os.fsencode(source)
        with open(source, "rb") as file:
            return "bytes", _decompressed(file.read()), os.fsdecode(source)
    if isinstance(source, (bytes, bytearray, memoryview)):
        return "bytes", _decompressed(bytes(source)), None
    if hasattr(source, "read"):
        data = source.read()
        if isinstance(data, str):
            raise TypeError("a binary file object is needed (open the file with \"rb\")")
        name = getattr(source, "name", None)
        return "bytes", _decompressed(bytes(data)), name if isinstance(name, str) else None
    raise TypeError("source must be a path, bytes or a binary file object, not %s"
                    % type(source).__name__)


class _ProgressBars:
    """tqdm bars, one per phase: bytes parsed, then records built."""

    UNITS = {"parsing": "B", "building": " records"}

    def __init__(self, tqdm):
        self.tqdm = tqdm
        self.phase = None
        self.bar = None

    def __call__(self, phase, done, total):
        if phase != self.phase:
            self.close()
            self.phase = phase
            self.bar = self.tqdm(total=total, desc=phase, unit=self.UNITS.get(phase, ""),
                                 unit_scale=True)
        self.bar.update(done - self.bar.n)

    def close(self):
        if self.bar is not None:
            self.bar.close()
            self.bar = None


def progress_callable(progress):
    """The callable a read reports to, or None: progress=True gives tqdm bars
    where tqdm imports (nothing otherwise), a callable is taken as it is."""
    if progress is None or progress is False:
        return None
    if callable(progress):
        return progress
    if progress is True:
        try:
            from tqdm import tqdm
        except ImportError:
            return None
        return _ProgressBars(tqdm)
    raise TypeError("progress must be True, False, None or a callable, not %s"
                    % type(progress).__name__)


def _read(source, format, graph_index, parallel_edges, keep_data_whitespace=False, progress=None,
          threads=None, properties=None, graphics=False):
    report = progress_callable(progress)
    try:
        found = document_source(source)
        options = (graph_index, parallel_edges, keep_data_whitespace, threads,
                   None if properties is None else list(properties), report)
        if found[0] == "path":
            graph, chosen = _core._read_path(found[1], format, *options, graphics=graphics)
        else:
            graph, chosen = _core._read_bytes(found[1], format, found[2], *options, graphics=graphics)
    finally:
        if isinstance(report, _ProgressBars):
            report.close()
    graph.format = chosen
    return graph


def read(source, format=None, *, graph_index=None, parallel_edges=True, threads=None,
         properties=None, progress=None, graphics=False):
    """Reads a GraphML or DOT document into a Graph.

    source: a path (str or os.PathLike), bytes, or a binary file object;
    gzip and bzip2 data are decompressed first. format: "graphml", "dot", or
    None to decide as the vorlix-graph program does: by the name's extension
    (.graphml, .xml: GraphML; .gv, .dot: DOT; .gz and .bz2 looked through)
    and the content, which wins where it plainly says otherwise; input that
    is neither raises GraphFormatError. graph_index: for GraphML the one graph
    element to read, for DOT the one graph statement (counted from 0); None
    reads every GraphML graph, and a DOT text that holds one graph.
    parallel_edges=False refuses a repeated GraphML edge (BadParallelEdge).
    threads: GraphML files, the threads the file is parsed on (None: every
    hardware thread; 1: this thread only); the graph is the same for any
    number. properties: GraphML, the attr.name values whose properties are
    kept ([] keeps none, only the structure; None keeps all); a name no key
    declares selects nothing. Defaults of the named keys still apply.
    graphics=True: GraphML, yEd's drawing of nodes and edges as the
    properties label, x, y, width, height, fill, shape, line_color and
    line_width (a name the file declares itself keeps the file's values).
    progress=True shows tqdm progress bars on stderr where tqdm is installed
    (nothing otherwise); a callable is called as progress(phase, done, total),
    phase "parsing" (bytes) or "building" (records), and an exception it
    raises stops the read. The interpreter lock is released while the
    document is read.
    """
    return _read(source, format, graph_index, parallel_edges, False, progress, threads, properties,
                 graphics)


def read_graphml(source, graph_index=None, *, parallel_edges=True, keep_data_whitespace=False,
                 progress=None):
    """Reads a GraphML document into a Graph; see read().

    keep_data_whitespace=True keeps data texts as written, where the default
    reading collapses their whitespace.
    """
    return _read(source, "graphml", graph_index, parallel_edges, keep_data_whitespace, progress)


def read_dot(source, graph_index=None, *, progress=None):
    """Reads a DOT document into a Graph; see read()."""
    return _read(source, "dot", graph_index, True, progress=progress)
