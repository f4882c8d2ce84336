"""validate(): a graph file's findings, each with its line and column."""
import os

from . import _core


def validate(path, format=None):
    """Checks a GraphML or DOT file and returns its findings, sorted by position.

    Each finding has severity ("error", "warning" or "note"), line, column
    (1-based, in bytes), code (such as "undeclared-node"; docs/program.md lists
    them) and message. A syntax error is one finding with code "syntax"; a
    code met more than 100 times is reported 100 times, then once as
    "... and N more". format: "graphml", "dot", or None to decide as read()
    does. A file that cannot be opened raises OSError.
    """
    return _core._validate_path(os.fsencode(path), format)
