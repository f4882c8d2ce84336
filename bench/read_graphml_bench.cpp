// read_graphml end to end (stream to a counting graph) on generated 10 MB and
// 100 MB GraphML, the XML reader alone, and the cost of recording line feeds
// while the stream is copied. The heap is counted (operator new is replaced
// in this program), so each read also reports its peak heap over the input size.
#include <vorlix/graph/graphml.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "property_tree/detail/working_buffer.hpp"

#include "bench_inputs.hpp"
#include "../tests/support/counting_graphs.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
std::size_t heap_now = 0;
std::size_t heap_peak = 0;

void* counted(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  heap_now += malloc_usable_size(memory);
  heap_peak = std::max(heap_peak, heap_now);
  return memory;
}

void uncounted(void* memory) noexcept {
  if (memory == nullptr) return;
  heap_now -= malloc_usable_size(memory);
  std::free(memory);
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* memory) noexcept { uncounted(memory); }
void operator delete[](void* memory) noexcept { uncounted(memory); }
void operator delete(void* memory, std::size_t) noexcept { uncounted(memory); }
void operator delete[](void* memory, std::size_t) noexcept { uncounted(memory); }

namespace {

// Times `read` on a fresh stream per iteration (making the stream is not
// timed), then runs it once more to report its peak heap, beyond what was in
// use before, as a multiple of the input size.
template <class Read>
void read_streams(benchmark::State& state, const std::string& input, Read read) {
  for (auto _ : state) {
    state.PauseTiming();
    auto in = std::make_unique<std::istringstream>(input);
    state.ResumeTiming();
    read(*in);
    state.PauseTiming();
    in.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  std::istringstream in(input);
  const std::size_t before = heap_now;
  heap_peak = heap_now;
  read(in);
  state.counters["peak_heap_over_input"] = static_cast<double>(heap_peak - before) / input.size();
}

void read_graphml(benchmark::State& state, const char* size) {
  vorlix_test::counting_graphml_graph last;
  read_streams(state, generated_graphml(size), [&last](std::istream& in) {
    vorlix_test::counting_graphml_graph graph;
    vorlix::read_graphml(in, graph, vorlix::all_graphs);
    last = graph;
  });
  state.counters["vertices"] = static_cast<double>(last.vertices);
  state.counters["edges"] = static_cast<double>(last.edges);
}

void read_xml_stream(benchmark::State& state, const char* size) {
  read_streams(state, generated_graphml(size), [](std::istream& in) {
    vorlix::property_tree::tree_node root;
    vorlix::property_tree::xml_parser::read_xml_stream(in, root, 6);
    benchmark::DoNotOptimize(root.size());
  });
}

// Copying the stream into the working buffer, line feeds recorded...
void fill_working_buffer(benchmark::State& state, const char* size) {
  read_streams(state, generated_graphml(size), [](std::istream& in) {
    vorlix::property_tree::detail::working_buffer buffer;
    buffer.fill(*in.rdbuf());
    benchmark::DoNotOptimize(buffer.data());
  });
}

// ...and the same copy, in the same steps, without recording them.
void copy_stream_plain(benchmark::State& state, const char* size) {
  read_streams(state, generated_graphml(size), [](std::istream& in) {
    std::streambuf& source = *in.rdbuf();
    const std::size_t capacity = static_cast<std::size_t>(source.in_avail()) + 1;
    std::unique_ptr<char[]> bytes(new char[capacity]);
    std::size_t length = 0;
    while (length + 1 < capacity) {
      const std::streamsize got = source.sgetn(
          bytes.get() + length, static_cast<std::streamsize>(std::min<std::size_t>(capacity - 1 - length, 65536)));
      if (got <= 0) break;
      length += static_cast<std::size_t>(got);
    }
    bytes[length] = 0;
    benchmark::DoNotOptimize(bytes.get());
  });
}

}  // namespace

BENCHMARK_CAPTURE(read_graphml, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_graphml, 100MB, "100MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_xml_stream, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_xml_stream, 100MB, "100MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fill_working_buffer, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copy_stream_plain, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fill_working_buffer, 100MB, "100MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copy_stream_plain, 100MB, "100MB")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
