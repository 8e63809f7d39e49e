// What the request and result records are declared with: the record codec's field tables. A record is a plain
// struct with a static schema() listing its fields once, in declared order; that table drives decoding (object
// and array forms, with the exact error texts) and the compact encoding of answers. Also the single-identifier
// form that the deletes of every item kind share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "model/record_codec.hpp"
#include "model/uuid.hpp"

namespace quorix::commands {

using json::optional;
using json::required;

// Records that share one layout (the single-identifier, ordered-identifier and password forms) still carry their
// own names in decoding errors ("struct DeleteCardRequest with 1 element"): each is the layout instantiated with
// its name, as in IdRequest<"DeleteCardRequest">.
template <std::size_t N>
struct RecordName {
  constexpr RecordName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
  char text[N];
};

// The single-identifier form. One layout serves the deletes of every item kind; each keeps its own name because the
// name travels in the decoding errors ("struct DeleteCardRequest with 1 element").
template <RecordName Name>
struct IdRequest {
  Uuid id;

  static auto schema() { return json::record<IdRequest>(Name.view(), required("id", &IdRequest::id)); }
};

}  // namespace quorix::commands
