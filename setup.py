"""The build of `pip install .`: setuptools takes the package's Python files
from python/vorlix_graph, and the extension vorlix_graph._core is built by
the project's own CMake build (the library compiled in), for the interpreter
running the build. The project's metadata is in pyproject.toml."""
import glob
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE_DIR = os.path.dirname(os.path.abspath(__file__))


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures the CMake build once in build_temp and builds the extension's target."""

    def build_extension(self, ext):
        build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = ["cmake", "-S", SOURCE_DIR, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                     "-DVORLIX_BUILD_TESTS=OFF", "-DPython3_EXECUTABLE=" + sys.executable]
        try:
            import pybind11  # pip's pybind11 carries its CMake files; Debian's are found anyway
            configure.append("-Dpybind11_DIR=" + pybind11.get_cmake_dir())
        except ImportError:
            pass
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 2)
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", build_dir, "--target", "vorlix_python_core",
                        "--parallel", jobs], check=True)
        built = glob.glob(os.path.join(build_dir, "python", "vorlix_graph", "_core*.so"))
        if len(built) != 1:
            raise RuntimeError("the CMake build made no single vorlix_graph/_core*.so: %s" % built)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built[0], target)


setup(ext_modules=[CMakeExtension("vorlix_graph._core")], cmdclass={"build_ext": CMakeBuild})
