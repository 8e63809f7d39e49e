// Writing a record by its field table with some of its members written another way, straight from the record:
// an answer that shows a record with a field blanked needs no altered copy of it.
//
//   write_record_with(writer, entry, written_by(&Entry::password, [](json::Writer& w, const auto&) { w.null(); }));
#pragma once

#include <tuple>
#include <type_traits>

#include "model/record_codec.hpp"

namespace quorix::commands {

template <class Record, class Member, class Write>
struct MemberWriter {
  Member Record::*member;
  Write write;  // (json::Writer&, const Member&)
};

template <class Record, class Member, class Write>
MemberWriter<Record, Member, Write> written_by(Member Record::*member, Write write) {
  return {member, write};
}

// The member written as null, whatever it holds: a secret an answer leaves out.
template <class Record, class Member>
auto written_as_null(Member Record::*member) {
  return written_by(member, [](json::Writer& w, const Member&) { w.null(); });
}

// Writes `record` as its codec does (same keys, order and omissions), except that each member named by one of
// `writers` is written by it.
template <json::Record R, class... Writers>
void write_record_with(json::Writer& writer, const R& record, const Writers&... writers) {
  writer.begin_object();
  std::apply(
      [&](const auto&... field) {
        auto one = [&](const auto& f) {
          using FieldType = std::decay_t<decltype(f)>;
          if (json::detail::is_omitted(f, record)) return;
          writer.key(f.key);
          bool written = false;
          auto try_writer = [&](const auto& w) {
            if constexpr (std::is_same_v<decltype(w.member), decltype(f.member)>) {
              if (!written && w.member == f.member) {
                w.write(writer, record.*f.member);
                written = true;
              }
            }
          };
          (try_writer(writers), ...);
          if (!written) FieldType::CodecType::write(writer, record.*f.member);
        };
        (one(field), ...);
      },
      json::schema_of<R>().fields);
  writer.end_object();
}

}  // namespace quorix::commands
