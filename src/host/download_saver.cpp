#include "host/download_saver.hpp"

#include <glib/gstdio.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "host/host.hpp"
#include "host/json_text.hpp"

namespace quorix::host {
namespace {

// Marks a download whose failure the page has been told, so that the `finished` signal that follows every
// failure does not report it as saved; and the host's own reason when it refused a download itself.
constexpr const char* kFailedKey = "quorix-download-failed";
constexpr const char* kReasonKey = "quorix-download-reason";
constexpr int kMaxNameTries = 10000;

std::string page_url(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

bool taken(const std::filesystem::path& path) {
  std::error_code ec;
  auto status = std::filesystem::symlink_status(path, ec);
  // A path that cannot even be looked at counts as taken.
  return !(ec == std::errc::no_such_file_or_directory || status.type() == std::filesystem::file_type::not_found);
}

std::string safe_name(std::string_view suggested) {
  std::string name(suggested);
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

void report_failure(Host& host, WebKitDownload* download, std::string_view reason) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  host.emit(kDownloadFailed, "{\"url\":" + json_quote(page_url(download)) + ",\"error\":" + json_quote(reason) + "}");
}

}  // namespace

std::filesystem::path download_folder() {
  const char* from_environment = g_getenv("XDG_DOWNLOAD_DIR");
  if (from_environment && g_path_is_absolute(from_environment)) return from_environment;
  if (const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return configured;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

std::optional<std::filesystem::path> free_download_path(const std::filesystem::path& folder, std::string_view suggested) {
  std::filesystem::path name(safe_name(suggested));
  std::string stem = name.stem().string();
  std::string extension = name.extension().string();
  for (int i = 0; i < kMaxNameTries; ++i) {
    auto candidate = folder / (i == 0 ? name.string() : stem + " (" + std::to_string(i) + ")" + extension);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

void DownloadSaver::attach(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_started), this);
}

void DownloadSaver::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  // A file that appeared under the chosen name meanwhile makes the download fail rather than be replaced.
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
}

gboolean DownloadSaver::on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  auto folder = download_folder();
  std::string reason;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    reason = "Cannot create " + folder.string() + ": " + g_strerror(errno);
  } else if (auto path = free_download_path(folder, suggested_filename ? suggested_filename : "")) {
    gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
    if (uri) {
      webkit_download_set_destination(download, uri);
      g_free(uri);
      return TRUE;
    }
    reason = "Cannot save to " + path->string();
  } else {
    reason = "No free file name in " + folder.string();
  }
  g_object_set_data_full(G_OBJECT(download), kReasonKey, g_strdup(reason.c_str()), g_free);
  webkit_download_cancel(download);
  return TRUE;
}

void DownloadSaver::on_failed(WebKitDownload* download, GError* error, gpointer self) {
  auto* reason = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kReasonKey));
  report_failure(static_cast<DownloadSaver*>(self)->host_, download, reason ? reason : (error ? error->message : ""));
}

void DownloadSaver::on_finished(WebKitDownload* download, gpointer self) {
  if (g_object_get_data(G_OBJECT(download), kFailedKey)) return;
  const char* destination = webkit_download_get_destination(download);
  gchar* path = destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
  std::string saved = path ? path : (destination ? destination : "");
  g_free(path);
  static_cast<DownloadSaver*>(self)->host_.emit(
      kDownloadFinished, "{\"url\":" + json_quote(page_url(download)) + ",\"path\":" + json_quote(saved) + "}");
}

}  // namespace quorix::host
