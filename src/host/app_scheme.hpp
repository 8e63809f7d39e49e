// The quorix://app/ scheme: serves the embedded front-end files to the webview with the page's
// content-security policy.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "config/application_context.hpp"

namespace quorix::host {

inline constexpr std::string_view kAppScheme = "quorix";
inline constexpr std::string_view kAppOrigin = "quorix://app";
inline constexpr std::string_view kAppUrlPrefix = "quorix://app/";

// True when `uri` is a page of the program's own: quorix://app/ followed by a path.
bool is_app_url(std::string_view uri);

// Registers the scheme on `context` (secure, CORS-enabled). `app` must outlive the context.
void register_app_scheme(WebKitWebContext* context, const config::ApplicationContext& app);

}  // namespace quorix::host
