// The time form of the list summaries: RFC 3339 with the offset written +00:00 instead of Z.
#pragma once

#include <string>

#include "model/utc_time.hpp"

namespace quorix::commands {

std::string summary_time_text(const UtcTime& time);

}  // namespace quorix::commands
