"""pip install of the source tree, as a user without network does it: a
fresh virtual environment with the system's packages, `pip install
--no-build-isolation --no-index`, then `import vorlix_graph` from another
folder. The tree is copied first (git's files, or the folders pip needs), so
the build leaves nothing in the checkout. Exit status 77 (skipped) with a
message when venv or pip are missing.

    install_check.py SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
TREE = ["CMakeLists.txt", "pyproject.toml", "setup.py", "cmake", "include", "src", "python", "tools",
        "examples", "docs/python.md"]
CHECK = ("import vorlix_graph, os, sys\n"
         "graph = vorlix_graph.read(b'digraph { a -> b }')\n"
         "assert graph.edges() == [(0, 1)], graph.edges()\n"
         "package = os.path.dirname(vorlix_graph.__file__)\n"
         "assert package.startswith(sys.prefix), package\n"
         "assert {'py.typed', '_core.pyi'} <= set(os.listdir(package)), os.listdir(package)\n"
         "print('installed', package)\n")


def main(source):
    for module in ("venv", "pip", "setuptools", "wheel"):
        found = subprocess.run([sys.executable, "-c", "import " + module], capture_output=True)
        if found.returncode != 0:
            print("install check skipped: %s is not installed for %s (Debian: python3-%s)"
                  % (module, sys.executable, module))
            return SKIPPED
    with tempfile.TemporaryDirectory(prefix="vorlix-install-") as work:
        tree = os.path.join(work, "source")
        for part in TREE:
            origin = os.path.join(source, part)
            if os.path.isdir(origin):
                shutil.copytree(origin, os.path.join(tree, part),
                                ignore=shutil.ignore_patterns("__pycache__", "*.pyc"))
            elif os.path.exists(origin):
                os.makedirs(os.path.dirname(os.path.join(tree, part)), exist_ok=True)
                shutil.copy(origin, os.path.join(tree, part))
        environment = os.path.join(work, "env")
        subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", environment], check=True)
        python = os.path.join(environment, "bin", "python")
        clean = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
        clean.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        install = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                                  "--quiet", tree], env=clean, capture_output=True, text=True)
        if install.returncode != 0:
            print(install.stdout[-4000:], install.stderr[-4000:])
            return 1
        checked = subprocess.run([python, "-c", CHECK], env=clean, cwd=work)
        return checked.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
