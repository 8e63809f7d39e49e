#include "host/download_saver.hpp"

#include <glib/gstdio.h>

#include <cerrno>
#include <string>

#include "config/app_identity.hpp"
#include "host/download_placement.hpp"
#include "host/download_staging.hpp"
#include "host/host.hpp"
#include "host/json_text.hpp"

namespace quorix::host {
namespace {

// Marks a download whose failure the page has been told, so that the `finished` signal that follows every
// failure does not report it as saved; the host's own reason when it refused a download itself; and, for a
// download under way, the name the page suggested and the folder it goes to once whole.
constexpr const char* kFailedKey = "quorix-download-failed";
constexpr const char* kReasonKey = "quorix-download-reason";
constexpr const char* kSuggestedKey = "quorix-download-suggested";
constexpr const char* kFolderKey = "quorix-download-folder";

std::string page_url(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

const char* text_of(WebKitDownload* download, const char* key) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(download), key));
}

void keep_text(WebKitDownload* download, const char* key, const std::string& text) {
  g_object_set_data_full(G_OBJECT(download), key, g_strdup(text.c_str()), g_free);
}

// Where the webview wrote the download; empty before a destination was set.
std::string staged_path(WebKitDownload* download) {
  const char* destination = webkit_download_get_destination(download);
  gchar* path = destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
  std::string out = path ? path : "";
  g_free(path);
  return out;
}

void remove_staged(WebKitDownload* download) {
  if (std::string path = staged_path(download); !path.empty()) g_unlink(path.c_str());
}

void report_failure(Host& host, WebKitDownload* download, std::string_view reason) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  remove_staged(download);
  host.emit(kDownloadFailed, "{\"url\":" + json_quote(page_url(download)) + ",\"error\":" + json_quote(reason) + "}");
}

}  // namespace

std::filesystem::path download_staging_folder() {
  return std::filesystem::path(g_get_user_runtime_dir()) / std::string(config::kAppIdentifier) / "downloads";
}

std::filesystem::path download_folder() {
  const char* from_environment = g_getenv("XDG_DOWNLOAD_DIR");
  if (from_environment && g_path_is_absolute(from_environment)) return from_environment;
  if (const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return configured;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

void DownloadSaver::attach(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_started), this);
}

void DownloadSaver::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
  g_signal_connect(download, "created-destination", G_CALLBACK(on_created_destination), self);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
}

gboolean DownloadSaver::on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  auto folder = download_folder();
  auto staging = download_staging_folder();
  std::string reason;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    reason = "Cannot create " + folder.string() + ": " + g_strerror(errno);
  } else if (auto prepared = prepare_staging_folder(staging); !prepared) {
    reason = prepared.error();
  } else {
    gchar* id = g_uuid_string_random();
    auto staged = staging / (std::string(id) + ".part");
    g_free(id);
    if (gchar* uri = g_filename_to_uri(staged.c_str(), nullptr, nullptr)) {
      keep_text(download, kSuggestedKey, suggested_filename ? suggested_filename : "");
      keep_text(download, kFolderKey, folder.string());
      webkit_download_set_destination(download, uri);
      g_free(uri);
      return TRUE;
    }
    reason = "Cannot save to " + staged.string();
  }
  keep_text(download, kReasonKey, reason);
  webkit_download_cancel(download);
  return TRUE;
}

void DownloadSaver::on_created_destination(WebKitDownload* download, gchar*, gpointer) {
  if (std::string path = staged_path(download); !path.empty()) make_staged_file_private(path);
}

void DownloadSaver::on_failed(WebKitDownload* download, GError* error, gpointer self) {
  const char* reason = text_of(download, kReasonKey);
  report_failure(static_cast<DownloadSaver*>(self)->host_, download, reason ? reason : (error ? error->message : ""));
}

void DownloadSaver::on_finished(WebKitDownload* download, gpointer self) {
  Host& host = static_cast<DownloadSaver*>(self)->host_;
  if (g_object_get_data(G_OBJECT(download), kFailedKey)) return;
  const char* folder = text_of(download, kFolderKey);
  const char* suggested = text_of(download, kSuggestedKey);
  if (!folder || !suggested) return report_failure(host, download, "The download has no destination");
  auto placed = place_download(staged_path(download), folder, suggested);
  if (!placed) return report_failure(host, download, placed.error());
  remove_staged(download);
  host.emit(kDownloadFinished,
            "{\"url\":" + json_quote(page_url(download)) + ",\"path\":" + json_quote(placed->string()) + "}");
}

}  // namespace quorix::host
