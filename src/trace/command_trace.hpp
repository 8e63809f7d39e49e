// The commands' trace lines: Info records of the target "app_lib::trace" whose message is
// "cmd=<command> <words>" or "cmd=<command> <name>=<value> <words>".
// A trace line names what a command is doing, never what the vault holds: no titles, names, passwords or other
// user-entered text, only identifiers where a line carries a value at all.
#pragma once

#include <string_view>

namespace quorix::trace {

inline constexpr std::string_view kTraceTarget = "app_lib::trace";

// "cmd=<command> <words>", e.g. trace_command("unlock", "unlock requested").
void trace_command(std::string_view command, std::string_view words);

// "cmd=<command> <name>=<value> <words>", e.g. trace_command("delete_entry", "id", id_text, "delete entry").
void trace_command(std::string_view command, std::string_view name, std::string_view value, std::string_view words);

}  // namespace quorix::trace
