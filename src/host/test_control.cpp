/*
 * Turns lines of JSON on standard input into actions on the page, the window or the dispatcher,
 * and writes the results to standard output. A GLib watch calls on_input, which passes a line to
 * handle_line; that answers at once, starts a script or goes through run_command. Scripts and
 * commands finish later and perhaps in another order, so the request's id travels with them and is
 * repeated in the answer. Command answers are brought back to the main loop before writing, which
 * keeps lines from mixing. Pending work holds a plain pointer to the control, which must therefore
 * outlive it.
 */
#include "host/test_control.hpp"

#include <cstdio>

#include "host/call_args.hpp"
#include "host/host.hpp"
#include "host/json_text.hpp"

namespace quorix::host {
namespace {

// Carries the request across the asynchronous script call. handle_line allocates it and the
// completion callback deletes it, after success and failure alike.
struct ScriptRequest {
  TestControl* control;
  long long id;
};

// Entries are {kind, text}; the list itself cannot be replaced by the page.
constexpr std::string_view kProblemRecorder = R"js((() => {
  const problems = [];
  Object.defineProperty(window, '__QUORIX_TEST_PROBLEMS__', { value: problems });
  const note = (kind, text) => problems.push({ kind, text: String(text) });
  const describe = (value) => (value instanceof Error ? `${value.name}: ${value.message}` : String(value));
  // Capturing at the window sees failed loads of scripts, style sheets and images, which do not bubble.
  addEventListener('error', (e) => {
    if (e.target && e.target !== window) note('resource', e.target.src || e.target.href || e.target.tagName);
    else note('error', `${e.message} (${e.filename}:${e.lineno})`);
  }, true);
  addEventListener('unhandledrejection', (e) => note('rejection', describe(e.reason)));
  addEventListener('securitypolicyviolation', (e) => note('csp', `${e.violatedDirective} ${e.blockedURI}`), true);
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = function (...args) {
      note(`console.${level}`, args.map(describe).join(' '));
      return original.apply(this, args);
    };
  }
  // Where the first screen's fields are in each frame of the first four seconds ({t, boxes: {id: [x, y, w, h] or
  // null}}), so that a test can tell whether anything moves once it has been painted.
  const frames = [];
  Object.defineProperty(window, '__QUORIX_TEST_FRAMES__', { value: frames });
  const watched = ['master-password'];
  const boxOf = (id) => {
    const e = document.getElementById(id);
    const r = e && e.getClientRects().length > 0 ? e.getBoundingClientRect() : null;
    return r && r.width > 0 ? [r.x, r.y, r.width, r.height] : null;
  };
  const record = (t) => {
    frames.push({ t, boxes: Object.fromEntries(watched.map((id) => [id, boxOf(id)])) });
    if (t - frames[0].t < 4000) requestAnimationFrame(record);
  };
  requestAnimationFrame(record);
})();)js";

}  // namespace

std::string_view TestControl::problem_recorder_script() { return kProblemRecorder; }

TestControl::TestControl(Host& host) : host_(host) {
  // Descriptor 0 is standard input.
  channel_ = g_io_channel_unix_new(0);
  // Hang-up and error are watched as well as input, so that on_input also runs when the driver
  // goes away and can end the watch.
  watch_ = g_io_add_watch(channel_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, this);
}

TestControl::~TestControl() {
  // The id is zero once on_input has ended the watch itself; removing a source that no longer
  // exists would make GLib complain.
  if (watch_) g_source_remove(watch_);
  g_io_channel_unref(channel_);
}

void TestControl::write_line(const std::string& json) {
  std::string line = "QUORIX-TEST " + json + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Standard output to a pipe is buffered, so without the flush a driver waiting for this answer
  // could wait for ever.
  std::fflush(stdout);
}

void TestControl::page_loaded() {
  WebKitWebView* view = host_.webview(kMainLabel);
  // Both a missing view and a view without an address are reported with an empty address.
  const char* uri = view ? webkit_web_view_get_uri(view) : "";
  write_line("{\"event\":\"loaded\",\"uri\":" + json_quote(uri ? uri : "") + "}");
}

gboolean TestControl::on_input(GIOChannel* channel, GIOCondition condition, gpointer self) {
  auto* control = static_cast<TestControl*>(self);
  if (condition & G_IO_IN) {
    gchar* line = nullptr;
    gsize length = 0;
    // Reads one line per wake-up. Lines already in the channel's buffer make the watch fire again,
    // so a burst of requests is handled in turn.
    GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_NORMAL && line) {
      control->handle_line(std::string(line, length));
      g_free(line);
      return G_SOURCE_CONTINUE;
    }
    g_free(line);
    // No full line is available yet, which is not the end of input; the watch stays.
    if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  }
  // End of input: the test driver is gone, stop listening.
  control->watch_ = 0;
  // This return value destroys the source, which is why the stored id is cleared first.
  return G_SOURCE_REMOVE;
}

void TestControl::handle_line(const std::string& line) {
  CallArgs request(line);
  // A request without a number as its id is still answered, under id 0.
  auto id = static_cast<long long>(request.number("id").value_or(0));
  auto answer_error = [&](std::string_view text) {
    write_line("{\"id\":" + std::to_string(id) + ",\"ok\":false,\"value\":" + json_quote(text) + "}");
  };

  // An op takes precedence: when a request has both op and js, the script is not run.
  if (auto op = request.string("op")) {
    if (*op == "close-window") {
      if (GtkWindow* w = host_.window(kMainLabel)) gtk_window_close(w);
      // Says that the close was requested, not that the window has gone; it is also the answer
      // when there is no such window.
      write_line("{\"id\":" + std::to_string(id) + ",\"ok\":true,\"value\":null}");
    } else if (*op == "command") {
      run_command(id, request.string("cmd").value_or(""), request.object("args").to_json());
    } else {
      answer_error("unknown op");
    }
    return;
  }
  auto body = request.string("js");
  WebKitWebView* view = host_.webview(kMainLabel);
  if (!body || !view) return answer_error("no script or no page");
  auto* pending = new ScriptRequest{this, id};
  // Returns at once and the callback runs later from the main loop. A C callback cannot capture
  // anything, so the control and the id reach it through the request object.
  webkit_web_view_call_async_javascript_function(
      view, body->c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* req = static_cast<ScriptRequest*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string prefix = "{\"id\":" + std::to_string(req->id);
        if (!value) {
          req->control->write_line(prefix + ",\"ok\":false,\"value\":" + json_quote(error ? error->message : "failed") + "}");
          if (error) g_error_free(error);
        } else {
          // An undefined result has no JSON form and is written as null, as is a value whose JSON
          // text comes out empty; either would otherwise leave the line broken. A script returning
          // 1 + 1 under id 7 answers {"id":7,"ok":true,"value":2}.
          std::string json = jsc_value_is_undefined(value) ? "null" : take_engine_text(jsc_value_to_json(value, 0));
          req->control->write_line(prefix + ",\"ok\":true,\"value\":" + (json.empty() ? "null" : json) + "}");
          g_object_unref(value);
        }
        delete req;
      },
      pending);
}

void TestControl::run_command(long long id, const std::string& cmd, std::string args_json) {
  // Owns the answer on its way between threads; the destroy function given to GLib deletes it
  // after the line is written.
  struct Answered {
    TestControl* control;
    long long id;
    commands::Answer answer;
  };
  // The dispatcher may answer on a worker thread; the line is written from the main loop, as every other.
  host_.dispatcher().dispatch(cmd, std::move(args_json), [this, id](commands::Answer answer) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* a = static_cast<Answered*>(data);
          // The answer is already JSON, for an error too, so it is inserted without quoting.
          a->control->write_line("{\"id\":" + std::to_string(a->id) + ",\"ok\":" + (a->answer.ok ? "true" : "false") +
                                 ",\"value\":" + a->answer.json + "}");
          return G_SOURCE_REMOVE;
        },
        new Answered{this, id, std::move(answer)}, [](gpointer data) { delete static_cast<Answered*>(data); });
  });
}

}  // namespace quorix::host
