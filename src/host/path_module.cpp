// The path module: path texts (base name, folder, extension, joining, normalising) and the user's folders.
#include <glib.h>

#include <array>
#include <filesystem>

#include "store/storage_location.hpp"
#include "host/json_text.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

namespace fs = std::filesystem;

// On a missing path this has already sent the error, so a caller that gets nothing back must
// simply return and not reply a second time.
std::optional<std::string> required_path(ModuleCall& call) {
  auto path = call.args.string("path");
  if (!path) call.reply.error("path is required");
  return path;
}

void basename(ModuleCall& call) {
  auto path = required_path(call);
  if (!path) return;
  std::string base = fs::path(*path).lexically_normal().filename().string();
  // A trailing slash leaves the file name empty, so the name is taken from the parent: "/a/b/" has
  // the parent "/a/b" and gives "b". The root "/" still gives an empty text.
  if (base.empty()) base = fs::path(*path).lexically_normal().parent_path().filename().string();
  // The ending is removed only when something remains: ".txt" with the ending ".txt" stays whole.
  // It is matched as plain text, dot included, so "a.txt" with "txt" gives "a.".
  if (auto ext = call.args.string("ext"); ext && base.ends_with(*ext) && base.size() > ext->size()) {
    base.resize(base.size() - ext->size());
  }
  call.reply.ok(json_quote(base));
}

void dirname(ModuleCall& call) {
  auto path = required_path(call);
  if (!path) return;
  // GLib returns a new string, freed below once it has been quoted. A bare name such as "a.txt"
  // gives ".".
  gchar* dir = g_path_get_dirname(path->c_str());
  call.reply.ok(json_quote(dir));
  g_free(dir);
}

void extname(ModuleCall& call) {
  auto path = required_path(call);
  if (!path) return;
  std::string ext = fs::path(*path).extension().string();
  // A leading dot alone does not count as an extension, so ".profile" ends here, while "a.tar.gz"
  // has ".gz" and answers "gz". The test also guarantees that substr(1) has a dot to skip.
  if (ext.empty()) return call.reply.error("no extension in " + *path);
  call.reply.ok(json_quote(ext.substr(1)));
}

void is_absolute(ModuleCall& call) {
  if (auto path = required_path(call)) call.reply.ok(json_bool(g_path_is_absolute(path->c_str())));
}

// Same contract as required_path: the error has been sent when nothing is returned.
std::optional<std::vector<std::string>> required_paths(ModuleCall& call) {
  auto paths = call.args.strings("paths");
  if (!paths) call.reply.error("paths must be a list of texts");
  return paths;
}

void join(ModuleCall& call) {
  auto paths = required_paths(call);
  if (!paths) return;
  fs::path out;
  // The path operator adds separators itself and starts afresh at an absolute part: "a", "b" gives
  // "a/b", but "a", "/b" gives "/b". An empty list gives an empty text.
  for (const auto& p : *paths) out /= p;
  call.reply.ok(json_quote(out.lexically_normal().string()));
}

void normalize(ModuleCall& call) {
  // Works on the text alone, without looking at the disk: "a/./b/../c" becomes "a/c" whether or
  // not these folders exist, and symbolic links are not followed.
  if (auto path = required_path(call)) call.reply.ok(json_quote(fs::path(*path).lexically_normal().string()));
}

void resolve(ModuleCall& call) {
  auto paths = required_paths(call);
  if (!paths) return;
  std::error_code ec;
  // The form with an error code does not throw when the current folder cannot be read. The parts
  // are then added in order, so the last absolute one decides where the result starts.
  fs::path out = fs::current_path(ec);
  for (const auto& p : *paths) out /= p;
  call.reply.ok(json_quote(out.lexically_normal().string()));
}

struct NamedDirectory {
  std::string_view name;
  GUserDirectory user_dir;  // G_USER_N_DIRECTORIES when it is not one of the user's special folders
};
constexpr std::array<NamedDirectory, 8> kUserDirectories = {{
    {"desktop", G_USER_DIRECTORY_DESKTOP},
    {"document", G_USER_DIRECTORY_DOCUMENTS},
    {"download", G_USER_DIRECTORY_DOWNLOAD},
    {"audio", G_USER_DIRECTORY_MUSIC},
    {"picture", G_USER_DIRECTORY_PICTURES},
    {"public", G_USER_DIRECTORY_PUBLIC_SHARE},
    {"template", G_USER_DIRECTORY_TEMPLATES},
    {"video", G_USER_DIRECTORY_VIDEOS},
}};

// Nothing is returned both for an unknown name and for a known folder that has no location;
// resolve_directory gives the same error for both.
std::optional<std::string> named_directory(std::string_view name) {
  if (name == "home") return g_get_home_dir();
  if (name == "config") return g_get_user_config_dir();
  if (name == "data") return g_get_user_data_dir();
  if (name == "cache") return g_get_user_cache_dir();
  if (name == "runtime") return g_get_user_runtime_dir();
  if (name == "temp") return g_get_tmp_dir();
  if (name == "appData") {
    auto folder = store::resolve_data_dir();
    if (folder) return folder->string();
    return std::nullopt;
  }
  for (const auto& d : kUserDirectories) {
    if (d.name == name) {
      // GLib returns null for a special folder that is not set up, so the pointer is tested before
      // a string is made from it.
      const char* dir = g_get_user_special_dir(d.user_dir);
      if (dir) return std::string(dir);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void resolve_directory(ModuleCall& call) {
  auto name = call.args.string("directory");
  if (!name) return call.reply.error("directory is required");
  auto dir = named_directory(*name);
  if (!dir) return call.reply.error("unknown path: " + *name);
  fs::path out(*dir);
  // The path is optional; without it the folder itself is the answer.
  if (auto path = call.args.string("path")) out /= *path;
  call.reply.ok(json_quote(out.lexically_normal().string()));
}

}  // namespace

void add_path_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {
      {"basename", basename},
      {"dirname", dirname},
      {"extname", extname},
      {"is_absolute", is_absolute},
      {"join", join},
      {"normalize", normalize},
      {"resolve", resolve},
      {"resolve_directory", resolve_directory},
  };
  add_operations(table, "path", kOperations);
}

}  // namespace quorix::host
