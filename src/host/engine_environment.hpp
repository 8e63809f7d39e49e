// What the program sets for its web engine through the environment: read by the engine in this process and in
// the web processes it starts (which inherit the environment), so every way of starting the program (a desktop
// launcher, a terminal, the tests) runs the engine the same way. A setting the user's environment already holds
// is kept.
#pragma once

#include <gio/gio.h>

namespace quorix::host {

// Called before the toolkit starts and before any web process does.
void set_engine_environment();

// A program the host starts (a link's handler, which may be a browser on the same engine) gets the environment
// this program was given, without the settings made here for its own page.
void keep_engine_environment_out_of(GAppLaunchContext* launch);

}  // namespace quorix::host
