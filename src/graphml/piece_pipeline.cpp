// Job i lives in slot i % slots; a worker that claimed it waits until the
// caller has let go of job i - slots there. Errors travel in the slot and are
// thrown on the calling thread when it reaches that job, so they come in order.
#include "graphml/piece_pipeline.hpp"

#include "graphml/content_parse.hpp"
#include "graphml/document_views.hpp"
#include "hash/keyed_hash.hpp"
#include "property_tree/detail/xml_document.hpp"

namespace vorlix::graphml_detail {

namespace {

// Slots per worker: one being parsed, one parsed and waiting.
constexpr std::size_t slots_per_worker = 2;

}  // namespace

piece_pipeline::piece_pipeline(const file_bytes& file, std::vector<piece_job> jobs, bool keep_data_whitespace,
                               unsigned threads, const std::string& file_name, hashed_ids hashed)
    : file(file), jobs(std::move(jobs)), keep(keep_data_whitespace), file_name(file_name), hashed(hashed) {
  const std::size_t worker_count = threads > 1 ? threads - 1 : 0;
  const std::size_t slot_count = worker_count == 0 ? 1 : worker_count * slots_per_worker;
  slots = std::vector<slot>(slot_count);
  for (std::size_t i = 0; i < slot_count; ++i) slots[i].turn = i;
  if (this->jobs.size() <= 1) return;  // nothing to overlap
  for (std::size_t i = 0; i < worker_count; ++i) workers.emplace_back([this] { work(); });
}

piece_pipeline::~piece_pipeline() {
  {
    const std::lock_guard<std::mutex> held(lock);
    stopping = true;
  }
  for (slot& each : slots) each.changed.notify_all();
  for (std::thread& worker : workers) worker.join();
}

// A piece was cut between children by the structure scan: its parse must take
// it to its end. Anything else means the file changed since.
void piece_pipeline::parse_into(slot& into, std::size_t job) {
  const piece_job& piece = jobs[job];
  const auto length = static_cast<std::size_t>(piece.range.end - piece.range.begin);
  if (into.capacity < length) {
    into.bytes.reset(new char[length + 1]);
    into.capacity = length;
  }
  if (!into.document) into.document = std::make_unique<property_tree::detail::inplace_xml::parsed_document>();
  const std::size_t got = file.read(piece.range.begin, into.bytes.get(), length);
  into.bytes[got] = 0;
  property_tree::detail::inplace_xml::content_request request;
  request.depth_above = piece.depth_above;
  const auto stop = parse_content(*into.document, into.bytes.get(), request, nullptr, keep);
  if (got != length || stop.kind != property_tree::detail::inplace_xml::content_stop::end_of_text ||
      stop.at != into.bytes.get() + length)
    property_tree::detail::throw_xml_parse_error("the file changed while it was read", file_name, 0);
  into.handed = parsed_piece{into.document.get(), &into.hashes, into.bytes.get(), piece.range.begin};
  hash_ids(into);
}

// The hashes the vertex table will look the ids up by, found by the same
// attribute lookup as the loader's.
void piece_pipeline::hash_ids(slot& into) const {
  into.hashes.clear();
  if (hashed == hashed_ids::none) return;
  static const attribute_path id("id");
  static const attribute_path source("source");
  static const attribute_path target("target");
  const bool nodes = hashed == hashed_ids::node_ids;
  const std::string_view wanted = nodes ? "node" : "edge";
  const record_view view(*into.document);
  for (const auto child : view.children(view.root())) {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (child.name == wanted) {
      if (const auto text = view.attribute(child.content, nodes ? id : source)) first = hashing::keyed_hash(*text);
      if (!nodes)
        if (const auto text = view.attribute(child.content, target)) second = hashing::keyed_hash(*text);
    }
    into.hashes.push_back(first);
    into.hashes.push_back(second);
  }
}

void piece_pipeline::work() {
  for (;;) {
    std::unique_lock<std::mutex> held(lock);
    if (stopping || claimed == jobs.size()) return;
    const std::size_t job = claimed++;
    slot& into = slots[job % slots.size()];
    into.changed.wait(held, [&] { return stopping || (into.turn == job && !into.ready); });
    if (stopping) return;
    held.unlock();
    try {
      parse_into(into, job);
    } catch (...) {
      into.failure = std::current_exception();
    }
    held.lock();
    into.ready = true;
    held.unlock();
    into.changed.notify_all();
  }
}

const parsed_piece* piece_pipeline::next() {
  if (consumed > 0) {
    slot& done = slots[(consumed - 1) % slots.size()];
    {
      const std::lock_guard<std::mutex> held(lock);
      done.ready = false;
      done.turn += slots.size();
    }
    done.changed.notify_all();
  }
  if (consumed == jobs.size()) return nullptr;
  const std::size_t job = consumed++;
  slot& from = slots[job % slots.size()];
  if (workers.empty()) {
    parse_into(from, job);
    return &from.handed;
  }
  {
    std::unique_lock<std::mutex> held(lock);
    from.changed.wait(held, [&] { return from.ready; });
  }
  if (from.failure) std::rethrow_exception(from.failure);
  return &from.handed;
}

}  // namespace vorlix::graphml_detail
