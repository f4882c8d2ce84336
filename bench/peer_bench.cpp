// One measurement per process, for bench/report.py: a task, an implementation
// and an input, timed over a few runs, with the process's peak resident set
// (VmHWM) beyond what it held once the input was loaded, so that every figure
// covers one reader alone and C peers' malloc is counted too.
// The input is loaded with no transient copy, so the baseline is its peak;
// the file readers are given its path.
//   peer_bench list                    the implementations built, per task
//   peer_bench TASK IMPL INPUT RUNS MAX_SECONDS   (INPUT pattern:INDEX:BYTES for
//                                                   the patterns task; RUNS 0: one cold run)
// prints "result bytes=N best=S median=S runs=N peak_kib=K count=C" or
// "unsupported REASON" / "error REASON" (exit status 0, 3, 1).
#include <vorlix/graph/graphml.hpp>
#include <vorlix/graph/graphviz.hpp>
#include <vorlix/graph/read_file.hpp>
#include <vorlix/graph/simple_graph.hpp>
#include <vorlix/property_tree/xml_parser.hpp>

#include "property_tree/detail/inplace_xml.hpp"
#include "regex_workloads.hpp"

#include "../tests/support/counting_graphs.hpp"

#if VORLIX_BENCH_PUGIXML
#include <pugixml.hpp>
#endif
#if VORLIX_BENCH_LIBXML2
#include <libxml/parser.h>
#endif
#if VORLIX_BENCH_EXPAT
#include <expat.h>
#endif
#if VORLIX_BENCH_IGRAPH
#include <igraph.h>
#endif
#if VORLIX_BENCH_CGRAPH
#include <graphviz/cgraph.h>
#endif
#if VORLIX_BENCH_RE2
#include <re2/re2.h>
#endif

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Raised for a combination the implementation cannot do (a pattern RE2 lacks).
struct unsupported : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string input_text;  // the whole input, loaded before the baseline
std::string work_copy;   // a writable copy for the in-place parsers

void load(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  input_text.resize(static_cast<std::size_t>(size));
  const std::size_t got = std::fread(input_text.data(), 1, input_text.size(), file);
  std::fclose(file);
  if (got != input_text.size()) throw std::runtime_error("short read of " + path);
}

// An istream's buffer over bytes in memory, so the readers copy the input
// exactly as they would from a file, and the harness holds no second copy.
class memory_buffer : public std::streambuf {
public:
  memory_buffer(const char* data, std::size_t size) {
    char* begin = const_cast<char*>(data);
    setg(begin, begin, begin + size);
  }
};

volatile std::size_t sink;  // keeps results observable

// ---- XML parse ---------------------------------------------------------------

void refresh_copy() { std::memcpy(work_copy.data(), input_text.data(), input_text.size() + 1); }

std::size_t xml_vorlix() {
  namespace inplace = vorlix::property_tree::detail::inplace_xml;
  auto document = std::make_unique<inplace::parsed_document>();
  document->parse<true, false>(work_copy.data());
  return document->first_child() ? 1 : 0;
}

#if VORLIX_BENCH_PUGIXML
std::size_t xml_pugixml() {
  pugi::xml_document document;
  if (!document.load_buffer_inplace(work_copy.data(), input_text.size(), pugi::parse_default,
                                    pugi::encoding_utf8))
    throw std::runtime_error("pugixml rejected the input");
  return document.first_child() ? 1 : 0;
}
#endif

#if VORLIX_BENCH_LIBXML2
std::size_t xml_libxml2() {
  xmlDocPtr document = xmlReadMemory(input_text.data(), static_cast<int>(input_text.size()), nullptr,
                                     nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  if (document == nullptr) throw std::runtime_error("libxml2 rejected the input");
  const std::size_t found = xmlDocGetRootElement(document) != nullptr;
  xmlFreeDoc(document);
  return found;
}
#endif

#if VORLIX_BENCH_EXPAT
std::size_t xml_expat() {
  XML_Parser parser = XML_ParserCreate(nullptr);
  std::size_t elements = 0;
  XML_SetUserData(parser, &elements);
  XML_SetElementHandler(
      parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(data); },
      [](void*, const XML_Char*) {});
  XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
  // Fed in 64 KiB pieces, its streaming use: given the whole text at once it
  // first copies all of it.
  constexpr std::size_t piece = 65536;
  bool ok = true;
  for (std::size_t at = 0; ok && at < input_text.size(); at += piece) {
    const std::size_t size = std::min(piece, input_text.size() - at);
    ok = XML_Parse(parser, input_text.data() + at, static_cast<int>(size), at + size == input_text.size()) ==
         XML_STATUS_OK;
  }
  XML_ParserFree(parser);
  if (!ok) throw std::runtime_error("expat rejected the input");
  return elements;
}
#endif

std::size_t xml_stream_vorlix() {
  namespace xml = vorlix::property_tree::xml_parser;
  memory_buffer buffer(input_text.data(), input_text.size());
  std::istream in(&buffer);
  vorlix::property_tree::tree_node root;
  xml::read_xml_stream(in, root, xml::xml_skip_comments | xml::xml_collapse_whitespace);
  return root.size();
}

// ---- GraphML read ------------------------------------------------------------

std::size_t graphml_simple_graph() {
  memory_buffer buffer(input_text.data(), input_text.size());
  std::istream in(&buffer);
  vorlix::simple_graph graph(true);
  vorlix::read_graphml(in, graph.graphml_builder(), vorlix::all_graphs);
  return graph.vertex_count() + graph.edge_count();
}

std::size_t graphml_counting() {
  memory_buffer buffer(input_text.data(), input_text.size());
  std::istream in(&buffer);
  vorlix_test::counting_graphml_graph graph;
  vorlix::read_graphml(in, graph, vorlix::all_graphs);
  return graph.vertices + graph.edges;
}

#if VORLIX_BENCH_IGRAPH
// With the attribute table set, so igraph keeps the data values as we do.
std::size_t graphml_igraph() {
  std::FILE* file = fmemopen(input_text.data(), input_text.size(), "r");
  if (file == nullptr) throw std::runtime_error("fmemopen failed");
  igraph_t graph;
  const igraph_error_t status = igraph_read_graph_graphml(&graph, file, 0);
  std::fclose(file);
  if (status != IGRAPH_SUCCESS) throw std::runtime_error("igraph rejected the input");
  const std::size_t count =
      static_cast<std::size_t>(igraph_vcount(&graph)) + static_cast<std::size_t>(igraph_ecount(&graph));
  igraph_destroy(&graph);
  return count;
}
#endif

// ---- DOT read ----------------------------------------------------------------

std::size_t dot_simple_graph() {
  vorlix::simple_graph graph(true);
  vorlix::detail::graph::read_graphviz_new(input_text, &graph.graphviz_builder());
  return graph.vertex_count() + graph.edge_count();
}

std::size_t dot_counting() {
  vorlix_test::counting_dot_graph graph;
  vorlix::detail::graph::read_graphviz_new(input_text, &graph);
  return graph.vertices + graph.edges;
}

#if VORLIX_BENCH_CGRAPH
std::size_t dot_graphviz() {
  Agraph_t* graph = agmemread(input_text.c_str());
  if (graph == nullptr) throw std::runtime_error("agmemread rejected the input");
  const std::size_t count = static_cast<std::size_t>(agnnodes(graph)) + static_cast<std::size_t>(agnedges(graph));
  agclose(graph);
  return count;
}
#endif

// ---- regex -------------------------------------------------------------------

#if VORLIX_BENCH_RE2
// The Perl-syntax patterns with the options of the other engines as inline
// flags; a pattern RE2 cannot compile (a back reference) is unsupported.
struct re2_engine {
  static re2::RE2::Options quiet() {
    re2::RE2::Options options;
    options.set_log_errors(false);
    return options;
  }
  explicit re2_engine(const std::string& pattern, bool icase = false, bool dot_all = true)
      : expression(std::string("(?m") + (dot_all ? "s" : "") + (icase ? "i" : "") + ")" + pattern,
                   quiet()) {
    if (!expression.ok()) throw unsupported("RE2 cannot compile " + pattern + ": " + expression.error());
  }
  const char* match_at(const char* cursor, const char* end) {
    re2::StringPiece whole;
    if (!expression.Match(re2::StringPiece(cursor, static_cast<std::size_t>(end - cursor)), 0,
                          static_cast<std::size_t>(end - cursor), re2::RE2::ANCHOR_START, &whole, 1))
      return nullptr;
    return whole.data() + whole.size();
  }
  bool find(const char* text_begin, const char* position, const char* end, const char*& first,
            const char*& last) {
    re2::StringPiece whole;
    const auto size = static_cast<std::size_t>(end - text_begin);
    if (!expression.Match(re2::StringPiece(text_begin, size), static_cast<std::size_t>(position - text_begin),
                          size, re2::RE2::UNANCHORED, &whole, 1))
      return false;
    first = whole.data();
    last = whole.data() + whole.size();
    return true;
  }
  re2::RE2 expression;
};
#endif

template <class Engine>
std::function<std::size_t()> dot_tokens(const regex_workloads::dot_patterns& patterns) {
  auto tokenizer = std::make_shared<regex_workloads::dot_tokenizer<Engine>>(patterns);
  return [tokenizer] {
    const long tokens = tokenizer->tokenize(input_text.data(), input_text.data() + input_text.size());
    if (tokens < 0) throw std::runtime_error("an unknown character stopped the tokenizer");
    return static_cast<std::size_t>(tokens);
  };
}

// Every match of one of the ten patterns over the prose text.
template <class Engine>
std::function<std::size_t()> pattern_search(int which) {
  const regex_workloads::typical_pattern& p = regex_workloads::typical_patterns[which];
  auto engine = std::make_shared<Engine>(p.pattern, p.icase, p.dot_all);
  return [engine] {
    const char* const begin = input_text.data();
    const char* const end = begin + input_text.size();
    std::size_t matches = 0;
    const char* position = begin;
    const char* first = nullptr;
    const char* last = nullptr;
    while (position <= end && engine->find(begin, position, end, first, last)) {
      ++matches;
      position = last == first ? last + 1 : last;
    }
    return matches;
  };
}

// ---- the table of implementations -------------------------------------------

struct job {
  std::function<std::size_t()> run;
  std::function<void()> before;  // untimed, before each run
};

using maker = std::function<job(const std::string& argument)>;

// read_graphml_file on the file itself (the loaded copy is unused), on one
// thread and on as many as the goal's 15-core machine has.
constexpr unsigned all_cores = 15;

template <unsigned threads>
job graphml_file_counting(const std::string& path) {
  return job{[path] {
               vorlix_test::counting_graphml_graph graph;
               vorlix::graphml_read_options options;
               options.threads = threads;
               vorlix::read_graphml_file(path, graph, options);
               return graph.vertices + graph.edges;
             },
             {}};
}

std::map<std::string, std::map<std::string, maker>> implementations() {
  std::map<std::string, std::map<std::string, maker>> all;
  const auto plain = [](std::size_t (*run)()) { return [run](const std::string&) { return job{run, {}}; }; };
  const auto in_place = [](std::size_t (*run)()) {
    return [run](const std::string&) { return job{run, refresh_copy}; };
  };
  all["xml_parse"]["vorlix"] = in_place(xml_vorlix);
#if VORLIX_BENCH_PUGIXML
  all["xml_parse"]["pugixml"] = in_place(xml_pugixml);
#endif
#if VORLIX_BENCH_LIBXML2
  all["xml_parse"]["libxml2"] = plain(xml_libxml2);
#endif
#if VORLIX_BENCH_EXPAT
  all["xml_parse"]["expat"] = plain(xml_expat);
#endif
  all["xml_stream"]["vorlix"] = plain(xml_stream_vorlix);
  all["graphml"]["vorlix_simple_graph"] = plain(graphml_simple_graph);
  all["graphml"]["vorlix_counting"] = plain(graphml_counting);
  all["graphml_file"]["vorlix_counting_1_thread"] = graphml_file_counting<1>;
  all["graphml_file"]["vorlix_counting_15_threads"] = graphml_file_counting<all_cores>;
#if VORLIX_BENCH_IGRAPH
  all["graphml"]["igraph"] = plain(graphml_igraph);
#endif
  all["dot"]["vorlix_simple_graph"] = plain(dot_simple_graph);
  all["dot"]["vorlix_counting"] = plain(dot_counting);
#if VORLIX_BENCH_CGRAPH
  all["dot"]["graphviz"] = plain(dot_graphviz);
#endif
  using regex_workloads::ecmascript_dot_patterns;
  using regex_workloads::perl_dot_patterns;
  const auto regex = [&all](const std::string& name, auto tokens, auto patterns) {
    all["dot_tokens"][name] = [tokens](const std::string&) { return job{tokens(), {}}; };
    all["patterns"][name] = [patterns](const std::string& which) { return job{patterns(std::stoi(which)), {}}; };
  };
  using regex_workloads::std_regex_engine;
  using regex_workloads::vorlix_engine;
  regex("vorlix", [] { return dot_tokens<vorlix_engine>(perl_dot_patterns); },
        [](int which) { return pattern_search<vorlix_engine>(which); });
#if VORLIX_BENCH_PCRE2
  using interpreter = regex_workloads::pcre2_engine<false>;
  regex("pcre2", [] { return dot_tokens<interpreter>(perl_dot_patterns); },
        [](int which) { return pattern_search<interpreter>(which); });
#endif
#if VORLIX_BENCH_RE2
  regex("re2", [] { return dot_tokens<re2_engine>(perl_dot_patterns); },
        [](int which) { return pattern_search<re2_engine>(which); });
#endif
  regex("std_regex", [] { return dot_tokens<std_regex_engine>(ecmascript_dot_patterns); },
        [](int which) { return pattern_search<std_regex_engine>(which); });
  return all;
}

// The peak resident set of this process image. getrusage's ru_maxrss would be
// the same but for carrying over the peak of the image before exec (the
// forked driver's), which hides the figures of small inputs.
long peak_kib() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  long kib = -1;
  if (status != nullptr) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
      if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(status);
  }
  if (kib >= 0) return kib;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The prose text repeated (and cut) to the asked size.
void make_prose(std::size_t size) {
  const std::string& prose = regex_workloads::prose_text();
  input_text.reserve(size);
  while (input_text.size() < size) input_text.append(prose, 0, std::min(prose.size(), size - input_text.size()));
}

// At least `runs` runs, more (up to 25) while under a quarter second in all, so
// that runs of a few milliseconds are not a single clock reading; no new run
// starts once max_seconds are spent.
int measure(const maker& make, const std::string& input, int runs, double max_seconds) {
  // The patterns task searches the prose text: its input is pattern:INDEX:BYTES.
  const bool prose = input.rfind("pattern:", 0) == 0;
  std::string argument;
  if (prose) {
    const std::size_t colon = input.find(':', 8);
    if (colon == std::string::npos) throw std::runtime_error("want pattern:INDEX:BYTES");
    argument = input.substr(8, colon - 8);
    make_prose(static_cast<std::size_t>(std::stoull(input.substr(colon + 1))));
  } else {
    load(input);
    argument = input;
  }
  job work = make(argument);
  if (work.before) {
    work_copy.assign(input_text.size() + 1, '\0');
    work.before();
  }
  const long baseline = peak_kib();
  std::vector<double> seconds;
  double total = 0;
  std::size_t count = 0;
  // RUNS 0: one cold run, the process's first and only read.
  const auto wants_more = [&] {
    if (seconds.empty()) return true;
    if (runs == 0) return false;
    if (total >= max_seconds) return false;
    return static_cast<int>(seconds.size()) < runs || (total < 0.25 && seconds.size() < 25);
  };
  while (wants_more()) {
    if (work.before && !seconds.empty()) work.before();
    const auto start = std::chrono::steady_clock::now();
    count = work.run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    sink = count;
    seconds.push_back(took.count());
    total += took.count();
  }
  const long peak = peak_kib() - baseline;
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  std::printf("result bytes=%zu best=%.6f median=%.6f runs=%zu peak_kib=%ld count=%zu\n", input_text.size(),
              sorted.front(), sorted[sorted.size() / 2], sorted.size(), peak, count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if VORLIX_BENCH_IGRAPH
  igraph_set_attribute_table(&igraph_cattribute_table);
#endif
  const auto all = implementations();
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const auto& [task, impls] : all)
      for (const auto& entry : impls) std::printf("%s %s\n", task.c_str(), entry.first.c_str());
    return 0;
  }
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s list | TASK IMPL INPUT RUNS MAX_SECONDS  (RUNS 0: one cold run)\n", argv[0]);
    return 2;
  }
  const auto task = all.find(argv[1]);
  if (task == all.end() || task->second.count(argv[2]) == 0) {
    std::printf("unsupported %s/%s not built\n", argv[1], argv[2]);
    return 3;
  }
  try {
    return measure(task->second.at(argv[2]), argv[3], std::max(0, std::atoi(argv[4])), std::atof(argv[5]));
  } catch (const unsupported& e) {
    std::printf("unsupported %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::printf("error %s\n", e.what());
    return 1;
  }
}
