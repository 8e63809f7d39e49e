/*
 * Converts folders to generic values and compact text, driven by their field table.
 */
#include "model/folder.hpp"

namespace quorix {

json::Value folder_to_value(const Folder& folder) { return json::to_value(folder); }

std::string encode_folder_compact(const Folder& folder) { return json::encode_compact(folder); }

}  // namespace quorix
