// The probe app: run by the stand-in engine as data\app.so. Its first entry
// argument picks a scenario; what it sees goes back to the test host as note
// lines ("<what> <values...>").
#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "hex.h"
#include "orvat_app.h"
#include "orvat_app_kit.h"
#include "probe_protocol.h"

namespace orvat::test {

namespace {

using orvat::standin::app::Send;

// Runs one named scenario inside the app library and reports each observation to the test program
// as a line of text. The entry function wraps the engine's host table in a Probe, looks the first
// argument up in the scenario map and runs what it finds. Scenarios talk to the engine through the
// host table and to the test through functions exported by the executable. Those that call Done
// note "done" and then stay until shutdown, so the view and engine remain usable while the test
// checks results.
class Probe {
 public:
  // A null module name means the executable of the process, not this library, so the exports are
  // looked up in the test program. A missing export leaves a null pointer, which the accessors
  // below check before calling.
  explicit Probe(const OrvatAppHost& host) : host(host) {
    HMODULE exe = GetModuleHandleW(nullptr);
    note_ = Resolve<probe::NoteFn>(exe, probe::kNoteExport);
    release_event_ = Resolve<probe::ReleaseEventFn>(exe, probe::kReleaseEventExport);
    host_window_ = Resolve<probe::HostWindowFn>(exe, probe::kHostWindowExport);
  }

  void Note(const std::string& line) const {
    if (note_ != nullptr) note_(line.c_str());
  }
  HANDLE ReleaseEvent() const { return release_event_ != nullptr ? release_event_() : nullptr; }
  HWND HostWindow() const { return host_window_ != nullptr ? host_window_() : nullptr; }

  // Returns the kind of event, with its details in the caller's struct. Without a timeout argument
  // it blocks until something arrives.
  int32_t Wait(OrvatAppEvent* event, uint32_t timeout_ms = INFINITE) const {
    return host.wait_event(host.context, timeout_ms, event);
  }
  // Waits for an event of `kind`, dropping others; false at shutdown.
  bool WaitFor(int32_t kind, OrvatAppEvent* event) const {
    for (;;) {
      const int32_t got = Wait(event);
      if (got == kind) return true;
      if (got == ORVAT_EVENT_SHUTDOWN) return false;
    }
  }
  // Takes and drops every event until shutdown comes, then notes it, so the test can tell an
  // orderly end from an early return.
  void AwaitShutdown() const {
    OrvatAppEvent event{};
    while (Wait(&event) != ORVAT_EVENT_SHUTDOWN) {
    }
    Note("shutdown");
  }
  void Done() const {
    Note("done");
    AwaitShutdown();
  }

  // Borrowed from the entry function's argument, so a Probe must not outlive that call.
  const OrvatAppHost& host;

 private:
  template <typename Function>
  static Function Resolve(HMODULE module, const char* name) {
    // Going through void (*)() keeps compilers from warning about a cast between unlike function
    // types. Nothing checks the signature, so the exported function has to match Function exactly.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }

  probe::NoteFn note_ = nullptr;
  probe::ReleaseEventFn release_event_ = nullptr;
  probe::HostWindowFn host_window_ = nullptr;
};

std::string Number(uint64_t value) { return std::to_string(value); }

// Notes what, status and reply on one line, separated by spaces. The reply goes in as it came, so
// an empty one leaves a trailing space.
void NoteSend(const Probe& p, const char* what, const char* channel, const std::string& data) {
  const orvat::standin::app::SendResult result = Send(p.host, channel, data);
  p.Note(std::string(what) + " " + Number(result.status) + " " + result.reply);
}

// Each scenario ends by returning from the entry, usually after shutdown.
const std::map<std::string, std::function<void(const Probe&)>>& Scenarios() {
  static const std::map<std::string, std::function<void(const Probe&)>> scenarios = {
      {"idle", [](const Probe& p) { p.AwaitShutdown(); }},
      {"echo",
       [](const Probe& p) {
         p.Note("entry-thread " + Number(GetCurrentThreadId()));
         NoteSend(p, "echo", probe::kEchoChannel, "ping");
         p.Note("after-send-thread " + Number(GetCurrentThreadId()));
         p.Done();
       }},
      {"nobody",
       [](const Probe& p) {
         const orvat::standin::app::SendResult result =
             Send(p.host, probe::kNobodyChannel, "anyone?");
         p.Note("nobody " + Number(result.status) + " " + Number(result.reply.size()));
         p.Done();
       }},
      {"later",
       [](const Probe& p) {
         NoteSend(p, "later", probe::kLaterChannel, "take your time");
         p.Done();
       }},
      {"twice",
       [](const Probe& p) {
         NoteSend(p, "twice", probe::kTwiceChannel, "once please");
         NoteSend(p, "echo", probe::kEchoChannel, "still there?");
         p.Done();
       }},
      {"args",
       [](const Probe& p) {
         for (const std::string& argument : orvat::standin::app::Arguments(p.host))
           p.Note("arg " + HexOf(argument));
         p.Done();
       }},
      {"answer",
       [](const Probe& p) {
         OrvatAppEvent event{};
         if (!p.WaitFor(ORVAT_EVENT_MESSAGE, &event)) return;
         p.Note("message-thread " + Number(GetCurrentThreadId()));
         orvat::standin::app::Reply(p.host, event.reply_id,
                                    "answer:" + std::string(event.channel) + ":" +
                                        orvat::standin::app::MessageData(event));
         // Only the first answer counts.
         orvat::standin::app::Reply(p.host, event.reply_id, "again");
         // Goes through the window thread's queue behind both answers: once
         // it is back, a second answer passed on would have arrived.
         NoteSend(p, "echo", probe::kEchoChannel, "after the answers");
         p.Done();
       }},
      {"leave-two-unanswered",
       [](const Probe& p) {
         OrvatAppEvent event{};
         for (int taken = 0; taken < 2; ++taken) {
           if (!p.WaitFor(ORVAT_EVENT_MESSAGE, &event)) return;
         }
         // Behind anything the engine would have answered for the app.
         NoteSend(p, "echo", probe::kEchoChannel, "both taken");
         p.Done();
       }},
      {"records",
       [](const Probe& p) {
         OrvatAppEvent event{};
         if (!p.WaitFor(ORVAT_EVENT_MESSAGE, &event)) return;
         const std::string records =
             orvat::standin::app::Query(p.host, ORVAT_QUERY_REGISTRAR_LOOKUPS) + "|" +
             orvat::standin::app::Query(p.host, ORVAT_QUERY_HANDLER_ORDER) + "|" +
             orvat::standin::app::Query(p.host, ORVAT_QUERY_FONT_RELOADS) + "|" +
             orvat::standin::app::Query(p.host, "no-such-record");
         orvat::standin::app::Reply(p.host, event.reply_id, records);
         p.Done();
       }},
      {"ignore",
       [](const Probe& p) {
         OrvatAppEvent event{};
         if (!p.WaitFor(ORVAT_EVENT_MESSAGE, &event)) return;
         p.Note(std::string("ignored ") + event.channel);
       }},
      {"pointer",
       [](const Probe& p) {
         OrvatAppEvent event{};
         for (int seen = 0; seen < 3 && p.WaitFor(ORVAT_EVENT_POINTER, &event); ++seen) {
           p.Note("pointer " + Number(event.pointer_action) + " " + std::to_string(event.x) + " " +
                  std::to_string(event.y));
         }
         p.Done();
       }},
      {"paint",
       [](const Probe& p) {
         p.Note(std::string("view ") + (p.host.view_window(p.host.context) != nullptr ? "1" : "0"));
         p.host.set_text(p.host.context, probe::kPaintedText);
         OrvatAppEvent event{};
         if (p.WaitFor(ORVAT_EVENT_FRAME, &event)) p.Note("frame");
         p.Done();
       }},
      {"hold",
       [](const Probe& p) {
         p.Note("sending");
         const orvat::standin::app::SendResult result =
             Send(p.host, probe::kHoldChannel, "hold this");
         p.Note("hold " + Number(result.status) + " " + Number(result.reply.size()));
         OrvatAppEvent event{};
         p.Note("event " + Number(p.Wait(&event)));
       }},
      {"sendmessage",
       [](const Probe& p) {
         p.AwaitShutdown();
         // Served by the window thread while it waits for this app to return.
         const LRESULT answer = SendMessageW(p.HostWindow(), probe::kAskMessage, 0, 0);
         p.Note("sent " + std::to_string(answer));
       }},
      {"sendmessage-bounded",
       [](const Probe& p) {
         p.AwaitShutdown();
         // A teardown that serves what other threads send answers at once; a
         // deaf one never does while it waits for this app, whatever the bound.
         DWORD_PTR answer = 0;
         const LRESULT answered = SendMessageTimeoutW(p.HostWindow(), probe::kAskMessage, 0, 0,
                                                      SMTO_NORMAL, 300, &answer);
         p.Note("sent-bounded " + std::to_string(answered != 0 ? 1 : 0));
       }},
      {"as-engine",
       [](const Probe& p) {
         p.Note("entry-thread " + Number(GetCurrentThreadId()));
         DWORD ran_on = 0;
         p.Note("asking");
         const int32_t status = orvat::standin::app::RunAsEngine(p.host, [&] {
           ran_on = GetCurrentThreadId();
           p.Note(std::string("ran on-window-thread ") +
                  (GetWindowThreadProcessId(p.HostWindow(), nullptr) == ran_on ? "1" : "0"));
         });
         p.Note("as-engine " + Number(status) + " " + Number(ran_on));
         p.Done();
       }},
      {"stubborn",
       [](const Probe& p) {
         p.Note("started");
         WaitForSingleObject(p.ReleaseEvent(), INFINITE);
         // The engine is gone by now; everything must still be safe to call.
         p.Note("late-send " + Number(Send(p.host, probe::kEchoChannel, "late").status));
         OrvatAppEvent event{};
         p.Note("late-event " + Number(p.Wait(&event, 0)));
         p.host.set_text(p.host.context, "late");
         p.Note(std::string("late-view ") +
                (p.host.view_window(p.host.context) != nullptr ? "1" : "0"));
         p.Note("late-query " + orvat::standin::app::Query(p.host, ORVAT_QUERY_REGISTRAR_LOOKUPS));
       }},
  };
  return scenarios;
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  const Probe p(*host);
  p.Note("argc " + Number(static_cast<uint64_t>(host->argc)));
  // Without arguments the app idles until shutdown.
  const std::string scenario = host->argc > 0 ? host->argv[0] : "idle";
  const auto found = Scenarios().find(scenario);
  if (found == Scenarios().end()) {
    // A misspelt scenario shows up as a note naming it, and the app then returns normally.
    p.Note("unknown-scenario " + scenario);
  } else {
    found->second(p);
  }
  // Written after the scenario has ended, however it ended, so it is the last note of a run.
  p.Note("returned");
  return 0;
}
