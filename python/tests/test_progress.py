"""read(..., progress=...): a callable gets (phase, done, total) as the read
advances, progress=True shows tqdm bars where tqdm imports and prints nothing
where it does not, and an exception in the callable stops the read."""
import sys

import pytest

import vorlix_graph

# Large enough for reports within a phase: records are reported every few
# thousand, DOT bytes parsed every megabyte.
EDGES = 100000
GRAPHML = (b'<graphml><graph edgedefault="directed">'
           + b"".join(b'<edge source="n%d" target="n%d"/>' % (n, n + 1) for n in range(EDGES))
           + b"</graph></graphml>")
DOT = b"digraph {\n" + b"".join(b"n%d -> n%d;\n" % (n, n + 1) for n in range(EDGES)) + b"}\n"


@pytest.mark.parametrize("source", ["path", "bytes"])
@pytest.mark.parametrize("text, extension, phases", [
    (GRAPHML, ".graphml", ["building"]), (DOT, ".dot", ["parsing", "building"])])
def test_a_callable_gets_each_phase_rising_to_its_total(tmp_path, source, text, extension, phases):
    path = tmp_path / ("g" + extension)
    path.write_bytes(text)
    calls = []
    graph = vorlix_graph.read(path if source == "path" else text,
                              progress=lambda *call: calls.append(call))
    assert graph.edge_count == EDGES
    assert list(dict.fromkeys(phase for phase, _, _ in calls)) == phases
    for phase in phases:
        reports = [(done, total) for name, done, total in calls if name == phase]
        assert [done for done, _ in reports] == sorted(done for done, _ in reports)
        assert reports[-1][0] == reports[-1][1] and len({total for _, total in reports}) == 1
    assert len(calls) > 2


def test_an_exception_in_the_callable_stops_the_read():
    class Stop(Exception):
        pass

    def stop(phase, done, total):
        raise Stop(phase)

    with pytest.raises(Stop, match="parsing|building"):
        vorlix_graph.read(GRAPHML, progress=stop)


def test_tqdm_bars_on_stderr(capsys):
    pytest.importorskip("tqdm", reason="tqdm is not installed (python3-tqdm)")
    vorlix_graph.read(DOT, progress=True)
    captured = capsys.readouterr()
    assert captured.out == ""
    assert "parsing" in captured.err and "building" in captured.err and "100%" in captured.err


def test_nothing_is_printed_without_tqdm(capsys, monkeypatch):
    monkeypatch.setitem(sys.modules, "tqdm", None)  # import tqdm fails
    assert vorlix_graph.read(GRAPHML, progress=True).edge_count == EDGES
    assert capsys.readouterr() == ("", "")
    vorlix_graph.read(GRAPHML, progress=False)
    assert capsys.readouterr() == ("", "")


def test_progress_must_be_a_flag_or_a_callable():
    with pytest.raises(TypeError, match="progress must be"):
        vorlix_graph.read(GRAPHML, progress="yes")
