/* The app interface of the stand-in engine.
 *
 * The stand-in engine (standin/engine) plays the part of the real engine so
 * the host can run end to end. Its "application" is the native library at the
 * AOT path (data\app.so): a DLL that exports one function, named by
 * ORVAT_APP_ENTRY_NAME, with the signature OrvatAppMainFn.
 *
 * The engine calls the entry once, on a thread of its own, after the view
 * window exists. Everything the app does goes through the OrvatAppHost table
 * it is given; every function of the table may be called only from that
 * thread. The app should return from its entry soon after wait_event reports
 * ORVAT_EVENT_SHUTDOWN; the engine waits a bounded time for it.
 *
 * To reach the host's exported functions (e.g. bitsdojo_window_api) the app
 * uses GetProcAddress(GetModuleHandleW(NULL), ...), as a foreign-function
 * interface would.
 */
#ifndef ORVAT_STANDIN_APP_ORVAT_APP_H_
#define ORVAT_STANDIN_APP_ORVAT_APP_H_

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORVAT_APP_ENTRY_NAME "OrvatAppMain"

/* The records `query` can read. */
#define ORVAT_QUERY_REGISTRAR_LOOKUPS "registrar-lookups"
#define ORVAT_QUERY_HANDLER_ORDER "handler-order"
#define ORVAT_QUERY_FONT_RELOADS "font-reloads"
#define ORVAT_QUERY_REGISTRAR_HANDLES "registrar-handles"
/* The app's messages as the host answered them, in that order: the channel,
 * a space and the message's bytes in hex. The latest 64 only, so that a long
 * run does not grow with every message. */
#define ORVAT_QUERY_ANSWERS "answers"
/* The app's messages as they reached a handler of the host, in that order,
 * in the same form; the latest 64 as well. */
#define ORVAT_QUERY_DELIVERED "delivered"
/* The engine's creation properties exactly as the embedding passed them,
 * before the engine resolved or defaulted any: one "<field> <value>" line per
 * field, in the order of FlutterDesktopEngineProperties. Strings are quoted
 * as given (paths in UTF-8), a null pointer reads `null`; the argument vector
 * is `null` or its entries in hex between brackets, separated by spaces
 * (a null entry reads `null`). */
#define ORVAT_QUERY_ENGINE_PROPERTIES "engine-properties"
/* How often the main window's move or size command reached the engine's
 * top-level hook while the view still held the mouse capture: a drag that
 * did not take the capture back on the UI thread before the loop. One line,
 * the count. */
#define ORVAT_QUERY_LOOPS_WITH_VIEW_CAPTURE "loops-with-view-capture"

/* The window channel, which the host's window channel plugin answers:
 * "dragAppWindow" (arguments ignored) moves the main window as the user's
 * drag of its caption would, and is answered success with null once the
 * move has ended, or an error when no main window can take it. */
#define ORVAT_WINDOW_CHANNEL "bitsdojo/window"
#define ORVAT_WINDOW_DRAG "dragAppWindow"

/* Later starts of Orvat, on a channel of the host in the standard method
 * encoding. Until the app calls "listen" (no arguments; answered success),
 * every start of orvat.exe, a share included, opens a window of its own.
 * Once it has, a later start of the same install in the same session first
 * reads its share as usual, then hands its whole entry argument list to this
 * window and exits instead: the host calls "started" on the app with a map
 * of two entries, "arguments" (a list of strings, exactly the arguments that
 * start's app would have been given, "--share" and the payload included) and
 * "workingDirectory" (a string: that start's working directory as its
 * process had it, a full path, against which a relative path among the
 * arguments is meant), and brings the window to the front. The app answers "started" as it likes; the host does not wait
 * for it. The window tells the later start that it took the list once the
 * engine took the "started" call, not once the app handled it: call
 * "listen" only once ready to take a "started" at any moment (with the real
 * engine, once the channel's method handler is set). A call the engine
 * refuses (here: once the app has returned or shutdown has begun) leaves
 * the list with the later start, which opens its own window. */
#define ORVAT_INSTANCE_CHANNEL "orvat/instance"
#define ORVAT_INSTANCE_LISTEN "listen"
#define ORVAT_INSTANCE_STARTED "started"
/* The keys of the map "started" carries. */
#define ORVAT_INSTANCE_ARGUMENTS "arguments"
#define ORVAT_INSTANCE_WORKING_DIRECTORY "workingDirectory"

typedef enum {
  ORVAT_EVENT_NONE = 0,     /* wait_event timed out */
  ORVAT_EVENT_SHUTDOWN = 1, /* the engine is going away: return from the entry */
  ORVAT_EVENT_POINTER = 2,  /* mouse input on the view */
  ORVAT_EVENT_MESSAGE = 3,  /* a message from the host on a channel; answer with reply */
  ORVAT_EVENT_FRAME = 4     /* the view has painted the text last given to set_text */
} OrvatAppEventKind;

typedef enum {
  ORVAT_POINTER_DOWN = 1, /* left button pressed */
  ORVAT_POINTER_UP = 2,   /* left button released */
  ORVAT_POINTER_MOVE = 3
} OrvatPointerAction;

typedef struct {
  int32_t kind; /* OrvatAppEventKind */
  /* ORVAT_EVENT_POINTER */
  int32_t pointer_action; /* OrvatPointerAction */
  int32_t x, y;           /* view client coordinates, physical pixels */
  /* ORVAT_EVENT_MESSAGE: valid until the next wait_event call */
  const char* channel;
  const uint8_t* data;
  size_t size;
  uint64_t reply_id; /* pass to reply exactly once */
} OrvatAppEvent;

/* Bytes owned by the engine; give them back with free_buffer. */
typedef struct {
  uint8_t* data;
  size_t size;
} OrvatAppBuffer;

typedef enum {
  ORVAT_SEND_REPLIED = 0,  /* *reply holds the answer (possibly empty) */
  ORVAT_SEND_CANCELLED = 1 /* the engine shut down before an answer came */
} OrvatSendStatus;

typedef struct OrvatAppHost {
  uint32_t struct_size;
  void* context; /* first argument of every function below */

  /* Entry arguments, UTF-8, in order. */
  int argc;
  const char* const* argv;

  /* Sends a binary message on `channel` to the host's handler, which runs on
   * the window thread, and blocks until the answer arrives on this thread.
   * A channel without a handler answers empty. Returns an OrvatSendStatus. */
  int32_t (*send)(void* context, const char* channel, const uint8_t* data, size_t size,
                  OrvatAppBuffer* reply);
  void (*free_buffer)(void* context, OrvatAppBuffer* buffer);

  /* Waits up to timeout_ms (INFINITE allowed) for the next event. Returns
   * the event's kind, also stored in event->kind. After ORVAT_EVENT_SHUTDOWN
   * every later call returns ORVAT_EVENT_SHUTDOWN at once. */
  int32_t (*wait_event)(void* context, uint32_t timeout_ms, OrvatAppEvent* event);

  /* Answers an ORVAT_EVENT_MESSAGE. */
  void (*reply)(void* context, uint64_t reply_id, const uint8_t* data, size_t size);

  /* Replaces what the view paints: UTF-8 lines separated by '\n'. */
  void (*set_text)(void* context, const char* utf8_text);

  /* The view window, for reading its size or DPI. */
  HWND (*view_window)(void* context);

  /* Reads one of the engine's records as text, each entry ended by '\n':
   *   "registrar-lookups"  plugin names asked of the engine, in order
   *   "handler-order"      channels whose handler was installed, in order
   *   "font-reloads"       how often the fonts were reloaded, one number
   *   "registrar-handles"  per look-up, the name and the handle returned, as
   *                        "<name> <handle in lowercase hex>"
   *   "answers", "engine-properties"  as described with their names above
   * An unknown name reads as empty. Writes at most capacity bytes
   * (NUL-terminated when there is room; buffer may be null when capacity is
   * 0) and returns the full length. */
  size_t (*query)(void* context, const char* what, char* buffer, size_t capacity);

  /* Runs `code(code_context)` as the engine runs the app's code, and returns
   * once it has run: ORVAT_SEND_REPLIED, or ORVAT_SEND_CANCELLED when the
   * engine shut down before it could run it. By default it runs on this
   * thread. Under the engine's strict switch "app-calls-on-ui-thread" it
   * runs on the window thread inside the engine's own task, as an engine
   * that runs the app's code on the platform's thread would run it; calls
   * into the host from there (the frame controller's table, window
   * messages) arrive on the UI thread, and the host may run a modal loop
   * inside them. The code must not call the other functions of this table. */
  int32_t (*run_as_engine)(void* context, void (*code)(void* code_context), void* code_context);
} OrvatAppHost;

/* Returns the app's exit status; the engine ignores it. */
typedef int32_t (*OrvatAppMainFn)(const OrvatAppHost* host);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVAT_STANDIN_APP_ORVAT_APP_H_ */
