// The layout runs with posix_spawnp over an argument vector of our own; its
// output is read with poll() until it ends, the time limit passes or it grows
// past the size limit, and the child is killed and reaped in every case.
#include "graph_drawing.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

// Turns a graph into DOT text, has a Graphviz program lay it out and returns the SVG, or a note
// saying why there is none. draw_graph turns away empty and oversized graphs before any file or
// process is made. The DOT text goes into one temporary_file, which serves both layout attempts
// and is removed on return. run_layout gives nothing on any failure, and draw_graph then tries the
// next program.
extern char** environ;

namespace vorlix::cli {

namespace {

constexpr int layout_seconds = 30;
constexpr std::size_t largest_svg = std::size_t{32} << 20;
// Up to this many vertices are drawn with their names, more as dots.
constexpr std::size_t most_named_vertices = 150;
constexpr std::size_t longest_drawn_name = 24;

// A quoted DOT string whose backslashes stay backslashes in the label (not
// Graphviz's \\N-style escapes).
std::string quoted_label(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// The graph as DOT with numbered nodes and nothing else of the file.
std::string layout_input(const simple_graph& graph) {
  const bool named = graph.vertex_count() <= most_named_vertices;
  std::string text = graph.directed() ? "digraph {\n" : "graph {\n";
  text += "graph [overlap=false, outputorder=edgesfirst, bgcolor=transparent];\n";
  if (named)
    text += "node [shape=ellipse, style=filled, fillcolor=\"#dbe8f6\", color=\"#4a78a8\", fontsize=10, "
            "fontname=\"sans-serif\", height=0.25];\n";
  else
    text += "node [shape=point, width=0.06, color=\"#4a78a8\", label=\"\"];\n";
  text += "edge [color=\"#7f8c99\", arrowsize=0.5, penwidth=0.7];\n";
  for (std::size_t vertex = 0; vertex < graph.vertex_count(); ++vertex) {
    // Nodes are identified by vertex number, so vertices that share a name stay separate and the
    // edges below need no quoting.
    text += 'n' + std::to_string(vertex);
    if (named) {
      std::string_view name = graph.vertex_name(vertex);
      if (name.size() > longest_drawn_name) {
        // name[cut] is the first byte dropped; while it continues a character, the cut moves back.
        // If a two-byte character fills bytes 23 and 24, cut goes from 24 to 23 and the whole
        // character is left out.
        std::size_t cut = longest_drawn_name;  // not inside a UTF-8 sequence
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut);
      }
      text += " [label=" + quoted_label(name) + "]";
    }
    text += ";\n";
  }
  const char* arrow = graph.directed() ? " -> " : " -- ";
  for (std::size_t edge = 0; edge < graph.edge_count(); ++edge)
    text += 'n' + std::to_string(graph.edge_source(edge)) + arrow + 'n' + std::to_string(graph.edge_target(edge)) +
            ";\n";
  return text + "}\n";
}

class temporary_file {
public:
  temporary_file() {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vorlix-graph-layout-XXXXXX";
    // mkstemp creates the file and writes the final name over the X's in path itself. On failure
    // the descriptor is -1, which write() and the destructor both test.
    descriptor = ::mkstemp(path.data());
  }
  ~temporary_file() {
    if (descriptor >= 0) {
      ::close(descriptor);
      ::unlink(path.c_str());
    }
  }
  // A copy would close the descriptor and unlink the file a second time.
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  bool write(const std::string& text) {
    if (descriptor < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
      // write() may take only part of the text, so the loop continues from the first byte not yet
      // written.
      const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
      if (wrote <= 0) return false;
      done += static_cast<std::size_t>(wrote);
    }
    return true;
  }
  std::string path;

private:
  int descriptor = -1;
};

// The layout's standard output, or nothing when it cannot run, fails or
// overruns a limit.
std::optional<std::string> run_layout(const char* program, const std::string& input_path) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on standard output stays open in the child, while the original pipe ends close on
  // exec. With the parent's write end closed after the spawn too, the read below can reach end of
  // file once the child is done.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string name = program;
  std::string format = "-Tsvg";
  std::string input = input_path;
  // The argument vector needs writable characters and a null at its end, hence the local strings,
  // which must live until the spawn returns.
  char* arguments[] = {name.data(), format.data(), input.data(), nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  std::string output;
  bool complete = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(layout_seconds);
  char block[65536];
  for (;;) {
    // The time left is worked out anew for each wait, so the limit covers the whole run and not
    // each read. Stopping at zero also keeps a negative timeout, which means waiting forever, from
    // poll().
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched{pipe_ends[0], POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t got = ::read(pipe_ends[0], block, sizeof block);
    if (got == 0) {
      complete = true;
      break;
    }
    // The size is tested before appending, so output never grows past largest_svg; a result of
    // exactly that size is still accepted.
    if (got < 0 || output.size() + static_cast<std::size_t>(got) > largest_svg) break;
    output.append(block, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  // The kill comes before the wait, which could otherwise block on a layout that is still running.
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Output that ended normally still counts for nothing if the program was killed by a signal or
  // exited with a nonzero status.
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace

graph_drawing draw_graph(const simple_graph& graph) {
  if (graph.vertex_count() > most_drawn_vertices)
    return {{}, "Not drawn: the graph has more than " + std::to_string(most_drawn_vertices) + " vertices."};
  if (graph.vertex_count() == 0) return {{}, "Not drawn: the graph has no vertices."};
  temporary_file input;
  if (!input.write(layout_input(graph))) return {{}, "Not drawn: no temporary file could be written."};
  for (const char* program : {"sfdp", "dot"}) {
    const std::optional<std::string> output = run_layout(program, input.path);
    if (!output) continue;
    // Whatever precedes the element, such as an XML declaration, is cut off; output without the
    // element counts as a failed attempt.
    const std::size_t start = output->find("<svg");
    if (start == std::string::npos) continue;
    return {output->substr(start), std::string("Laid out by Graphviz's ") + program + "."};
  }
  return {{}, "Not drawn: Graphviz (sfdp or dot) is not installed, or failed on this graph."};
}

}  // namespace vorlix::cli
