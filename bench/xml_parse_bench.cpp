// The in-place parse of generated 10 MB and 100 MB GraphML, ours in each parse
// mode beside pugixml's in-place parse of the same bytes, in one run. Every
// iteration parses a fresh copy (the copy is not timed) and destroys the
// document (timed, for both). The run ends with our median time over
// pugixml's; a busy machine wants --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true.
#include "property_tree/detail/inplace_xml.hpp"

#include "bench_inputs.hpp"

#include <pugixml.hpp>

#include <cstring>
#include <memory>

namespace {

using vorlix::property_tree::detail::inplace_xml::parsed_document;

template <class Parse>
void parse_fresh_copies(benchmark::State& state, const std::string& input, Parse parse) {
  std::unique_ptr<char[]> buffer(new char[input.size() + 1]);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buffer.get(), input.c_str(), input.size() + 1);
    state.ResumeTiming();
    parse(buffer.get(), input.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

template <bool Collapse, bool KeepComments>
void ours(benchmark::State& state, const char* size) {
  parse_fresh_copies(state, generated_graphml(size), [](char* text, std::size_t) {
    auto document = std::make_unique<parsed_document>();
    document->parse<Collapse, KeepComments>(text);
    benchmark::DoNotOptimize(document->first_child);
  });
}

void pugixml(benchmark::State& state, const char* size, unsigned options) {
  parse_fresh_copies(state, generated_graphml(size), [&state, options](char* text, std::size_t length) {
    pugi::xml_document document;
    if (!document.load_buffer_inplace(text, length, options, pugi::encoding_utf8))
      state.SkipWithError("pugixml rejected the input");
    benchmark::DoNotOptimize(document.first_child().internal_object());
  });
}

void graphml_mode(benchmark::State& s, const char* size) { ours<true, false>(s, size); }
void verbatim_with_comments(benchmark::State& s, const char* size) { ours<false, true>(s, size); }
void pugixml_default(benchmark::State& s, const char* size) { pugixml(s, size, pugi::parse_default); }
void pugixml_minimal(benchmark::State& s, const char* size) { pugixml(s, size, pugi::parse_minimal); }

}  // namespace

BENCHMARK_CAPTURE(graphml_mode, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verbatim_with_comments, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pugixml_default, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pugixml_minimal, 10MB, "10MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(graphml_mode, 100MB, "100MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verbatim_with_comments, 100MB, "100MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pugixml_default, 100MB, "100MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pugixml_minimal, 100MB, "100MB")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  remembering_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* size : {"10MB", "100MB"}) {
    const double pugi = reporter.median(std::string("pugixml_default/") + size);
    for (const char* mode : {"graphml_mode/", "verbatim_with_comments/"}) {
      const double mine = reporter.median(mode + std::string(size));
      if (pugi > 0 && mine > 0)
        std::printf("median time ratio %s%s over pugixml_default/%s: %.3f\n", mode, size, size, mine / pugi);
    }
  }
  benchmark::Shutdown();
}
