# Thin driver over the CMake presets; CMake is the build system.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo test asan tsan fuzz bench clean

DEMO_FILES = examples/small.graphml examples/flights.graphml examples/pipeline.dot examples/friends.gv
PROGRAM = ./build/release/tools/vorlix-graph

demo:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	$(PROGRAM) info $(DEMO_FILES)
	$(PROGRAM) dump examples/small.graphml
	$(PROGRAM) dump examples/pipeline.dot

test:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 30) over its seeds.
FUZZ_SECONDS ?= 30
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh $(FUZZ_SECONDS)

# Builds the benchmarks and peer comparisons, measures every task against its
# peers on 1, 10 and 100 MB inputs and a large one (VORLIX_BENCH_LARGE_SIZE,
# default 1GB), and writes docs/benchmarks.md and .png.
BENCH_NOTE ?=
bench:
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	python3 bench/report.py --build-dir build/bench --docs-dir docs --note "$(BENCH_NOTE)"

clean:
	rm -rf build
