// A clipboard manager in the freedesktop.org sense, reduced to what a test needs. It owns the selection
// CLIPBOARD_MANAGER; a program that ends asks it to save its clipboard (a conversion of CLIPBOARD_MANAGER to
// SAVE_TARGETS), and the keeper then fetches the clipboard's text from that program and prints one line:
//   "kept <hex of the text's bytes>"   (an empty clipboard prints "kept " with nothing after it)
//   "kept nothing"                     (the program offered no text)
// It prints "ready" once it owns the selection, and runs until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <string.h>

static void print_kept(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = NULL;
  if (property == None ||
      XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &left,
                         &data) != Success ||
      format != 8) {
    printf("kept nothing\n");
  } else {
    printf("kept ");
    for (unsigned long i = 0; i < count; ++i) printf("%02x", data[i]);
    printf("\n");
  }
  if (data) XFree(data);
  fflush(stdout);
}

static void answer(Display* display, const XSelectionRequestEvent* request, Atom property) {
  XSelectionEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.type = SelectionNotify;
  reply.requestor = request->requestor;
  reply.selection = request->selection;
  reply.target = request->target;
  reply.property = property;
  reply.time = request->time;
  XSendEvent(display, request->requestor, False, NoEventMask, (XEvent*)&reply);
  XFlush(display);
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "clipboard-keeper: cannot open the display\n");
    return 1;
  }
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  Atom save_targets = XInternAtom(display, "SAVE_TARGETS", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom kept_text = XInternAtom(display, "KEEPER_TEXT", False);
  XSetSelectionOwner(display, manager, window, CurrentTime);
  if (XGetSelectionOwner(display, manager) != window) {
    fprintf(stderr, "clipboard-keeper: another clipboard manager is running\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);

  XSelectionRequestEvent saving;
  memset(&saving, 0, sizeof saving);
  int fetching = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent* request = &event.xselectionrequest;
      if (request->selection == manager && request->target == save_targets && !fetching) {
        saving = *request;
        fetching = 1;
        XConvertSelection(display, clipboard, utf8, kept_text, window, CurrentTime);
        XFlush(display);
      } else {
        answer(display, request, None);  // nothing else is offered
      }
    } else if (event.type == SelectionNotify && fetching && event.xselection.selection == clipboard) {
      print_kept(display, window, event.xselection.property);
      fetching = 0;
      // An old client that named no property is answered on the target, as the selection rules say.
      answer(display, &saving, saving.property != None ? saving.property : saving.target);
    }
  }
}
