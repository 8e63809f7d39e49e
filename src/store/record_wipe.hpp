// Overwriting what a record holds before it is let go: every text (its whole buffer), every byte list and every
// text inside a generic value, reached through the record's own field table, so that a field added later is
// wiped too. For the decrypted vault, copies of it and the requests and answers that carried its secrets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "crypto/secure_buffer.hpp"
#include "json/json_value.hpp"
#include "model/record_codec.hpp"

namespace quorix::store {

// Every text held in a generic value, keys aside (they are names, not secrets).
void wipe_value(json::Value& value) noexcept;

template <class T>
void wipe_contents(T& value) noexcept;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace detail

template <class T>
void wipe_contents(T& value) noexcept {
  if constexpr (std::is_same_v<T, std::string>) {
    crypto::wipe(value);
  } else if constexpr (std::is_same_v<T, json::Value>) {
    wipe_value(value);
  } else if constexpr (json::IsOptional<T>::value) {
    if (value) wipe_contents(*value);
  } else if constexpr (detail::IsVector<T>::value) {
    if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
      crypto::wipe(std::span<std::uint8_t>(value.data(), value.capacity()));
    } else {
      for (auto& element : value) wipe_contents(element);
    }
  } else if constexpr (json::Record<T>) {
    std::apply([&](const auto&... field) { (wipe_contents(value.*field.member), ...); },
               json::schema_of<T>().fields);
  }
  // Numbers, flags, ids and times hold nothing secret.
}

}  // namespace quorix::store
