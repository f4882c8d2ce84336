"""Runs the module's pytest suite (ctest calls this): exit status 77, which
ctest reports as skipped, with a message when pytest or the module's
prerequisites are missing."""
import os
import sys

SKIPPED = 77


def main():
    if os.environ.get("VORLIX_PYTHON_SKIP"):
        print("Python tests skipped: %s" % os.environ["VORLIX_PYTHON_SKIP"])
        return SKIPPED
    try:
        import pytest
    except ImportError:
        print("Python tests skipped: pytest is not installed for %s (Debian: python3-pytest)"
              % sys.executable)
        return SKIPPED
    try:
        import vorlix_graph  # noqa: F401
    except ImportError as error:
        print("Python tests skipped: the module vorlix_graph does not import: %s" % error)
        return SKIPPED
    return pytest.main([sys.argv[1], "-q", "-rs", "-p", "no:cacheprovider"])


if __name__ == "__main__":
    sys.exit(main())
