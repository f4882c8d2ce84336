// Where the program's output goes and what it says when it cannot go there:
// standard output that fails, FIFOs, devices and symbolic links as OUT,
// signals and size limits during a write, what the writers refuse, the
// progress line before a report, every graph of a several-graph DOT file, and
// the graph's identity kept by convert in its own format.
#include "program_fixture.hpp"
#include "output_file.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

using namespace program_test;
using namespace std::string_literals;

// Sorted because directory_iterator promises no order, so a test can compare the result with an
// exact list. Any name beyond those expected, such as a temporary file left behind, then fails the
// comparison. Subfolders are listed by name and not entered.
std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Standard output that takes nothing, as /dev/full.
class full_device final : public std::streambuf {
protected:
  // The buffer sets no put area, so each single character ends up here, and eof() makes the stream
  // over it go bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Taking 0 characters of a string counts as a failed write. The inherited sync() still reports
  // success, so a program can learn of the failure only from the state its writes leave on the
  // stream.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Runs the program inside the test process. The outcome's output is fixed at "" because the device
// keeps nothing; only the status and the error text carry information.
outcome run_into_full_output(const std::vector<std::string>& arguments) {
  std::istringstream in;
  // Declared before the stream that points to it, so it is destroyed after that stream.
  full_device device;
  std::ostream out(&device);
  std::ostringstream err;
  vorlix::cli::program_context context{in, out, err, {}};
  const int status = vorlix::cli::run_program(arguments, context);
  return {status, "", err.str()};
}

TEST_F(Program, StandardOutputThatCannotBeWrittenFails) {
  const std::string input = file("g.dot", "digraph demo { a -> b }");
  // The first list spells out its type because a range-for cannot deduce an element type from
  // nested braces alone. The case of --version shows that a command without an input fails the
  // same way.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"dump", input}, {"dump", "--json", input}, {"info", "--json", input},
        {"info", input}, {"check", input}, {"--version"}}) {
    const outcome result = run_into_full_output(arguments);
    EXPECT_EQ(result.status, 1) << arguments[0];
    EXPECT_EQ(result.err, "vorlix-graph: cannot write to standard output\n") << arguments[0];
  }
  // convert names the input it was writing.
  const outcome converted = run_into_full_output({"convert", "--to", "dot", "-o", "-", input});
  EXPECT_EQ(converted.status, 1);
  EXPECT_EQ(converted.err, "vorlix-graph: " + input + ": cannot write to standard output\n");
}

const std::string small_dot = "digraph { b -> a }";
// The input names b first while the written form lists a before b, so a plain copy of the input
// would not pass for converted output.
const std::string small_dot_written = "digraph {\n  a;\n  b;\n  b -> a;\n}\n";

TEST_F(Program, ConvertWritesIntoAnExistingFifo) {
  const std::string input = file("in.dot", small_dot);
  const std::string fifo = path("pipe.dot");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The read end is open first, so the program's open does not wait, and the
  // small output fits the pipe: no second thread is needed.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The whole conversion runs before anything is read, so its output has to wait in the pipe. The
  // reader must stay open until then, as a pipe with no reader would fail the write.
  const outcome result = run({"convert", "-o", fifo, input});
  std::string received;
  char block[4096];
  // Reading ends at 0, once the writer has closed its end, or at a negative result. With
  // O_NONBLOCK a writer that still held the pipe open would give an error here, not a hang.
  for (ssize_t got; (got = ::read(reader, block, sizeof block)) > 0;) received.append(block, static_cast<std::size_t>(got));
  ::close(reader);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(received, small_dot_written);
  // A writer that made a temporary file and renamed it over the output would leave a regular file
  // under this name, and the reader would have received nothing.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"in.dot", "pipe.dot"}));
}

TEST_F(Program, ConvertWritesIntoADevice) {
  const std::string input = file("in.dot", small_dot);
  // A null device of the test's own where one can be made, so that a
  // regression run as root replaces that one, not the system's; otherwise the
  // system's, which a user who cannot make one cannot replace either.
  std::string device = path("null");
  // Major 1, minor 3 is the null device on Linux. A nonzero result covers both a missing privilege
  // and a file system that takes no device nodes.
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    // Root without the right to make nodes may still be able to replace /dev/null, so this case
    // skips and does not fall back to the system's device.
    if (::geteuid() == 0) GTEST_SKIP() << "cannot make a device node to write into";
    device = "/dev/null";
  }
  // The name of the device has no extension to tell a format by, so --to states it.
  const outcome result = run({"convert", "-o", device, "--to", "dot", input});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_character_file(device));
  // A null device reads as empty whatever was written to it. Were it replaced by a regular file,
  // the converted text would show here.
  EXPECT_EQ(contents(device), "");
}

TEST_F(Program, ConvertReplacesTheTargetOfASymbolicLink) {
  const std::string input = file("in.dot", small_dot);
  fs::create_directories(folder / "data");
  const std::string target = file("data/real.dot", "old\n");
  // A relative link to a relative link: each is taken from its own folder.
  fs::create_symlink("real.dot", folder / "data" / "inner.dot");
  // The chain is out.dot, then data/inner.dot, then data/real.dot. Taking the second link from the
  // top folder would give real.dot beside out.dot, and the target would keep its old text.
  fs::create_symlink("data/inner.dot", folder / "out.dot");
  const outcome result = run({"convert", "-o", path("out.dot"), input});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(folder / "out.dot"));
  EXPECT_TRUE(fs::is_symlink(folder / "data" / "inner.dot"));
  // Together with the two link checks this shows that the write went through both links: replacing
  // either one by a file would leave "old" here.
  EXPECT_EQ(contents(target), small_dot_written);
  EXPECT_EQ(folder_listing(folder / "data"), (std::vector<std::string>{"inner.dot", "real.dot"}));
  // A dangling link gets the file it names.
  fs::create_symlink("made.dot", folder / "dangling.dot");
  // The target made.dot does not exist yet, so following the link has to work for a name that
  // cannot be opened for reading.
  EXPECT_EQ(run({"convert", "-o", path("dangling.dot"), input}).status, 0);
  EXPECT_EQ(contents(path("made.dot")), small_dot_written);
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.dot"));
}

// Runs `child` in a child process and returns its wait status.
template <class Child>
int in_child_process(const Child& child) {
  // The child is a copy of the test process, so `child` can use the captured paths as they are.
  // Its failed expectations would not reach the parent; it has to report through its exit code or
  // the signal that ends it.
  const pid_t pid = ::fork();
  // _exit ends the copy without unwinding the stack or running exit handlers, so it neither runs
  // the fixture's cleanup nor carries on with the remaining tests.
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // This is the raw status: callers take it apart with WIFEXITED or WIFSIGNALED before reading a
  // code or a signal number.
  return status;
}

TEST_F(Program, ASignalDuringTheWriteRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // Written anew for each signal, so every round starts from the same old contents.
    const std::string output = file("out.dot", "old\n");
    // The child has two exit codes of its own: 2 when the temporary file was not there to begin
    // with, 3 when it outlived the signal. Both show up in the message of the assertion below.
    const int status = in_child_process([&] {
      vorlix::cli::output_file out(output);
      out.stream() << "partial" << std::flush;
      // Without this check the later listing would prove nothing, as it would also hold if no
      // temporary file had ever been made.
      if (folder_listing(folder).size() != 2) ::_exit(2);  // out.dot and the temporary file
      ::raise(signal_number);
      ::_exit(3);
    });
    // The process has to die of the signal itself. Cleaning up and then exiting normally would
    // fail here, since a parent such as a shell could no longer tell that it was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status)) << signal_number << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"out.dot"})) << signal_number;
    EXPECT_EQ(contents(output), "old\n");
  }
}

TEST_F(Program, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
  std::string big = "digraph {\n";
  // The 2000 lines come to about 29 kB, several times the limit of 4096 bytes set below, so the
  // output cannot fit.
  for (int edge = 0; edge < 2000; ++edge) big += "  n" + std::to_string(edge) + " -> n0;\n";
  const std::string input = file("big.dot", big + "}\n");
  const std::string output = file("out.dot", "old contents\n");
  const std::string expected = "vorlix-graph: " + output + ": cannot write: File too large\n";
  // The limit is lowered in a child so that the test process keeps its own. The input is written
  // before that, and the comparison with `expected` happens inside the child because only an exit
  // code comes back.
  const int status = in_child_process([&] {
    rlimit small{};
    // Reading the current values first keeps the hard limit as it is; only the soft one changes.
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const outcome result = run({"convert", "-o", output, input});
    ::_exit(result.status == 1 && result.err == expected ? 0 : 4);
  });
  // Passing the limit raises SIGXFSZ, whose default action ends the process. Such a death would
  // fail here, before the exit code is looked at.
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(contents(output), "old contents\n");
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"big.dot", "out.dot"}));
}

TEST_F(Program, ConvertRefusesTextsGraphmlCannotHoldUnlessAskedToReplaceThem) {
  // The byte E9 stands in both the node's name and the edge's label. The refusal names the node's
  // id, while the replacement has to deal with both.
  const std::string input = file("latin1.dot", "graph { \"caf\xE9\" -- b [label=\"ol\xE9\"] }");
  const std::string output = file("out.graphml", "old\n");
  const outcome refused = run({"convert", "-o", output, input});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vorlix-graph: " + output +
                             ": cannot write GraphML: the id of node 'caf\\xE9' holds the byte 0xE9, "
                             "which is not UTF-8 (--replace-invalid-characters writes U+FFFD in its "
                             "place)\n");
  // The refusal leaves the earlier output in place, so the text must be checked before the old
  // file is replaced.
  EXPECT_EQ(contents(output), "old\n");
  EXPECT_EQ(folder_listing(folder), (std::vector<std::string>{"latin1.dot", "out.graphml"}));
  const outcome to_standard_output = run({"convert", "--to", "graphml", "-o", "-", input});
  EXPECT_EQ(to_standard_output.status, 1);
  // Nothing may come out before the refusal: standard output cannot be taken back the way a
  // temporary file can.
  EXPECT_EQ(to_standard_output.out, "");
  const outcome replaced = run({"convert", "--replace-invalid-characters", "-o", output, input});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  // The single byte E9 becomes EF BF BD, which is U+FFFD in UTF-8. Reading the file back shows
  // that the node and the edge's end were changed alike, as the edge still joins the same two
  // vertices.
  EXPECT_EQ(run({"dump", output}).out,
            "undirected\nvertex \"b\"\nvertex \"caf\xEF\xBF\xBD\"\nedge \"caf\xEF\xBF\xBD\" -- \"b\"\n"
            "  \"label\" (string) = \"ol\xEF\xBF\xBD\"\n");
}

TEST_F(Program, ConvertToDotRefusesNestingDeeperThanTheDotReaderTakes) {
  std::string graphml = "<graphml><graph edgedefault='directed'>";
  // Each level is a node holding a graph. The outermost graph is not counted, so 256 levels is one
  // more than the 255 in the message.
  const int levels = 256;
  for (int level = 0; level < levels; ++level)
    graphml += "<node id='v" + std::to_string(level) + "'><graph edgedefault='directed'>";
  graphml += "<node id='leaf'/>";
  for (int level = 0; level < levels; ++level) graphml += "</graph></node>";
  const std::string input = file("deep.graphml", graphml + "</graph></graphml>");
  const outcome result = run({"convert", "-o", path("deep.dot"), input});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vorlix-graph: " + path("deep.dot") +
                            ": cannot write DOT: the nested graphs are 256 levels deep, and a DOT "
                            "reader takes at most 255 nested subgraphs\n");
  // With no earlier output there is nothing to keep, and the failed run must not leave an empty or
  // partial file.
  EXPECT_FALSE(fs::exists(path("deep.dot")));
}

TEST_F(Program, ConvertKeepsTheGraphsIdentityInItsOwnFormat) {
  const std::string dot = file("demo.dot", "strict digraph \"demo\" { a -> b; a -> b }");
  ASSERT_EQ(run({"convert", "-o", path("out.dot"), dot}).status, 0);
  // The name and `strict` survive, the name without quotes because it is a plain identifier. The
  // repeated edge is written once, as a strict graph holds no parallel edges.
  EXPECT_EQ(contents(path("out.dot")), "strict digraph demo {\n  a;\n  b;\n  a -> b;\n}\n");
  const std::string graphml =
      file("g.graphml", "<graphml><graph id='G0' edgedefault='undirected'><node id='a'/></graph></graphml>");
  ASSERT_EQ(run({"convert", "-o", path("out.graphml"), graphml}).status, 0);
  // The graph has no edges, so `undirected` can only come from the graph's own attribute.
  EXPECT_EQ(contents(path("out.graphml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
            "  <graph id=\"G0\" edgedefault=\"undirected\">\n"
            "    <node id=\"a\"/>\n"
            "  </graph>\n"
            "</graphml>\n");
}

// Standard output and error on one stream, as on a terminal.
outcome run_on_one_terminal(const std::vector<std::string>& arguments) {
  std::istringstream in;
  std::ostringstream screen;
  // One buffer serves as both output and error, so the text keeps the order in which it would
  // reach a terminal.
  vorlix::cli::program_context context{in, screen, screen, {}};
  // A threshold of 0 lets the progress line appear for a tiny input, which the test below depends
  // on.
  context.progress.threshold = 0;
  context.progress.terminal = &screen;
  const int status = vorlix::cli::run_program(arguments, context);
  return {status, screen.str(), ""};
}

TEST_F(Program, TheProgressLineIsClearedBeforeTheReport) {
  const std::string input = file("g.dot", "digraph { a -> b }\ndigraph { c }\n");
  const outcome shown = run_on_one_terminal({"info", input});
  const std::size_t report = shown.out.find(input + " (graph 0 of 2)\n");
  ASSERT_NE(report, std::string::npos) << shown.out;
  // These four characters are a carriage return, ESC, "[" and "K": back to the start of the line,
  // then erase to its end. They must stand right before the report, or its first line would be
  // mixed with leftovers of the progress line.
  EXPECT_EQ(shown.out.substr(report - 4, 4), "\r\033[K") << shown.out;
  const std::size_t second = shown.out.find(input + " (graph 1 of 2)\n");
  ASSERT_NE(second, std::string::npos);
  // Nothing of the progress line after the last report.
  EXPECT_EQ(shown.out.find('\r', second), std::string::npos) << shown.out;
}

const std::string four_graphs =
    "digraph { a -> ; }\n"
    "digraph { b }\n"
    "graph { c -- ; }\n"
    "digraph { d }\n";

TEST_F(Program, EveryGraphOfSeveralIsReportedAFailedOneNotStoppingTheRest) {
  const std::string input = file("four.gv", four_graphs);
  const std::string syntax =
      ": bad_graphviz_syntax: Wanted \"subgraph\", \"{\", or identifier to start node or subgraph "
      "(token is \"<semicolon> ';'\")";
  const outcome check = run({"check", input});
  EXPECT_EQ(check.status, 1);
  // `check` gives its verdicts, failures included, on standard output in file order and without
  // the program's name. `info` below sends the failures to standard error with that name.
  EXPECT_EQ(check.out, input + " (graph 0):1:16" + syntax + "\n" + input + " (graph 1): ok\n" + input +
                           " (graph 2):3:14" + syntax + "\n" + input + " (graph 3): ok\n");
  const outcome info = run({"info", input});
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.err, "vorlix-graph: " + input + " (graph 0):1:16" + syntax + "\n" +
                          "vorlix-graph: " + input + " (graph 2):3:14" + syntax + "\n");
  // The numbers count the failed graphs too, so the two that read are 1 and 3 of 4, not 0 and 1 of
  // 2.
  EXPECT_NE(info.out.find(input + " (graph 1 of 4)\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find(input + " (graph 3 of 4)\n"), std::string::npos) << info.out;
}

TEST_F(Program, MessagesThatSayWhatToDo) {
  const std::string html = file("page.xml", "<?xml version='1.0'?>\n<html><body/></html>");
  EXPECT_EQ(run({"check", "--from", "graphml", html}).out,
            html + ": graph_format_error: XML whose root element is 'html', not GraphML or DOT\n");
  const std::string mixed = file("mixed.graphml",
                                 "<graphml>\n"
                                 "  <graph edgedefault='undirected'>\n"
                                 "    <edge source='a' target='b'/>\n"
                                 "    <edge id='e1' source='b' target='c' directed='true'/>\n"
                                 "  </graph>\n"
                                 "</graphml>\n");
  const outcome result = run({"dump", mixed});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vorlix-graph: " + mixed +
                            ":4:5: undirected_graph_error: read_graphviz: Tried to read an undirected "
                            "graph into a directed graph. (a GraphML file mixing directed and "
                            "undirected edges: the edge from 'b' to 'c' (id 'e1') at line 4, column 5 "
                            "is directed, the edges before it undirected)\n");
}

}  // namespace
