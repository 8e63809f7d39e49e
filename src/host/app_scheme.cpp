/*
 * Answers the webview's requests for the program's own pages from the application's assets.
 * register_app_scheme ties the scheme to serve, which turns each URL into an asset path, looks it
 * up and replies with the bytes, a content type and the configured headers, or with a not-found
 * error. The application context travels as a bare pointer, so it must outlive every request the
 * web context can make.
 */
#include "host/app_scheme.hpp"

#include <libsoup/soup.h>

#include <array>
#include <string>

namespace quorix::host {
namespace {

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

// Scripts must be text/javascript or the webview refuses to run them as modules.
constexpr std::array<ContentType, 16> kContentTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
    {".ogv", "video/ogg"},
    {".txt", "text/plain; charset=utf-8"},
}};

// The dot is part of each extension, so "/a.mjs" does not match ".js". The comparison is
// case-sensitive, and an extension outside the table gives plain binary.
std::string_view content_type_for(std::string_view path) {
  for (const auto& ct : kContentTypes) {
    if (path.ends_with(ct.extension)) return ct.type;
  }
  return "application/octet-stream";
}

void fail(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  // The request does not take over the error, so it is freed here afterwards.
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& app = *static_cast<const config::ApplicationContext*>(user_data);
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_url(uri)) return fail(request, "not a page of this program");
  // Keeps the prefix's last character, so the path starts with the slash that the test for "/"
  // relies on.
  std::string path(uri.substr(kAppUrlPrefix.size() - 1));
  // Cut before the index test and the lookup: "/?x=1" becomes "/" and then "/index.html", and
  // "/a.js?v=2" finds "/a.js".
  if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
  if (path == "/") path = "/index.html";

  auto file = app.assets.get(path);
  if (!file) return fail(request, "no such file: " + path);

  // The stream keeps the bytes' owner until the webview has read them.
  auto* owner = new std::shared_ptr<const void>(file->owner);
  // The bytes are borrowed, not copied; the callback deletes the owner when the last reference
  // goes, which may be after this function returns.
  GBytes* bytes = g_bytes_new_with_free_func(file->bytes.data(), file->bytes.size(),
                                             [](gpointer p) { delete static_cast<std::shared_ptr<const void>*>(p); },
                                             owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(file->bytes.size()));
  const std::string content_type(content_type_for(path));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The header list replaces the response's headers, so it carries the content type as well.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (const auto& csp = app.config.app.security.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", csp->c_str());
  }
  // Appended, not replaced: a configured name that is already present adds a second header beside
  // the first.
  for (const auto& [name, value] : app.config.app.security.extra_response_headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only this function's references; the request, response and stream hold their own for as
  // long as they need them. The headers are not released here, since the response owns them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

bool is_app_url(std::string_view uri) { return uri.starts_with(kAppUrlPrefix); }

void register_app_scheme(WebKitWebContext* context, const config::ApplicationContext& app) {
  const std::string scheme(kAppScheme);
  // The cast only fits the pointer into the callback's untyped argument, and serve reads it back
  // as const. The null destroy callback means the web context never frees it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<config::ApplicationContext*>(&app),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marked secure so the webview does not treat these pages as insecure content, and CORS-enabled
  // so that cross-origin requests to the scheme are permitted.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quorix::host
