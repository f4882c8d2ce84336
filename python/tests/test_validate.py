"""vorlix_graph.validate: the library's findings as objects, in position order,
with the same codes, lines and columns as the program prints."""
import pytest

import vorlix_graph


def test_findings_have_severity_line_column_code_message(tmp_path):
    path = tmp_path / "g.graphml"
    path.write_text("<graphml><graph edgedefault='directed'>\n"
                    "<node id='a'/>\n"
                    "<edge source='a' target='b' directed='false'/>\n"
                    "</graph></graphml>\n")
    found = vorlix_graph.validate(path)
    assert [(f.severity, f.line, f.column, f.code) for f in found] == [
        ("error", 3, 18, "undeclared-node"), ("note", 3, 29, "mixed-direction")]
    assert found[0].message == "edge target 'b' names no declared node; the reader creates it"
    assert isinstance(found[0], vorlix_graph.Finding)
    assert repr(found[0]) == "<Finding 3:18 error undeclared-node>"


def test_syntax_error_is_a_finding_and_format_can_be_forced(tmp_path):
    path = tmp_path / "g.txt"
    path.write_text("graph {\n a -> b\n}\n")
    found = vorlix_graph.validate(str(path), format="dot")
    assert [(f.line, f.column, f.code) for f in found] == [(2, 4, "syntax")]
    assert found[0].message == "Using -> in undirected graph (token is \"<dash-greater> '->'\")"
    assert vorlix_graph.validate(str(path), format="graphml")[0].code == "syntax"
    with pytest.raises(ValueError):
        vorlix_graph.validate(str(path), format="gexf")


def test_a_clean_file_has_no_findings_and_a_missing_one_raises(tmp_path):
    path = tmp_path / "g.gv"
    path.write_text("digraph { a -> b [color=red] }\n")
    assert vorlix_graph.validate(path) == []
    with pytest.raises(FileNotFoundError):
        vorlix_graph.validate(tmp_path / "none.gv")
