// A host that calls the engine with something the engine has destroyed has a
// use-after-free that would pass silently; the stand-in ends the process with
// a line naming the call instead, so the test that provoked it fails. So do
// a null handle, an engine ended behind its view controller's back, and a
// call from a thread other than the engine's UI thread: none of them is
// forgiven by anything the embedding documents.
#include <gtest/gtest.h>

#include <windows.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "app_test.h"
#include "import_patch.h"
#include "probe_protocol.h"

namespace orvat::test {
namespace {

// Each case makes its handle, lets the engine destroy it, and uses it.
struct Misuse {
  // Only labels the case in the trace. The lines that start the run functions of the tables run in
  // a death test's child process, so handles they leave behind go with that process.
  const char* name;
  std::function<void()> run;
  // The pattern may match anywhere in what the child wrote. A short one such as
  // "...ReloadSystemFonts: engine" accepts whatever reason follows, while a longer one pins the
  // reason too.
  const char* line;  // what stderr must say, as a regular expression
};

// The handle returned is already stale: it is good only for a call that is expected to end the
// process. The engine never gets a controller, so it can be destroyed directly.
FlutterDesktopEngineRef DestroyedEngine() {
  FlutterDesktopEngineRef engine = MakeEngine({});
  FlutterDesktopEngineDestroy(engine);
  return engine;
}

// An engine destroyed before `later` others were made and destroyed.
FlutterDesktopEngineRef EngineDestroyedBefore(int later) {
  // This one goes first, which makes it the oldest of later + 1 destroyed engines: with 100 it has
  // a hundred younger ones behind it.
  FlutterDesktopEngineRef engine = DestroyedEngine();
  for (int i = 0; i < later; ++i) DestroyedEngine();
  return engine;
}

// The engine, messenger and registrar of a controller that is gone.
struct EndedController {
  // The handles are gathered while the controller lives. The local controller then goes out of
  // scope at the end of this body, so all five fields are stale by the time the constructor
  // returns.
  EndedController() {
    UniqueController controller = StartApp({});
    engine = FlutterDesktopViewControllerGetEngine(controller.get());
    messenger = FlutterDesktopEngineGetMessenger(engine);
    registrar = FlutterDesktopEngineGetPluginRegistrar(engine, "Plugin");
    view = FlutterDesktopViewControllerGetView(controller.get());
    // Taken with get(), so the smart pointer still destroys the controller. Destroying `raw`
    // afterwards is therefore the second time, not the first.
    raw = controller.get();
  }
  FlutterDesktopViewControllerRef raw;
  FlutterDesktopEngineRef engine;
  FlutterDesktopMessengerRef messenger;
  FlutterDesktopPluginRegistrarRef registrar;
  FlutterDesktopViewRef view;
};

// The two arguments belong together: the first is handed to the app at its start, the second is
// where the handler listens. If the app does not send on that channel, no response is given and
// the case fails.
void AnswerTwice(const char* channel_argument, const char* channel) {
  UniqueController controller = StartApp({channel_argument});
  FlutterDesktopMessengerRef messenger =
      FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get()));
  // Both responses are given inside the one handler call, so the handle is real and fresh for the
  // first. The second differs from it only in coming after an answer, and it is the call that must
  // end the process.
  RecordingHandler twice([](FlutterDesktopMessengerRef to, const ChannelCall& call) {
    SendResponse(to, call.handle, "first");
    SendResponse(to, call.handle, "second");
  });
  twice.InstallOn(messenger, channel);
  // The handler runs only while this thread pumps its messages. The result needs no check: if no
  // message comes, the process does not exit with code 70 and the death test fails by itself.
  PumpMessagesUntil([&] { return !twice.calls().empty(); });
}

// The entries are lambdas, so filling the table makes no engine; each makes its own when it is
// run. Where the storage may have been reused, the pattern stops after the kind of handle, because
// the reason given can then differ.
const Misuse kMisuses[] = {
    {"registrar look-up on a destroyed engine",
     [] { FlutterDesktopEngineGetPluginRegistrar(DestroyedEngine(), "Late"); },
     "FlutterDesktopEngineGetPluginRegistrar: engine .* used after it was destroyed"},
    {"font reload on a destroyed engine",
     [] { FlutterDesktopEngineReloadSystemFonts(DestroyedEngine()); },
     "FlutterDesktopEngineReloadSystemFonts: engine"},
    // Its storage still held back: known as destroyed.
    {"an engine destroyed before a hundred others",
     [] { FlutterDesktopEngineReloadSystemFonts(EngineDestroyedBefore(100)); },
     "FlutterDesktopEngineReloadSystemFonts: engine .* used after it was destroyed"},
    // Its storage given back and maybe reused, but by no live engine.
    {"an engine destroyed before a thousand others",
     [] { FlutterDesktopEngineReloadSystemFonts(EngineDestroyedBefore(1000)); },
     "FlutterDesktopEngineReloadSystemFonts: engine"},
    {"engine destroyed twice", [] { FlutterDesktopEngineDestroy(DestroyedEngine()); },
     "FlutterDesktopEngineDestroy: engine"},
    {"a destroyed engine handed to a controller",
     [] { FlutterDesktopViewControllerCreate(100, 100, DestroyedEngine()); },
     "FlutterDesktopViewControllerCreate: engine"},
    {"the engine of an ended controller",
     [] { FlutterDesktopEngineGetMessenger(EndedController().engine); },
     "FlutterDesktopEngineGetMessenger: engine"},
    {"a response through the messenger of an ended controller",
     [] { SendResponse(EndedController().messenger, nullptr, "late"); },
     "FlutterDesktopMessengerSendResponse: messenger .* used after it was destroyed"},
    {"a handler installed on the messenger of an ended controller",
     [] { FlutterDesktopMessengerSetCallback(EndedController().messenger, "x", nullptr, nullptr); },
     "FlutterDesktopMessengerSetCallback: messenger"},
    {"a registrar of an ended controller",
     [] { FlutterDesktopPluginRegistrarGetView(EndedController().registrar); },
     "FlutterDesktopPluginRegistrarGetView: plugin registrar"},
    {"the view of an ended controller", [] { FlutterDesktopViewGetHWND(EndedController().view); },
     "FlutterDesktopViewGetHWND: view"},
    {"a controller destroyed twice",
     [] { FlutterDesktopViewControllerDestroy(EndedController().raw); },
     "FlutterDesktopViewControllerDestroy: view controller"},
    {"a messenger passed as an engine",
     [] {
       // The messenger is alive, so a check that only tells live handles from destroyed ones would
       // let it pass. The controller has to stay in scope until the call for that to hold.
       UniqueController controller = StartApp({});
       FlutterDesktopEngineRef engine = FlutterDesktopViewControllerGetEngine(controller.get());
       FlutterDesktopEngineReloadSystemFonts(
           reinterpret_cast<FlutterDesktopEngineRef>(FlutterDesktopEngineGetMessenger(engine)));
     },
     "FlutterDesktopEngineReloadSystemFonts: engine .* is a handle of another kind"},
    {"a second response to one message", [] { AnswerTwice("twice", probe::kTwiceChannel); },
     "FlutterDesktopMessengerSendResponse: response handle answered before"},
    {"a response handle never handed out",
     [] {
       // The engine and its messenger are live here, which leaves the invented response handle as
       // the one thing wrong with the call.
       UniqueController controller = StartApp({});
       SendResponse(FlutterDesktopEngineGetMessenger(
                        FlutterDesktopViewControllerGetEngine(controller.get())),
                    reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(0x7777), "forged");
     },
     "FlutterDesktopMessengerSendResponse: response handle answered before, or never handed out"},
    // Ownership: a view controller owns its engine from its creation on.
    {"an engine destroyed while its view controller owns it",
     [] {
       // The engine is still running, so the refusal has to come from who owns it and not from a
       // stale handle.
       UniqueController controller = StartApp({});
       FlutterDesktopEngineDestroy(FlutterDesktopViewControllerGetEngine(controller.get()));
     },
     "FlutterDesktopEngineDestroy: engine is owned by a view controller; destroying the "
     "controller ends it"},
    {"an engine handed to a second view controller",
     [] {
       // The first controller stays in scope, and so remains the owner while the second is asked
       // for.
       UniqueController controller = StartApp({});
       FlutterDesktopViewControllerCreate(100, 100,
                                          FlutterDesktopViewControllerGetEngine(controller.get()));
     },
     "FlutterDesktopViewControllerCreate: engine is owned by a view controller already"},
};

// Each case gets a child process, so one ending does not keep the next from running. Both the exit
// code and the line must fit: a plain crash in the engine fails the case even though the process
// ended.
TEST(StandinMisuseDeathTest, CallsWithWhatTheEngineDestroyedEndTheProcessNamingTheCall) {
  for (const Misuse& misuse : kMisuses) {
    SCOPED_TRACE(misuse.name);
    EXPECT_EXIT(misuse.run(), testing::ExitedWithCode(70), misuse.line);
  }
}

// The bytes the engine's library holds from the C runtime's heap, counted
// from its own calls to malloc, calloc, realloc and free (operator new and
// delete end in those) while this lives. What the heap keeps around them is
// the heap's affair: Wine 10's holds back blocks that Wine 8's gives up.
class EngineHeldBytes {
 public:
  // The module handle is declared before the patches because their initialisers use it; members
  // are initialised in the order they are declared, not in the order written here.
  EngineHeldBytes()
      : engine_(GetModuleHandleW(L"flutter_windows.dll")),
        malloc_(engine_, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&Malloc)),
        calloc_(engine_, "msvcrt.dll", "calloc", reinterpret_cast<void*>(&Calloc)),
        realloc_(engine_, "msvcrt.dll", "realloc", reinterpret_cast<void*>(&Realloc)),
        free_(engine_, "msvcrt.dll", "free", reinterpret_cast<void*>(&Free)) {
    // The counter is shared by the whole class, so an earlier object's count would carry over.
    // Clearing it last also drops what was counted while only some of the four patches were in
    // place.
    held_ = 0;
  }

  // All four are needed for a count that means anything: without free the sum could hardly fall,
  // and without malloc it would miss what goes in yet subtract it on the way out.
  bool watching() const {
    return malloc_.active() && calloc_.active() && realloc_.active() && free_.active();
  }
  // This is a change since the start, not a total, and it can be negative: a block of 32 bytes
  // made before the watch and freed during it adds nothing and takes off 32.
  long long held() const { return held_.load(); }

 private:
  // The size comes from the heap both when a block is counted in and when it is counted out, so
  // the two cancel. Null has to be kept from _msize; it arrives here from a failed allocation or
  // from free(nullptr), and counts as 0.
  static size_t SizeOf(void* block) { return block != nullptr ? _msize(block) : 0; }
  // These stand in for the C runtime's functions, so signature and calling convention must stay
  // the same. The malloc called inside goes through this program's own import, not the engine's
  // patched one, and so does not come back here.
  static void* __cdecl Malloc(size_t size) {
    void* block = malloc(size);
    held_ += static_cast<long long>(SizeOf(block));
    return block;
  }
  static void* __cdecl Calloc(size_t count, size_t size) {
    void* block = calloc(count, size);
    // Asked of the block instead of multiplied from the arguments: the product could overflow, and
    // a failed call then counts as 0.
    held_ += static_cast<long long>(SizeOf(block));
    return block;
  }
  static void* __cdecl Realloc(void* block, size_t size) {
    // Has to be read before the call, since realloc may free the old block. For a null block it is
    // 0, and the call counts like malloc.
    const size_t before = SizeOf(block);
    void* moved = realloc(block, size);
    if (moved != nullptr) {
      // Only the difference is added: a block that goes from 16 to 40 bytes adds 24, and one that
      // shrinks from 40 to 16 takes off 24.
      held_ += static_cast<long long>(SizeOf(moved)) - static_cast<long long>(before);
    } else if (size == 0) {
      // With size 0 a null result means that the block was freed. With any other size it means
      // that the call failed and the old block still stands, so the count is left alone.
      held_ -= static_cast<long long>(before);
    }
    return moved;
  }
  static void __cdecl Free(void* block) {
    // The size must be taken first, as a freed block can no longer be asked. Blocks from before
    // the watch arrive here as well, so this program and the engine have to use the same C runtime
    // heap.
    held_ -= static_cast<long long>(SizeOf(block));
    free(block);
  }

  // Static because the replacements are plain functions with no object to reach, which also means
  // that one watch at a time can be in use. Atomic so that calls from several threads of the
  // engine do not lose counts.
  static inline std::atomic<long long> held_{0};
  HMODULE engine_;
  ImportPatch malloc_, calloc_, realloc_, free_;
};

// Destroyed handles are caught without keeping every engine's storage: a
// process that makes engines without end holds a bounded amount.
TEST(StandinMisuse, EnginesMadeWithoutEndKeepNothingEach) {
  // The warm-up must be enough to fill the store of held-back engines; otherwise its filling would
  // be counted as growth.
  constexpr int kWarmUp = 200;  // fills what is held back
  constexpr int kEngines = 2000;
  // The limit is 2000 * 8 = 16000 bytes and the count must stay below it, so even one 8-byte block
  // kept for each engine reaches 16000 and fails.
  constexpr size_t kAllowedBytesPerEngine = 8;
  const auto make_and_destroy = [] {
    FlutterDesktopEngineRef engine = MakeEngine({});
    // The registrars are made so that their storage is measured too. Nothing here releases them;
    // that is left to the engine's end.
    for (const char* plugin : {"First", "Second", "Third"}) {
      FlutterDesktopEngineGetPluginRegistrar(engine, plugin);
    }
    FlutterDesktopEngineDestroy(engine);
  };
  // Runs before the watch exists, so what these engines leave held back is not in the count.
  for (int i = 0; i < kWarmUp; ++i) make_and_destroy();
  EngineHeldBytes held;
  // Without this, a patch that did not take could leave the count at 0 and the test would pass
  // having measured nothing.
  ASSERT_TRUE(held.watching()) << "the engine's library does not import the allocator by name";
  for (int i = 0; i < kEngines; ++i) make_and_destroy();
  const long long grown = held.held();
  // Printed on a passing run too, so that a slow rise towards the limit can be seen.
  std::printf("the engine's library holds %lld bytes more after %d engines\n", grown, kEngines);
  EXPECT_LT(grown, static_cast<long long>(kEngines * kAllowedBytesPerEngine))
      << "held " << grown << " bytes more after " << kEngines << " engines";
}

// Null where the call needs a handle, a name or the properties: no call of
// the embedding documents null as "none" except a handler or a reply.
const Misuse kNullArguments[] = {
    {"engine created without properties", [] { FlutterDesktopEngineCreate(nullptr); },
     "FlutterDesktopEngineCreate: no properties"},
    {"null engine destroyed", [] { FlutterDesktopEngineDestroy(nullptr); },
     "FlutterDesktopEngineDestroy: null engine"},
    {"fonts of a null engine", [] { FlutterDesktopEngineReloadSystemFonts(nullptr); },
     "FlutterDesktopEngineReloadSystemFonts: null engine"},
    {"registrar of a null engine", [] { FlutterDesktopEngineGetPluginRegistrar(nullptr, "x"); },
     "FlutterDesktopEngineGetPluginRegistrar: null engine"},
    {"registrar without a plugin name",
     [] {
       // A live engine, so that the missing name is the only fault.
       FlutterDesktopEngineRef engine = MakeEngine({});
       FlutterDesktopEngineGetPluginRegistrar(engine, nullptr);
     },
     "FlutterDesktopEngineGetPluginRegistrar: no plugin name"},
    {"messenger of a null engine", [] { FlutterDesktopEngineGetMessenger(nullptr); },
     "FlutterDesktopEngineGetMessenger: null engine"},
    {"controller for a null engine", [] { FlutterDesktopViewControllerCreate(100, 100, nullptr); },
     "FlutterDesktopViewControllerCreate: null engine"},
    {"null controller destroyed", [] { FlutterDesktopViewControllerDestroy(nullptr); },
     "FlutterDesktopViewControllerDestroy: null view controller"},
    {"engine of a null controller", [] { FlutterDesktopViewControllerGetEngine(nullptr); },
     "FlutterDesktopViewControllerGetEngine: null view controller"},
    {"view of a null controller", [] { FlutterDesktopViewControllerGetView(nullptr); },
     "FlutterDesktopViewControllerGetView: null view controller"},
    {"window message for a null controller",
     [] {
       // A real place for the result, so that the null controller is what the call must object to.
       LRESULT result = 0;
       FlutterDesktopViewControllerHandleTopLevelWindowProc(nullptr, nullptr, WM_NULL, 0, 0,
                                                            &result);
     },
     "FlutterDesktopViewControllerHandleTopLevelWindowProc: null view controller"},
    {"window of a null view", [] { FlutterDesktopViewGetHWND(nullptr); },
     "FlutterDesktopViewGetHWND: null view"},
    {"messenger of a null registrar", [] { FlutterDesktopPluginRegistrarGetMessenger(nullptr); },
     "FlutterDesktopPluginRegistrarGetMessenger: null plugin registrar"},
    {"textures of a null registrar", [] { FlutterDesktopRegistrarGetTextureRegistrar(nullptr); },
     "FlutterDesktopRegistrarGetTextureRegistrar: null plugin registrar"},
    {"view of a null registrar", [] { FlutterDesktopPluginRegistrarGetView(nullptr); },
     "FlutterDesktopPluginRegistrarGetView: null plugin registrar"},
    {"destruction handler on a null registrar",
     [] { FlutterDesktopPluginRegistrarSetDestructionHandler(nullptr, nullptr); },
     "FlutterDesktopPluginRegistrarSetDestructionHandler: null plugin registrar"},
    {"delegate on a null registrar",
     [] {
       FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(nullptr, nullptr, nullptr);
     },
     "FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate: null plugin registrar"},
    {"delegate removed from a null registrar",
     [] { FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(nullptr, nullptr); },
     "FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate: null plugin registrar"},
    {"handler on a null messenger",
     [] { FlutterDesktopMessengerSetCallback(nullptr, "x", nullptr, nullptr); },
     "FlutterDesktopMessengerSetCallback: null messenger"},
    {"handler for no channel",
     [] {
       // The engine is never destroyed, only its messenger is used; it goes with the child
       // process.
       FlutterDesktopMessengerSetCallback(FlutterDesktopEngineGetMessenger(MakeEngine({})), nullptr,
                                          nullptr, nullptr);
     },
     "FlutterDesktopMessengerSetCallback: no channel"},
    {"response through a null messenger", [] { SendResponse(nullptr, nullptr, "nothing"); },
     "FlutterDesktopMessengerSendResponse: null messenger"},
    {"response to a null response handle",
     [] { SendResponse(FlutterDesktopEngineGetMessenger(MakeEngine({})), nullptr, "nothing"); },
     "FlutterDesktopMessengerSendResponse: null response handle"},
    {"message through a null messenger",
     [] { FlutterDesktopMessengerSendWithReply(nullptr, "x", nullptr, 0, nullptr, nullptr); },
     "FlutterDesktopMessengerSendWithReply: null messenger"},
    {"message on no channel",
     [] {
       // A null message of length 0 and no reply are passed along with a live messenger, which
       // leaves the channel as the thing the call has to name.
       FlutterDesktopMessengerSendWithReply(FlutterDesktopEngineGetMessenger(MakeEngine({})),
                                            nullptr, nullptr, 0, nullptr, nullptr);
     },
     "FlutterDesktopMessengerSendWithReply: no channel"},
};

TEST(StandinMisuseDeathTest, NullWhereACallNeedsSomethingEndsTheProcessNamingTheCall) {
  for (const Misuse& misuse : kNullArguments) {
    SCOPED_TRACE(misuse.name);
    EXPECT_EXIT(misuse.run(), testing::ExitedWithCode(70), misuse.line);
  }
}

// The strict switches, each shown firing where the lenient engine lets the
// same thing pass (lifecycle_test.cpp), and a list that names a switch that
// does not exist, which fails every run rather than let it pass lenient.
struct EndsTheEngineInItsHandler {
  // Points at the test's own smart pointer rather than the controller, so that reset() leaves it
  // null and the waiting loop can see that.
  UniqueController* controller;
  static void OnMessage(FlutterDesktopMessengerRef, const FlutterDesktopMessage*, void* user_data) {
    // The engine is still inside its call to this handler here. With the switch on, the process
    // ends in this reset().
    static_cast<EndsTheEngineInItsHandler*>(user_data)->controller->reset();
  }
};

const Misuse kStrictSwitches[] = {
    {"no-destroy-in-callback: a handler that ends the engine it runs in",
     [] {
       // Declared first so that the switch is in force when the engine is made, and, as locals go
       // in reverse order, until after the controller is gone.
       const ScopedStrictSwitches strict("no-destroy-in-callback");
       UniqueController controller = StartApp({"hold"});
       EndsTheEngineInItsHandler ending{&controller};
       FlutterDesktopMessengerSetCallback(
           FlutterDesktopEngineGetMessenger(FlutterDesktopViewControllerGetEngine(controller.get())),
           probe::kHoldChannel, EndsTheEngineInItsHandler::OnMessage, &ending);
       // If the switch did not fire, the reset would satisfy this wait, the case would run to its
       // end, and the missing exit would fail it.
       PumpMessagesUntil([&] { return controller == nullptr; });
     },
     "FlutterDesktopViewControllerDestroy: engine destroyed from inside its own call into the "
     "host"},
    {"a misspelt switch",
     [] {
       // One good name and one bad: a valid switch in the list does not excuse the other, and the
       // line must quote only the bad one.
       const ScopedStrictSwitches strict("deaf-teardown,no-destroy-in-calback");
       MakeEngine({});
     },
     "ORVAT_ENGINE_STANDIN_STRICT: names no switch \"no-destroy-in-calback\""},
    {"a switch in another case",
     [] {
       // Apart from its capitals this is a real switch, so the case shows that names are compared
       // with case.
       const ScopedStrictSwitches strict("Deaf-Teardown");
       MakeEngine({});
     },
     "ORVAT_ENGINE_STANDIN_STRICT: names no switch \"Deaf-Teardown\""},
};

TEST(StandinMisuseDeathTest, StrictSwitchesFireAndAnUnknownOneEndsTheProcess) {
  for (const Misuse& misuse : kStrictSwitches) {
    SCOPED_TRACE(misuse.name);
    EXPECT_EXIT(misuse.run(), testing::ExitedWithCode(70), misuse.line);
  }
}

// Runs `call` on a thread of its own and waits for it to end.
void OnAnotherThread(const std::function<void()>& call) { std::thread(call).join(); }

// A running controller and its handles, all made on this thread.
struct Running {
  Running()
      : controller(StartApp({})),
        engine(FlutterDesktopViewControllerGetEngine(controller.get())),
        messenger(FlutterDesktopEngineGetMessenger(engine)),
        registrar(FlutterDesktopEngineGetPluginRegistrar(engine, "Plugin")),
        view(FlutterDesktopViewControllerGetView(controller.get())) {}
  // Must stay the first field: the initialisers of the others read it, directly or through
  // `engine`. It is the one owner here; the rest are borrowed and go stale with it.
  UniqueController controller;
  FlutterDesktopEngineRef engine;
  FlutterDesktopMessengerRef messenger;
  FlutterDesktopPluginRegistrarRef registrar;
  FlutterDesktopViewRef view;
};

// Serves as an address to register and to remove. The calls that take it are refused for their
// thread, so it is not expected to run.
bool NoDelegate(HWND, UINT, WPARAM, LPARAM, void*, LRESULT*) { return false; }

// Every call that names an engine's handle, made from another thread while
// the engine runs on this one.
struct ForeignCall {
  // Used as the trace and as the start of the expected line, so it must be spelt exactly like the
  // function that `run` calls.
  const char* call;
  // Gets handles that were fetched on the right thread, so the call under test is the first one
  // made from the wrong one.
  std::function<void(Running&)> run;
};

const ForeignCall kForeignCalls[] = {
    {"FlutterDesktopEngineReloadSystemFonts",
     [](Running& r) { FlutterDesktopEngineReloadSystemFonts(r.engine); }},
    {"FlutterDesktopEngineGetPluginRegistrar",
     [](Running& r) { FlutterDesktopEngineGetPluginRegistrar(r.engine, "Other"); }},
    {"FlutterDesktopEngineGetMessenger",
     [](Running& r) { FlutterDesktopEngineGetMessenger(r.engine); }},
    {"FlutterDesktopViewControllerDestroy",
     [](Running& r) { FlutterDesktopViewControllerDestroy(r.controller.get()); }},
    {"FlutterDesktopViewControllerGetEngine",
     [](Running& r) { FlutterDesktopViewControllerGetEngine(r.controller.get()); }},
    {"FlutterDesktopViewControllerGetView",
     [](Running& r) { FlutterDesktopViewControllerGetView(r.controller.get()); }},
    {"FlutterDesktopViewControllerHandleTopLevelWindowProc",
     [](Running& r) {
       LRESULT result = 0;
       FlutterDesktopViewControllerHandleTopLevelWindowProc(r.controller.get(), nullptr, WM_NULL, 0,
                                                            0, &result);
     }},
    {"FlutterDesktopViewGetHWND", [](Running& r) { FlutterDesktopViewGetHWND(r.view); }},
    {"FlutterDesktopPluginRegistrarGetMessenger",
     [](Running& r) { FlutterDesktopPluginRegistrarGetMessenger(r.registrar); }},
    {"FlutterDesktopRegistrarGetTextureRegistrar",
     [](Running& r) { FlutterDesktopRegistrarGetTextureRegistrar(r.registrar); }},
    {"FlutterDesktopPluginRegistrarGetView",
     [](Running& r) { FlutterDesktopPluginRegistrarGetView(r.registrar); }},
    {"FlutterDesktopPluginRegistrarSetDestructionHandler",
     [](Running& r) { FlutterDesktopPluginRegistrarSetDestructionHandler(r.registrar, nullptr); }},
    {"FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate",
     [](Running& r) {
       FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(r.registrar, NoDelegate,
                                                                       nullptr);
     }},
    {"FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate",
     [](Running& r) {
       FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(r.registrar, NoDelegate);
     }},
    {"FlutterDesktopMessengerSetCallback",
     [](Running& r) { FlutterDesktopMessengerSetCallback(r.messenger, "x", nullptr, nullptr); }},
    // The thread is refused before the handle is looked at.
    {"FlutterDesktopMessengerSendResponse",
     [](Running& r) {
       SendResponse(r.messenger, reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(1),
                    "late");
     }},
    {"FlutterDesktopMessengerSendWithReply",
     [](Running& r) {
       FlutterDesktopMessengerSendWithReply(r.messenger, "x", nullptr, 0, nullptr, nullptr);
     }},
};

TEST(StandinMisuseDeathTest, CallsFromAnotherThreadEndTheProcessNamingTheCall) {
  for (const ForeignCall& foreign : kForeignCalls) {
    SCOPED_TRACE(foreign.call);
    // Running is made inside the statement, so the thread that carries the test in the child
    // becomes the engine's UI thread. Made outside, it would also exist in the parent for each
    // case.
    EXPECT_EXIT(
        {
          Running running;
          OnAnotherThread([&] { foreign.run(running); });
        },
        testing::ExitedWithCode(70),
        std::string(foreign.call) + ": called on thread .*, not on the engine's UI thread");
  }
  // Those that start or end an engine without a controller.
  EXPECT_EXIT(
      {
        FlutterDesktopEngineRef engine = MakeEngine({});
        OnAnotherThread([&] { FlutterDesktopViewControllerCreate(100, 100, engine); });
      },
      testing::ExitedWithCode(70), "FlutterDesktopViewControllerCreate: called on thread");
  // No controller owns this engine, so the refusal for an owned engine cannot be what ends the
  // process.
  EXPECT_EXIT(
      {
        FlutterDesktopEngineRef engine = MakeEngine({});
        OnAnotherThread([&] { FlutterDesktopEngineDestroy(engine); });
      },
      testing::ExitedWithCode(70), "FlutterDesktopEngineDestroy: called on thread");
}

// The UI thread is the one that made the engine, not the process's first.
TEST(StandinMisuse, AnEngineMadeOnAnotherThreadIsUsedThere) {
  // Both variables are written on the other thread and read here only after the join, so they need
  // no lock.
  FlutterDesktopEngineRef engine = nullptr;
  bool destroyed = false;
  OnAnotherThread([&] {
    engine = MakeEngine({});
    // A null handler installs nothing; the call is here to go through the messenger's thread
    // check.
    FlutterDesktopMessengerSetCallback(FlutterDesktopEngineGetMessenger(engine), "x", nullptr,
                                       nullptr);
    FlutterDesktopEngineGetPluginRegistrar(engine, "Plugin");
    // The engine must also end on the thread that made it. The result is carried out and checked
    // after the join.
    destroyed = FlutterDesktopEngineDestroy(engine);
  });
  EXPECT_TRUE(destroyed);
}

TEST(StandinMisuseDeathTest, AnEngineMadeOnAnotherThreadRefusesThisOne) {
  // The maker's thread has already ended when the call comes, yet the engine does not pass to this
  // one. It was never destroyed, so only the thread is wrong.
  EXPECT_EXIT(
      {
        FlutterDesktopEngineRef engine = nullptr;
        OnAnotherThread([&] { engine = MakeEngine({}); });
        FlutterDesktopEngineReloadSystemFonts(engine);
      },
      testing::ExitedWithCode(70), "FlutterDesktopEngineReloadSystemFonts: called on thread");
}

}  // namespace
}  // namespace orvat::test
