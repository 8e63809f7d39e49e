// Saves the page's downloads (an attachment the page hands to the webview's download) into the user's download
// folder, and tells the page how each one ended: the page says "saved" only once the file is really there. The
// webview writes into a private staging folder; the finished file is then placed by download_placement, so a
// decrypted attachment is never readable by others, never half-written under its name, and never replaces a
// file already there.
#pragma once

#include <webkit2/webkit2.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/download_staging.hpp"
#include "host/network_process_watch.hpp"

namespace quorix::host {

class Host;

// payload {"url": the page's URL of the download, "path": where the file now is}
inline constexpr std::string_view kDownloadFinished = "download://finished";
// payload {"url": the page's URL of the download, "error": why it was not saved}
inline constexpr std::string_view kDownloadFailed = "download://failed";

// Where the webview writes downloads before they are placed (see download_staging): in the user's runtime
// folder, private to the user and emptied at logout, or in the cache folder when the system names none.
StagingRoot download_staging_root();

// XDG_DOWNLOAD_DIR from the environment when it names an absolute folder, else the user's download folder as
// the desktop's user-dirs file names it, else ~/Downloads.
std::filesystem::path download_folder();

class DownloadSaver {
 public:
  explicit DownloadSaver(Host& host);
  ~DownloadSaver();
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

  void attach(WebKitWebContext* context);

  // The vault is closing (a lock, an erase): the downloads under way are cancelled and reported as failed, and
  // what they staged goes.
  void drop_under_way(std::string_view reason);

  // The program is ending: its staging folder goes, and with it the folders no running program holds.
  void end();

 private:
  static void on_started(WebKitWebContext* context, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer self);
  static void on_created_destination(WebKitDownload* download, gchar* destination, gpointer self);
  static void on_failed(WebKitDownload* download, GError* error, gpointer self);
  static void on_finished(WebKitDownload* download, gpointer self);

  // Where this download is staged: this program's staging folder, claimed at its first download.
  std::expected<std::filesystem::path, std::string> staging_folder();
  void forget(WebKitDownload* download);
  // The engine's network process ended: no download under way in it can finish any more.
  void network_process_ended();

  Host& host_;
  std::optional<StagingFolder> staging_;
  // Each holds a reference until its end was reported (or its process ended).
  std::vector<WebKitDownload*> under_way_;
  NetworkProcessWatch network_;
};

}  // namespace quorix::host
