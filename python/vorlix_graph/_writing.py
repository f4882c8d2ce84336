"""The writers: a Graph or a NetworkX graph as GraphML, DOT, node-link JSON,
GEXF or CSV tables, to a path or a binary file object (CSV: a directory). Reading what they write gives the same
graph back.

A path is replaced only by a whole file: the text goes to a temporary file in
the same directory, which is synced and then renamed over the path, so a
write that fails leaves the old file as it was (and no temporary file). A
path ending in .gz or .bz2 is written gzip- or bzip2-compressed."""
import io
import json
import os
import tempfile

from . import _core
from ._networkx_convert import from_networkx

DEFAULT_MODE = 0o666
JSON_LAYOUT = ("directed", "multigraph", "graph", "nodes")


def _compressing(name, raw):
    """A compressing file over raw for a name ending in .gz or .bz2, else None."""
    lower = name.lower()
    if lower.endswith(".gz"):
        import gzip
        return gzip.GzipFile(filename=name[:-len(".gz")], mode="wb", fileobj=raw)
    if lower.endswith(".bz2"):
        import bz2
        return bz2.BZ2File(raw, "wb")
    return None


def _mode_for(path):
    """An existing file keeps its permissions; a new one gets the usual ones."""
    try:
        return os.stat(path).st_mode & 0o7777
    except FileNotFoundError:
        mask = os.umask(0)
        os.umask(mask)
        return DEFAULT_MODE & ~mask


def _replace_whole(path, write):
    """write(binary file) into a temporary file beside path, then put in its place."""
    path = os.fsdecode(os.fspath(path))
    directory, name = os.path.split(os.path.abspath(path))
    descriptor, temporary = tempfile.mkstemp(prefix="." + name + ".", suffix=".tmp", dir=directory)
    try:
        with os.fdopen(descriptor, "wb") as raw:
            os.fchmod(raw.fileno(), _mode_for(path))
            compressing = _compressing(name, raw)
            write(compressing or raw)
            if compressing is not None:
                compressing.close()  # writes the end of the stream; raw stays open
            raw.flush()
            os.fsync(raw.fileno())
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def _emit(target, write):
    if isinstance(target, (str, bytes, os.PathLike)):
        _replace_whole(target, write)
    elif hasattr(target, "write"):
        if isinstance(target, io.TextIOBase):
            raise TypeError("a binary file object is needed (open the file with \"wb\")")
        write(target)
    else:
        raise TypeError("target must be a path or a binary file object, not %s"
                        % type(target).__name__)


def _graph_of(graph):
    return graph if isinstance(graph, _core.Graph) else from_networkx(graph)


def _write(graph, target, format):
    graph = _graph_of(graph)
    _emit(target, lambda out: _core._write_file_object(graph, format, out))


def write_graphml(graph, target):
    """Writes a Graph or a NetworkX graph as GraphML to a path or a binary file object."""
    _write(graph, target, "graphml")


def write_dot(graph, target):
    """Writes a Graph or a NetworkX graph as DOT to a path or a binary file object;
    a NetworkX multigraph's edge keys are the edge attribute "key", as NetworkX
    writes them and reads them back."""
    keyed = not isinstance(graph, _core.Graph) and graph.is_multigraph()
    graph = _graph_of(graph)
    if keyed:
        for edge, key in enumerate(graph.edge_ids()):
            if key and "key" not in graph.edge_properties(edge):
                graph.set_edge_property(edge, "key", key)
    _emit(target, lambda out: _core._write_file_object(graph, "dot", out))


def _key(text):
    """An edge id as a multigraph key: an int where it reads as one."""
    try:
        return int(text)
    except ValueError:
        return text


def _keyed(link):
    """A multigraph link with its edge id as "key", as NetworkX writes the key."""
    ends = {"source": link.pop("source"), "target": link.pop("target")}
    if "id" in link:
        key = _key(link.pop("id"))
        taken = "key"
        while taken in link:  # a property of that name moves aside, as the writer moves "id"
            taken = "_" + taken
        if taken != "key":
            link[taken] = link.pop("key")
        ends["key"] = key
    ends.update(link)
    return ends


def _node_link(document, edges, multigraph):
    links = document.pop("links")
    document["multigraph"] = document["multigraph"] if multigraph is None else multigraph
    if document["multigraph"]:
        links = [_keyed(link) for link in links]
    result = {name: document.pop(name) for name in JSON_LAYOUT}
    result[edges] = links
    result.update(document)  # hyperedges, subgraphs
    return result


def _json_text(document):
    """The document with one node, edge, hyperedge or subgraph a line."""
    dumps = lambda value: json.dumps(value, ensure_ascii=False)  # noqa: E731
    members = []
    for name, value in document.items():
        if isinstance(value, list) and value:
            items = ",\n".join("    " + dumps(item) for item in value)
            members.append("  %s: [\n%s\n  ]" % (dumps(name), items))
        else:
            members.append("  %s: %s" % (dumps(name), dumps(value)))
    return "{\n" + ",\n".join(members) + "\n}\n"


def write_json(graph, target, *, edges="edges"):
    """Writes a Graph or a NetworkX graph as node-link JSON to a path or a binary
    file object, as networkx.node_link_graph reads it: the edge list is named
    edges ("links" for NetworkX 2, whose default that is), a multigraph's
    edges carry their keys as "key", a NetworkX multigraph stays one."""
    if not isinstance(edges, str):
        raise TypeError("edges must be a str, such as \"edges\" or \"links\"")
    multigraph = None if isinstance(graph, _core.Graph) else graph.is_multigraph()
    written = io.BytesIO()
    _core._write_file_object(_graph_of(graph), "json", written)
    document = json.loads(written.getvalue().decode("utf-8", "surrogateescape"))
    data = _json_text(_node_link(document, edges, multigraph)).encode("utf-8", "surrogateescape")
    _emit(target, lambda out: out.write(data))


def write_gexf(graph, target):
    """Writes a Graph or a NetworkX graph as GEXF 1.3 (Gephi's format) to a path
    or a binary file object."""
    _write(graph, target, "gexf")


def write_csv(graph, directory):
    """Writes a Graph or a NetworkX graph as two CSV tables, directory/nodes.csv
    and directory/edges.csv (the directory is made when missing)."""
    os.makedirs(directory, exist_ok=True)
    _core._write_csv(_graph_of(graph), os.fsencode(os.path.join(directory, "nodes.csv")),
                     os.fsencode(os.path.join(directory, "edges.csv")))
