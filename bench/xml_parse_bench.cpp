// The in-place parse of generated 10 MB and 100 MB GraphML, ours in each parse
// mode beside pugixml's in-place parse of the same bytes, in one run. Every
// iteration parses a fresh copy (the copy is not timed) and destroys the
// document (timed, for both). Warm runs parse once untimed and keep freed
// memory in the allocator, so no page is touched for the first time; cold runs
// hand it back to the system before every parse, as a one-shot read in a fresh
// process finds it. The run ends with our median times over pugixml's; a busy
// machine wants --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
#include "property_tree/detail/inplace_xml.hpp"

#include "bench_inputs.hpp"

#include <pugixml.hpp>

#include <cstring>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using vorlix::property_tree::detail::inplace_xml::parsed_document;

enum class memory { warm, cold };

// glibc's defaults hand large freed blocks back at once; warm runs raise the
// thresholds so that nothing goes back until a cold run trims explicitly.
void prepare_allocator(memory state) {
#ifdef __GLIBC__
  const int threshold = state == memory::warm ? 1 << 30 : 128 << 10;
  mallopt(M_TRIM_THRESHOLD, threshold);
  mallopt(M_MMAP_THRESHOLD, threshold);
  if (state == memory::cold) malloc_trim(0);
#else
  if (state == memory::cold) std::fprintf(stderr, "cold runs need glibc's malloc_trim\n");
#endif
}

template <class Parse>
void parse_fresh_copies(benchmark::State& state, memory kind, const std::string& input, Parse parse) {
  std::unique_ptr<char[]> buffer(new char[input.size() + 1]);
  prepare_allocator(kind);
  if (kind == memory::warm) {  // the allocator then holds all the memory a parse needs
    std::memcpy(buffer.get(), input.c_str(), input.size() + 1);
    parse(buffer.get(), input.size());
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buffer.get(), input.c_str(), input.size() + 1);
    if (kind == memory::cold) prepare_allocator(kind);
    state.ResumeTiming();
    parse(buffer.get(), input.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

template <bool Collapse, bool KeepComments>
void ours(benchmark::State& state, memory kind, const char* size) {
  parse_fresh_copies(state, kind, generated_graphml(size), [](char* text, std::size_t) {
    auto document = std::make_unique<parsed_document>();
    document->parse<Collapse, KeepComments>(text);
    benchmark::DoNotOptimize(document->first_child().record());
  });
}

void pugixml(benchmark::State& state, memory kind, const char* size, unsigned options) {
  parse_fresh_copies(state, kind, generated_graphml(size), [&state, options](char* text, std::size_t length) {
    pugi::xml_document document;
    if (!document.load_buffer_inplace(text, length, options, pugi::encoding_utf8))
      state.SkipWithError("pugixml rejected the input");
    benchmark::DoNotOptimize(document.first_child().internal_object());
  });
}

void graphml_mode(benchmark::State& s, memory m, const char* size) { ours<true, false>(s, m, size); }
void verbatim_with_comments(benchmark::State& s, memory m, const char* size) { ours<false, true>(s, m, size); }
void pugixml_default(benchmark::State& s, memory m, const char* size) { pugixml(s, m, size, pugi::parse_default); }
void pugixml_minimal(benchmark::State& s, memory m, const char* size) { pugixml(s, m, size, pugi::parse_minimal); }

const char* const sizes[] = {"10MB", "100MB"};
const char* const modes[] = {"graphml_mode", "verbatim_with_comments"};

}  // namespace

#define XML_PARSE_BENCHMARKS(function)                                                                 \
  BENCHMARK_CAPTURE(function, warm/10MB, memory::warm, "10MB")->Unit(benchmark::kMillisecond);   \
  BENCHMARK_CAPTURE(function, cold/10MB, memory::cold, "10MB")->Unit(benchmark::kMillisecond);   \
  BENCHMARK_CAPTURE(function, warm/100MB, memory::warm, "100MB")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(function, cold/100MB, memory::cold, "100MB")->Unit(benchmark::kMillisecond)

XML_PARSE_BENCHMARKS(graphml_mode);
XML_PARSE_BENCHMARKS(verbatim_with_comments);
XML_PARSE_BENCHMARKS(pugixml_default);
XML_PARSE_BENCHMARKS(pugixml_minimal);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  remembering_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* state : {"warm/", "cold/"}) {
    for (const char* size : sizes) {
      const std::string run = std::string(state) + size;
      const double pugi = reporter.median("pugixml_default/" + run);
      for (const char* mode : modes) {
        const double mine = reporter.median(std::string(mode) + "/" + run);
        if (pugi > 0 && mine > 0)
          std::printf("median time ratio %s/%s over pugixml_default/%s: %.3f\n", mode, run.c_str(), run.c_str(),
                      mine / pugi);
      }
    }
  }
  benchmark::Shutdown();
}
