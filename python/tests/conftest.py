"""Shared fixtures: the corpus folder (VORLIX_CORPUS_DIR, from the CMake cache
variable of the same name) and the optional packages the tests compare with."""
import os

import pytest


def corpus_dir(kind):
    """The corpus folder of one kind ("graphml", "dot"); skips the test without it."""
    root = os.environ.get("VORLIX_CORPUS_DIR", "")
    folder = os.path.join(root, kind)
    if not root or not os.path.isdir(folder):
        pytest.skip("corpus not found (VORLIX_CORPUS_DIR=%r): corpus tests skipped" % root)
    return folder


def corpus_files(kind, extensions):
    """The corpus file names of one kind, for parametrising; without the corpus
    one placeholder, whose test skips with corpus_dir's message."""
    root = os.environ.get("VORLIX_CORPUS_DIR", "")
    folder = os.path.join(root, kind)
    if not root or not os.path.isdir(folder):
        return ["no-corpus"]
    return sorted(name for name in os.listdir(folder) if name.lower().endswith(extensions))
