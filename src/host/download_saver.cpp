#include "host/download_saver.hpp"

#include <glib/gstdio.h>

#include <algorithm>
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
constexpr std::string_view kNetworkProcessEnded = "The web engine's network process ended during the download";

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

bool reported_failed(WebKitDownload* download) { return g_object_get_data(G_OBJECT(download), kFailedKey) != nullptr; }

// Tells the page once, however many ways a download fails (a cancel by a lock is followed by the engine's own
// failure, and every failure by `finished`); what it staged goes each time, in case the engine wrote on.
void report_failure(Host& host, WebKitDownload* download, std::string_view reason) {
  remove_staged(download);
  if (reported_failed(download)) return;
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  host.emit(kDownloadFailed, "{\"url\":" + json_quote(page_url(download)) + ",\"error\":" + json_quote(reason) + "}");
}

// Places a finished download and tells the page where it is, or why it is not.
void place_or_report(Host& host, WebKitDownload* download) {
  if (reported_failed(download)) return remove_staged(download);
  const char* folder = text_of(download, kFolderKey);
  const char* suggested = text_of(download, kSuggestedKey);
  if (!folder || !suggested) return report_failure(host, download, "The download has no destination");
  auto placed = place_download(staged_path(download), folder, suggested);
  if (!placed) return report_failure(host, download, placed.error());
  remove_staged(download);
  host.emit(kDownloadFinished,
            "{\"url\":" + json_quote(page_url(download)) + ",\"path\":" + json_quote(placed->string()) + "}");
}

}  // namespace

StagingRoot download_staging_root() {
  return {g_get_user_runtime_dir(), std::filesystem::path(std::string(config::kAppIdentifier)) / "downloads"};
}

std::filesystem::path download_folder() {
  const char* from_environment = g_getenv("XDG_DOWNLOAD_DIR");
  if (from_environment && g_path_is_absolute(from_environment)) return from_environment;
  if (const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return configured;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

DownloadSaver::DownloadSaver(Host& host) : host_(host), network_([this] { network_process_ended(); }) {}

DownloadSaver::~DownloadSaver() {
  for (WebKitDownload* download : under_way_) g_object_unref(download);
}

void DownloadSaver::attach(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_started), this);
}

void DownloadSaver::drop_under_way(std::string_view reason) {
  // A download the engine has already let go of is cancelled at once: its `finished` comes from within the
  // cancel and forgets it, so the loop walks a copy and holds each download meanwhile.
  for (WebKitDownload* download : std::vector(under_way_)) {
    if (reported_failed(download)) continue;
    g_object_ref(download);
    report_failure(host_, download, reason);
    webkit_download_cancel(download);
    g_object_unref(download);
  }
  // Whatever the cancelled downloads had staged, and a staged file no download claims any more.
  if (staging_) staging_->empty();
}

void DownloadSaver::end() {
  staging_.reset();
  empty_unused_staging(download_staging_root());
}

std::expected<std::filesystem::path, std::string> DownloadSaver::staging_folder() {
  const StagingRoot root = download_staging_root();
  if (!staging_ || !staging_->still_reached(root)) {
    staging_.reset();
    auto claimed = StagingFolder::claim(root);
    if (!claimed) return std::unexpected(claimed.error());
    staging_.emplace(std::move(*claimed));
  }
  return staging_->path();
}

void DownloadSaver::forget(WebKitDownload* download) {
  auto found = std::ranges::find(under_way_, download);
  if (found == under_way_.end()) return;
  under_way_.erase(found);
  g_object_unref(download);
}

void DownloadSaver::network_process_ended() {
  // The engine forgets these downloads without a word: no `failed` or `finished` ever comes for them.
  for (WebKitDownload* download : std::vector(under_way_)) {
    report_failure(host_, download, kNetworkProcessEnded);
    forget(download);
  }
}

void DownloadSaver::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* saver = static_cast<DownloadSaver*>(self);
  saver->under_way_.push_back(static_cast<WebKitDownload*>(g_object_ref(download)));
  saver->network_.watch_running();
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
  g_signal_connect(download, "created-destination", G_CALLBACK(on_created_destination), self);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
}

gboolean DownloadSaver::on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer self) {
  auto* saver = static_cast<DownloadSaver*>(self);
  // The process that asks is the one writing the download; it may be new since the download started.
  saver->network_.watch_running();
  auto folder = download_folder();
  std::string reason;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    reason = "Cannot create " + folder.string() + ": " + g_strerror(errno);
  } else if (auto staging = saver->staging_folder(); !staging) {
    reason = staging.error();
  } else {
    gchar* id = g_uuid_string_random();
    auto staged = *staging / (std::string(id) + ".part");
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
  auto* saver = static_cast<DownloadSaver*>(self);
  place_or_report(saver->host_, download);
  saver->forget(download);
}

}  // namespace quorix::host
