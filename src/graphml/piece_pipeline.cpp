// The pieces are the jobs of an ordered pool: errors travel with their piece
// and are thrown on the calling thread when it reaches it, so they come in order.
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
    : file(file), jobs(std::move(jobs)), keep(keep_data_whitespace), file_name(file_name), hashed(hashed),
      // A single piece has nothing to overlap with.
      pool(this->jobs.size(), threads > 1 && this->jobs.size() > 1 ? threads - 1 : 0, slots_per_worker,
           [this](std::size_t job, piece_slot& into) { parse_into(into, job); }) {}

// A piece was cut between children by the structure scan: its parse must take
// it to its end. Anything else means the file changed since.
void piece_pipeline::parse_into(piece_slot& into, std::size_t job) const {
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
void piece_pipeline::hash_ids(piece_slot& into) const {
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

const parsed_piece* piece_pipeline::next() {
  if (consumed == jobs.size()) return nullptr;
  return &pool.get(consumed++).handed;
}

}  // namespace vorlix::graphml_detail
