// Later starts of orvat.exe while one is open, end to end: a start whose app
// has asked for them hands its entry arguments (a share included) to the
// open window and exits 0; in every other case it starts as it always did.
// The app of every start is the handover app, which prints its own entry
// arguments and each list it is handed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/owned_handles.h"
#include "base/utf8.h"
#include "base/window_names.h"
#include "executable_folder.h"
#include "hex.h"
#include "handover/handover_message.h"
#include "handover/handover_protocol.h"
#include "process_runner.h"
#include "share_scenario.h"
#include "testbed_copy.h"
#include "wine_platform.h"

namespace orvat::test {

namespace {

// Generous: the share of 100,000 files is read, encoded and printed in hex
// twice, on a busy machine.
constexpr DWORD kStepTimeoutMs = 120000;
constexpr char kListening[] = "LISTEN success\n";
constexpr char kOwnArguments[] = "ARGC ";

std::wstring TestbedsFolder() { return ExecutableFolder() + L"..\\testbeds\\"; }
std::wstring Install() { return TestbedsFolder() + L"handover\\orvat.exe"; }

// Gives a copy of the install an orvat.exe of its own, copied, not linked:
// Wine names a process by the file it mapped, and hard links share one,
// where Windows keeps the path it ran. False when it could not.
bool WithExecutableOfItsOwn(const TestbedCopy& copy) {
  const std::wstring executable = copy.root() + L"\\orvat.exe";
  return DeleteFileW(executable.c_str()) && CopyFileW(Install().c_str(), executable.c_str(), TRUE);
}

std::vector<std::string> ListAfter(const std::string& out, const std::string& count_key,
                                   const std::string& item_key, size_t which = 0) {
  std::vector<std::string> list;
  size_t seen = 0;
  bool inside = false;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind(count_key + " ", 0) == 0) {
      inside = seen++ == which;
      continue;
    }
    if (inside && line.rfind(item_key + " ", 0) == 0) {
      list.push_back(BytesOfHex(line.substr(line.find(' ', item_key.size() + 1) + 1)));
    } else {
      inside = false;
    }
  }
  return list;
}

// The app's own entry arguments, and the lists later starts handed it.
std::vector<std::string> OwnArguments(const std::string& out) {
  return ListAfter(out, "ARGC", "ARG");
}
size_t Handovers(const std::string& out) {
  size_t count = 0;
  for (const std::string& line : SplitLines(out)) count += line.rfind("STARTED ", 0) == 0;
  return count;
}
std::vector<std::string> HandedOver(const std::string& out, size_t which = 0) {
  return ListAfter(out, "STARTED", "STARTED-ARG", which);
}
// The working directory a later start handed over with its list.
std::optional<std::string> HandedOverDirectory(const std::string& out, size_t which = 0) {
  size_t seen = 0;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind("STARTED-CWD ", 0) == 0 && seen++ == which) {
      return BytesOfHex(line.substr(std::strlen("STARTED-CWD ")));
    }
  }
  return std::nullopt;
}

std::string HexList(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& item : list)
    text += HexOf(item.substr(0, 200)) + "/" + std::to_string(item.size()) + " ";
  return text;
}

struct WindowSearch {
  DWORD process_id;
  HWND found;
};

// The process's main window (the host's class, in any state), or null.
HWND MainWindowOfProcess(DWORD process_id) {
  WindowSearch search{process_id, nullptr};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& search = *reinterpret_cast<WindowSearch*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (owner != search.process_id || wcscmp(name, kMainWindowClassName) != 0) return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The thread that answers the process's main window, opened to be suspended.
UniqueHandle WindowThreadOf(DWORD process_id) {
  const HWND window = MainWindowOfProcess(process_id);
  if (window == nullptr) return UniqueHandle();
  return UniqueHandle(
      OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr)));
}

// Closes a start's window once its app runs, and gives what it printed.
ProcessOutcome CloseAndFinish(RunningProcess& start) {
  if (!start.WaitForOutput(kOwnArguments, kStepTimeoutMs)) return start.Finish(0);
  HWND window = nullptr;
  for (int i = 0; i < 1000 && window == nullptr; ++i, Sleep(10)) {
    window = MainWindowOfProcess(start.id());
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  return start.Finish(kStepTimeoutMs);
}

// A share as the share stand-in offers it to a start that has it in its
// environment: the scenario's file is written beside the test's testbeds.
class Share {
 public:
  Share(const std::wstring& name, const ShareOffer& offer) {
    path_ = TestbedsFolder() + L"handover_share_" + name + L".txt";
    EXPECT_TRUE(WriteShareScenario(path_, ShareScenarioLines(offer))) << "the scenario was not written";
  }
  ~Share() { DeleteFileW(path_.c_str()); }

  std::vector<std::wstring> Environment() const {
    return {L"ORVAT_SHARE_STANDIN=" + ExecutableFolder() + L"orvat_share_platform_standin.dll",
            L"ORVAT_SHARE_SCENARIO=" + path_};
  }

 private:
  std::wstring path_;
};

// A first start whose app listens, waited for until its window is marked.
std::unique_ptr<RunningProcess> StartListening(const std::wstring& install = Install()) {
  auto first = std::make_unique<RunningProcess>(install, L"first --listen");
  EXPECT_TRUE(first->WaitForOutput(kListening, kStepTimeoutMs)) << "the first app never listened";
  return first;
}

struct ShareCase {
  const char* name;
  ShareOffer offer;
  std::string payload_start;
};

std::vector<std::string> ManyFiles() {
  std::vector<std::string> paths;
  for (int i = 0; i < 100000; ++i) {
    paths.push_back("C:\\Users\\Zo\xc3\xab\\shared\\file " + std::to_string(i) + ".jpg");
  }
  return paths;
}

// What the later start hands over is exactly what its own app would have
// been given: the same start once more with nobody listening shows it. The
// later start exits 0 without an app of its own, and the open window, which
// the test had minimised, is restored.
TEST(Handover, AShareReachesTheListeningWindowIntact) {
  const ShareCase cases[] = {
      {"text", {"Photos from the holiday", std::nullopt, std::nullopt},
       "{\"content\":\"Photos from the holiday\"}"},
      {"link",
       {"Look", "https://example.com/albums/holiday-2026", std::nullopt},
       "{\"content\":\"https://example.com/albums/holiday-2026\"}"},
      {"100,000 files", {std::nullopt, std::nullopt, ManyFiles()},
       "{\"attachments\":[{\"type\":3,\"path\":\"C:\\\\Users"},
  };
  const std::wstring command_line = L"later \"two words\" caf\u00e9";
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Share share(std::wstring(c.name, c.name + 4), c.offer);

    RunningProcess alone(Install(), command_line, share.Environment());
    const ProcessOutcome reference = CloseAndFinish(alone);
    ASSERT_EQ(reference.exit_code, 0u) << reference.err;
    const std::vector<std::string> expected = OwnArguments(reference.out);
    ASSERT_EQ(expected.size(), 5u) << reference.out.substr(0, 2000);
    EXPECT_EQ(expected[3], "--share");
    EXPECT_EQ(expected[4].rfind(c.payload_start, 0), 0u) << expected[4].substr(0, 200);

    std::unique_ptr<RunningProcess> first = StartListening();
    HWND open_window = MainWindowOfProcess(first->id());
    ShowWindow(open_window, SW_SHOWMINIMIZED);
    ASSERT_TRUE(IsIconic(open_window));

    RunningProcess later(Install(), command_line, share.Environment());
    const ProcessOutcome handed = later.Finish(kStepTimeoutMs);
    EXPECT_EQ(handed.exit_code, 0u) << handed.err;
    EXPECT_EQ(handed.out.find(kOwnArguments), std::string::npos) << "no app of its own";
    EXPECT_EQ(handed.out.rfind("share: {", 0), 0u) << "the share is read as before";
    EXPECT_FALSE(IsIconic(open_window)) << "the open window is restored";
    EXPECT_TRUE(IsWindowVisible(open_window));

    const ProcessOutcome open = CloseAndFinish(*first);
    EXPECT_EQ(open.exit_code, 0u);
    ASSERT_EQ(Handovers(open.out), 1u) << open.out.substr(0, 2000);
    const std::vector<std::string> received = HandedOver(open.out);
    EXPECT_EQ(received, expected) << HexList(received) << "\nexpected " << HexList(expected);
    EXPECT_EQ(OwnArguments(open.out), (std::vector<std::string>{"first", "--listen"}));
  }
}

// A plain later start is handed over too: its arguments, no share.
TEST(Handover, APlainLaterStartIsHandedOverAndTwoAtOnceBothArrive) {
  std::unique_ptr<RunningProcess> first = StartListening();
  RunningProcess one(Install(), L"one");
  RunningProcess two(Install(), L"two");
  const ProcessOutcome first_end = one.Finish(kStepTimeoutMs);
  const ProcessOutcome second_end = two.Finish(kStepTimeoutMs);
  EXPECT_EQ(first_end.exit_code, 0u);
  EXPECT_EQ(second_end.exit_code, 0u);
  EXPECT_EQ(first_end.out.find(kOwnArguments), std::string::npos);
  EXPECT_EQ(second_end.out.find(kOwnArguments), std::string::npos);
  const ProcessOutcome open = CloseAndFinish(*first);
  ASSERT_EQ(Handovers(open.out), 2u) << open.out;
  std::vector<std::string> lists = {HexList(HandedOver(open.out, 0)),
                                    HexList(HandedOver(open.out, 1))};
  std::sort(lists.begin(), lists.end());
  EXPECT_EQ(lists, (std::vector<std::string>{HexList({"one"}), HexList({"two"})}));
}

// With nobody listening, two starts at once never hand over to each other,
// nor to nobody: each either opens its own window (and its app then
// listens) or, when the other's app already listens, hands its arguments to
// that one. Which happens depends on who is first; every round must account
// for both lists.
TEST(Handover, TwoStartsAtOnceWithNobodyListeningNeverHandOverToEachOtherOrToNobody) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunningProcess one(Install(), L"one --listen");
    RunningProcess two(Install(), L"two --listen");
    // A start that hands over ends without listening; the others are closed
    // once they listen, so both are over before their lists are compared.
    const bool one_runs = one.WaitForOutput(kListening, kStepTimeoutMs);
    const bool two_runs = two.WaitForOutput(kListening, kStepTimeoutMs);
    ASSERT_TRUE(one_runs || two_runs) << "both handed over, to nobody or to each other";
    const ProcessOutcome one_end = one_runs ? CloseAndFinish(one) : one.Finish(kStepTimeoutMs);
    const ProcessOutcome two_end = two_runs ? CloseAndFinish(two) : two.Finish(kStepTimeoutMs);
    EXPECT_EQ(one_end.exit_code, 0u);
    EXPECT_EQ(two_end.exit_code, 0u);
    const struct {
      const ProcessOutcome& start;
      bool runs;
      const ProcessOutcome& other;
      std::vector<std::string> arguments;
    } starts[] = {{one_end, one_runs, two_end, {"one", "--listen"}},
                  {two_end, two_runs, one_end, {"two", "--listen"}}};
    for (const auto& start : starts) {
      if (start.runs) {
        EXPECT_EQ(OwnArguments(start.start.out), start.arguments);
      } else {
        EXPECT_EQ(start.start.out.find(kOwnArguments), std::string::npos);
        ASSERT_EQ(Handovers(start.other.out), 1u) << start.other.out;
        EXPECT_EQ(HandedOver(start.other.out), start.arguments);
      }
    }
    if (one_runs && two_runs) {
      EXPECT_EQ(Handovers(one_end.out) + Handovers(two_end.out), 0u);
    }
  }
}

// A later start from a shell in another folder means a relative path in
// that folder: the window's app is given the later start's working
// directory, a full path, with its arguments. Started from cmd, which
// changes to the folder first.
TEST(Handover, ALaterStartsWorkingDirectoryComesWithItsArguments) {
  const std::wstring folder = TestbedsFolder() + L"caf\u00e9 notes";
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t full[MAX_PATH] = {};
  ASSERT_NE(GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr), 0u);
  wchar_t system[MAX_PATH] = {};
  ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
  std::unique_ptr<RunningProcess> first = StartListening();

  RunningProcess later(std::wstring(system) + L"\\cmd.exe",
                       L"/c cd /d \"" + folder + L"\" && \"" + Install() + L"\" notes.txt");
  const ProcessOutcome later_end = later.Finish(kStepTimeoutMs);
  EXPECT_EQ(later_end.exit_code, 0u) << later_end.err;
  EXPECT_EQ(later_end.out.find(kOwnArguments), std::string::npos) << "no app of its own";

  const ProcessOutcome open = CloseAndFinish(*first);
  RemoveDirectoryW(folder.c_str());
  ASSERT_EQ(Handovers(open.out), 1u) << open.out;
  EXPECT_EQ(HandedOver(open.out), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(HandedOverDirectory(open.out), ToUtf8(full));
}

// A later start that finds no window to take it starts as it always did:
// an app that never listens, another install's listening window.
TEST(Handover, WithoutAListeningWindowOfThisInstallALaterStartOpensItsOwn) {
  const TestbedCopy other(TestbedsFolder() + L"handover",
                          TestbedsFolder() + L"handover_other_install", L"");
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(WithExecutableOfItsOwn(other));
  const struct {
    const char* name;
    std::wstring first_install;
    std::wstring first_arguments;
  } cases[] = {
      {"the open app never listens", Install(), L"first"},
      {"the listening window is another install's", other.root() + L"\\orvat.exe",
       L"first --listen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunningProcess first(c.first_install, c.first_arguments);
    ASSERT_TRUE(first.WaitForOutput(kOwnArguments, kStepTimeoutMs));
    if (c.first_arguments.find(L"--listen") != std::wstring::npos) {
      ASSERT_TRUE(first.WaitForOutput(kListening, kStepTimeoutMs));
    }
    RunningProcess later(Install(), L"later");
    const ProcessOutcome later_end = CloseAndFinish(later);
    EXPECT_EQ(later_end.exit_code, 0u);
    EXPECT_EQ(OwnArguments(later_end.out), std::vector<std::string>{"later"});
    const ProcessOutcome first_end = CloseAndFinish(first);
    EXPECT_EQ(Handovers(first_end.out), 0u) << first_end.out;
  }
}

// A listening window whose engine does not take the "started" call keeps
// nothing: its app returned after it listened (the engine then refuses what
// the host sends it), or the engine refuses the host's messages while the
// app runs. The window gives the claim back and answers that it did not
// take the list; the later start opens its own window with its share.
TEST(Handover, AWindowWhoseEngineRefusesTheListLeavesItWithTheLaterStart) {
  const struct {
    const char* name;
    std::wstring first_arguments;
    std::vector<std::wstring> first_environment;
    const char* ready;
  } cases[] = {
      {"the app returned after it listened", L"first --listen --return", {}, "RETURNED\n"},
      {"the engine refuses the host's messages",
       L"first --listen",
       {L"ORVAT_ENGINE_STANDIN_STRICT=deaf-teardown,no-destroy-in-callback,refuse-host-messages"},
       kListening},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Share share(L"refused", {"not lost", std::nullopt, std::nullopt});
    RunningProcess first(Install(), c.first_arguments, c.first_environment);
    ASSERT_TRUE(first.WaitForOutput(kListening, kStepTimeoutMs));
    ASSERT_TRUE(first.WaitForOutput(c.ready, kStepTimeoutMs));
    RunningProcess later(Install(), L"later", share.Environment());
    const ProcessOutcome later_end = CloseAndFinish(later);
    EXPECT_EQ(later_end.exit_code, 0u);
    const std::vector<std::string> own = OwnArguments(later_end.out);
    ASSERT_EQ(own.size(), 3u) << "the later start has no window of its own\n" << later_end.out;
    EXPECT_EQ(own[2], "{\"content\":\"not lost\"}");
    const ProcessOutcome first_end = CloseAndFinish(first);
    EXPECT_EQ(Handovers(first_end.out), 0u) << first_end.out;
  }
}

// A handover's notice as the later start sends it: its process id and the
// value of its section's handle there.
std::string NoticeBytes(DWORD sender, uint64_t section, uint32_t reserved = 0) {
  const HandoverNotice notice = {sender, reserved, section};
  return std::string(reinterpret_cast<const char*>(&notice), sizeof(notice));
}

// Sends the window a WM_COPYDATA as another process would; the answer, or
// -1 when the send failed.
LRESULT SendCopyData(HWND window, ULONG_PTR tag, const std::string& bytes) {
  COPYDATASTRUCT copy = {tag, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                           SMTO_ABORTIFHUNG, kStepTimeoutMs, &answer)) {
    return -1;
  }
  return static_cast<LRESULT>(answer);
}

// The claim as this process sees it through its own view of the section.
LONG ClaimIn(const void* view) {
  return InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(const_cast<void*>(view)), 0,
                                    0);
}

// The value, in the later start's process, of the section its handover
// waits in, found by trying its handle values as another program of the
// same user could; waited for until it is there, which is the sign that the
// handover is under way: the notice names it next. Empty when the start
// ended or never made one.
std::optional<uint64_t> HandoverSectionOf(RunningProcess& later) {
  const ULONGLONG deadline = GetTickCount64() + kStepTimeoutMs;
  while (GetTickCount64() < deadline) {
    for (uintptr_t value = 4; value < 0x4000; value += 4) {
      HANDLE copy = nullptr;
      if (!DuplicateHandle(later.process(), reinterpret_cast<HANDLE>(value), GetCurrentProcess(),
                           &copy, FILE_MAP_READ, FALSE, 0)) {
        continue;
      }
      const UniqueHandle section(copy);
      const UniqueMappedView view(MapViewOfFile(copy, FILE_MAP_READ, 0, 0, 0));
      MEMORY_BASIC_INFORMATION region = {};
      if (view == nullptr || VirtualQuery(view.get(), &region, sizeof(region)) == 0 ||
          region.RegionSize < kHandoverMessageOffset + 12) {
        continue;
      }
      const auto* message = static_cast<const uint8_t*>(view.get()) + kHandoverMessageOffset;
      DWORD sender = 0;
      std::memcpy(&sender, message + 8, sizeof(sender));
      if (std::memcmp(message, "ORVH", 4) == 0 && sender == later.id()) return value;
    }
    if (WaitForSingleObject(later.process(), 10) == WAIT_OBJECT_0) return std::nullopt;
  }
  return std::nullopt;
}

// What the earlier design named its section and its claim: another program
// that opened them by name could read the share, or take the claim.
void ExpectNothingToOpenByName(DWORD later_start) {
  const std::wstring id = std::to_wstring(later_start);
  for (const wchar_t* prefix : {L"Local\\", L"Global\\", L""}) {
    const std::wstring message = prefix + std::wstring(L"OrvatHandoverMessage-") + id;
    const std::wstring claim = prefix + std::wstring(L"OrvatHandoverClaim-") + id;
    EXPECT_EQ(UniqueHandle(OpenFileMappingW(FILE_MAP_READ, FALSE, message.c_str())), nullptr);
    EXPECT_EQ(UniqueHandle(OpenSemaphoreW(SYNCHRONIZE, FALSE, claim.c_str())), nullptr);
    EXPECT_EQ(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, claim.c_str())), nullptr);
    EXPECT_EQ(UniqueHandle(OpenEventW(SYNCHRONIZE, FALSE, claim.c_str())), nullptr);
  }
}

// A listening window whose thread does not run: the later start waits the
// bound, takes its claim and starts on its own with everything it was
// given. Once the window runs again, the notice reaches it late (as Windows
// delivers a send that timed out; Wine drops it, so the test sends it): it
// finds the claim taken and passes nothing on, so the share is not shown
// twice. A window that is gone while the later start waits (its process
// ended once the handover was under way) leaves it the same way, without
// the wait. While it waits, nothing of the handover can be opened by name.
TEST(Handover, AWindowThatDoesNotAnswerOrGoesLeavesTheLaterStartItsOwnWindow) {
  const struct {
    const char* name;
    bool ends_while_waited_for;
  } cases[] = {{"does not answer", false}, {"ends during the handover", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Share share(L"stall", {"kept", std::nullopt, std::nullopt});
    std::unique_ptr<RunningProcess> first = StartListening();
    const HWND open_window = MainWindowOfProcess(first->id());
    const UniqueHandle window_thread = WindowThreadOf(first->id());
    ASSERT_NE(window_thread, nullptr);
    ASSERT_NE(SuspendThread(window_thread.get()), static_cast<DWORD>(-1));
    const ULONGLONG started = GetTickCount64();
    RunningProcess later(Install(), L"later", share.Environment());
    const std::optional<uint64_t> section = HandoverSectionOf(later);
    ASSERT_TRUE(section) << "the later start made no handover";
    ExpectNothingToOpenByName(later.id());
    if (c.ends_while_waited_for) TerminateProcess(first->process(), 1);
    ASSERT_TRUE(later.WaitForOutput(kOwnArguments, kStepTimeoutMs));
    const ULONGLONG waited = GetTickCount64() - started;
    if (!c.ends_while_waited_for) {
      EXPECT_GE(waited, kHandoverAnswerTimeoutMs - 100) << "the bound is waited for";
    }
    ResumeThread(window_thread.get());
    if (!c.ends_while_waited_for) {
      EXPECT_NE(SendCopyData(open_window, kHandoverCopyDataTag, NoticeBytes(later.id(), *section)),
                kHandoverAccepted)
          << "a window that came late took a list its later start kept";
    }
    const ProcessOutcome later_end = CloseAndFinish(later);
    EXPECT_EQ(later_end.exit_code, 0u);
    const std::vector<std::string> own = OwnArguments(later_end.out);
    ASSERT_EQ(own.size(), 3u) << later_end.out;
    EXPECT_EQ(own[2], "{\"content\":\"kept\"}");
    if (!c.ends_while_waited_for) {
      const ProcessOutcome first_end = CloseAndFinish(*first);
      EXPECT_EQ(Handovers(first_end.out), 0u) << "passed on after it was given up";
    }
  }
}

// A section as a later start leaves its message in, made here and placed in
// another process's handle table, as if that process had made it: the claim,
// the length (the message's own unless given) and the message; or fewer
// bytes than the length, a section that is larger, one the window can only
// read, or one made with reserved pages of which only the first `committed`
// bytes' pages are committed (and written).
class PlacedSection {
 public:
  struct Shape {
    std::vector<uint8_t> message;
    std::optional<uint64_t> length = std::nullopt;
    LONG claim = kClaimOpen;
    size_t section_size = 0;  // at least what the bytes take
    bool read_only = false;
    std::optional<size_t> committed = std::nullopt;
  };

  PlacedSection(HANDLE owner, const Shape& shape) {
    const size_t size = std::max(shape.section_size, kHandoverMessageOffset + shape.message.size());
    const DWORD reserve = shape.committed ? SEC_RESERVE : 0;
    section_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | reserve,
                                      static_cast<DWORD>(uint64_t{size} >> 32),
                                      static_cast<DWORD>(size), nullptr));
    if (section_ == nullptr) return;
    view_.reset(MapViewOfFile(section_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (view_ == nullptr) return;
    std::vector<uint8_t> bytes(kHandoverMessageOffset);
    const uint64_t length = shape.length.value_or(shape.message.size());
    std::memcpy(bytes.data() + kHandoverClaimOffset, &shape.claim, sizeof(shape.claim));
    std::memcpy(bytes.data() + kHandoverLengthOffset, &length, sizeof(length));
    bytes.insert(bytes.end(), shape.message.begin(), shape.message.end());
    size_t written = bytes.size();
    if (shape.committed) {
      const size_t committed = std::min(written, *shape.committed);
      if (committed != 0 &&
          VirtualAlloc(view_.get(), committed, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        return;
      }
      // Wine lets the bytes be written where Windows would fault; they are
      // there for a window that reads pages VirtualQuery calls reserved.
      if (!ReservedSectionPagesCanBeWritten()) written = committed;
    }
    std::copy(bytes.begin(), bytes.begin() + written, static_cast<uint8_t*>(view_.get()));
    HANDLE placed = nullptr;
    const DWORD access = shape.read_only ? FILE_MAP_READ : FILE_MAP_READ | FILE_MAP_WRITE;
    if (DuplicateHandle(GetCurrentProcess(), section_.get(), owner, &placed, access, FALSE, 0)) {
      value_ = reinterpret_cast<uintptr_t>(placed);
    }
  }
  bool ok() const { return value_ != 0; }
  uint64_t value() const { return value_; }
  // Empty while the claim's page is not committed: reading it would fault.
  std::optional<LONG> claim() const {
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(view_.get(), &region, sizeof(region)) == 0 || region.State != MEM_COMMIT) {
      return std::nullopt;
    }
    return ClaimIn(view_.get());
  }

 private:
  UniqueHandle section_;
  UniqueMappedView view_;
  uint64_t value_ = 0;
};

// A message whose end is nothing but the length words of empty arguments,
// all zero, from `zeros_from` on to the end of `size` bytes; so it decodes
// whether those bytes are written or not.
std::vector<uint8_t> MessageEndingInZeros(DWORD sender, size_t zeros_from, size_t size) {
  // No working directory: the count follows the header's first 16 bytes.
  std::vector<uint8_t> message = *EncodeHandover({sender, "", {"x"}});
  const size_t empty_arguments = (size - message.size()) / 4;
  message.resize(message.size() + 4 * empty_arguments, 0);
  const uint32_t count = static_cast<uint32_t>(1 + empty_arguments);
  std::memcpy(message.data() + 16, &count, sizeof(count));
  EXPECT_LE(message.size() - 4 * empty_arguments, zeros_from);
  return message;
}

// A handle of another kind than a section, placed in `owner`'s table.
uint64_t PlacedEvent(HANDLE owner, UniqueHandle& event) {
  event.reset(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  HANDLE placed = nullptr;
  DuplicateHandle(GetCurrentProcess(), event.get(), owner, &placed, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return reinterpret_cast<uintptr_t>(placed);
}

// The window takes a handover only from another process that runs its own
// orvat.exe, and only a section there that holds one whole message of ours
// behind an open claim. Everything else is refused at once, leaves the
// claim as it was and never reaches the app; then a well-formed one is
// taken, so the refusals were the window's decision, not a dead channel.
// The sender of this install is a start that opened its own window (it was
// there before anyone listened); this test puts the sections into its
// handle table.
TEST(Handover, ForeignAndMalformedMessagesAreRefusedWithoutReachingTheApp) {
  const TestbedCopy other(TestbedsFolder() + L"handover",
                          TestbedsFolder() + L"handover_foreign_install", L"");
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(WithExecutableOfItsOwn(other));
  const std::wstring other_exe = other.root() + L"\\orvat.exe";
  RunningProcess sender(Install(), L"sender");
  ASSERT_TRUE(sender.WaitForOutput(kOwnArguments, kStepTimeoutMs));
  RunningProcess stranger(other_exe, L"stranger");
  ASSERT_TRUE(stranger.WaitForOutput(kOwnArguments, kStepTimeoutMs));
  std::unique_ptr<RunningProcess> first = StartListening();
  const HWND window = MainWindowOfProcess(first->id());

  const DWORD from = sender.id();
  const std::vector<uint8_t> good = *EncodeHandover({from, "C:\\", {"from", "the sender"}});
  const std::vector<uint8_t> other_sender = *EncodeHandover({from + 4, "C:\\", {"x"}});
  std::vector<uint8_t> bad_utf8 = good, trailing = good, truncated = good, wrong_version = good;
  bad_utf8.back() = 0xFF;
  trailing.push_back(0);
  truncated.pop_back();
  wrong_version[4] = 3;
  const std::vector<uint8_t> garbage = {'h', 'e', 'l', 'l', 'o'};
  using Shape = PlacedSection::Shape;
  UniqueHandle event;
  const uint64_t event_value = PlacedEvent(sender.process(), event);
  ASSERT_NE(event_value, 0u);

  const struct {
    const char* name;
    ULONG_PTR tag;
    std::optional<Shape> section;  // placed in `owner`, named by the notice
    HANDLE owner;
    DWORD named_process;
    std::optional<uint64_t> named_value;   // instead of the section's
    std::optional<std::string> copy_data;  // instead of the notice
    uint32_t reserved = 0;                 // the notice's
  } cases[] = {
      {"another tag", kHandoverCopyDataTag + 1, Shape{good}, sender.process(), from},
      {"no notice", kHandoverCopyDataTag, Shape{good}, sender.process(), from, {}, ""},
      {"a notice one byte short",
       kHandoverCopyDataTag,
       Shape{good},
       sender.process(),
       from,
       {},
       NoticeBytes(from, 0).substr(1)},
      {"a notice with its reserved word set",
       kHandoverCopyDataTag,
       Shape{good},
       sender.process(),
       from,
       {},
       std::nullopt,
       1},
      {"a process that is not orvat.exe", kHandoverCopyDataTag,
       Shape{*EncodeHandover({GetCurrentProcessId(), "C:\\", {"x"}})}, GetCurrentProcess(),
       GetCurrentProcessId()},
      {"an orvat.exe of another install", kHandoverCopyDataTag,
       Shape{*EncodeHandover({stranger.id(), "C:\\", {"x"}})}, stranger.process(), stranger.id()},
      {"the window's own process", kHandoverCopyDataTag,
       Shape{*EncodeHandover({first->id(), "C:\\", {"x"}})}, first->process(), first->id()},
      {"a process that is gone", kHandoverCopyDataTag, std::nullopt, nullptr, 0xFFFFFFF0u, 4},
      {"a value that names nothing", kHandoverCopyDataTag, std::nullopt, nullptr, from, 0xFFFFFC},
      {"a value that names an event", kHandoverCopyDataTag, std::nullopt, nullptr, from,
       event_value},
      {"a section the window may only read", kHandoverCopyDataTag,
       Shape{good, std::nullopt, kClaimOpen, 0, true}, sender.process(), from},
      {"a claim the sender took", kHandoverCopyDataTag,
       Shape{good, std::nullopt, kClaimTakenBySender}, sender.process(), from},
      {"a claim a window took", kHandoverCopyDataTag,
       Shape{good, std::nullopt, kClaimTakenByWindow}, sender.process(), from},
      {"a claim a window is passing on", kHandoverCopyDataTag,
       Shape{good, std::nullopt, kClaimPassing}, sender.process(), from},
      {"garbage", kHandoverCopyDataTag, Shape{garbage}, sender.process(), from},
      {"invalid UTF-8", kHandoverCopyDataTag, Shape{bad_utf8}, sender.process(), from},
      {"a trailing byte", kHandoverCopyDataTag, Shape{trailing}, sender.process(), from},
      {"truncated", kHandoverCopyDataTag, Shape{truncated}, sender.process(), from},
      {"another version", kHandoverCopyDataTag, Shape{wrong_version}, sender.process(), from},
      {"a section smaller than its length", kHandoverCopyDataTag, Shape{good, 1 << 20},
       sender.process(), from},
      {"a length over the limit in a section that holds it", kHandoverCopyDataTag,
       Shape{good, kHandoverMessageLimit + 1, kClaimOpen, kHandoverMessageLimit + 64},
       sender.process(), from},
      {"the message of another sender", kHandoverCopyDataTag, Shape{other_sender}, sender.process(),
       from},
      {"a section whose pages are only reserved", kHandoverCopyDataTag,
       Shape{good, std::nullopt, kClaimOpen, 0, false, 0}, sender.process(), from},
      {"a message that runs on into reserved pages", kHandoverCopyDataTag,
       Shape{MessageEndingInZeros(from, 4096 - kHandoverMessageOffset,
                                  2 * 4096 - kHandoverMessageOffset),
             std::nullopt, kClaimOpen, 0, false, 4096},
       sender.process(), from},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PlacedSection> section;
    if (c.section) {
      section.emplace(c.owner, *c.section);
      ASSERT_TRUE(section->ok());
    }
    const uint64_t value = c.named_value ? *c.named_value : section ? section->value() : 0;
    const std::string notice =
        c.copy_data ? *c.copy_data : NoticeBytes(c.named_process, value, c.reserved);
    EXPECT_NE(SendCopyData(window, c.tag, notice), kHandoverAccepted);
    if (section && section->claim()) {
      EXPECT_EQ(*section->claim(), c.section->claim) << "the claim was changed";
    }
  }
  const PlacedSection section(sender.process(), Shape{good});
  ASSERT_TRUE(section.ok());
  EXPECT_EQ(SendCopyData(window, kHandoverCopyDataTag, NoticeBytes(from, section.value())),
            kHandoverAccepted);
  EXPECT_EQ(section.claim(), std::optional<LONG>(kClaimTakenByWindow));
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0) << "the event was left alone";

  const ProcessOutcome open = CloseAndFinish(*first);
  EXPECT_EQ(open.exit_code, 0u);
  ASSERT_EQ(Handovers(open.out), 1u) << open.out;
  EXPECT_EQ(HandedOver(open.out), (std::vector<std::string>{"from", "the sender"}));
  EXPECT_EQ(open.out.find("FOREIGN"), std::string::npos) << open.out;
  EXPECT_EQ(CloseAndFinish(sender).exit_code, 0u);
  EXPECT_EQ(CloseAndFinish(stranger).exit_code, 0u);
}

// The last number of each line the app printed after `key`, in order.
std::vector<uint64_t> NumbersAfter(const std::string& out, const std::string& key) {
  std::vector<uint64_t> numbers;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind(key + " ", 0) == 0) numbers.push_back(std::stoull(line.substr(line.rfind(' '))));
  }
  return numbers;
}

// The largest messages a sender can make the window take: one argument that
// fills the limit, and as many empty arguments as the limit on their number
// allows. The window holds at most three times a message's size for it (the
// process's peak working set, which the app reads after each call, rises by
// no more); one argument more than allowed, or 64 MiB of empty arguments, is
// refused before anything is held for it. How long the window's thread
// takes for each, beside a typical share, is printed, not judged.
TEST(Handover, TheLargestMessagesAreBoundedInMemoryAndTheMostArgumentsInNumber) {
  RunningProcess sender(Install(), L"sender");
  ASSERT_TRUE(sender.WaitForOutput(kOwnArguments, kStepTimeoutMs));
  RunningProcess first(Install(), L"first --listen --sizes");
  ASSERT_TRUE(first.WaitForOutput("PEAK 0 ", kStepTimeoutMs));
  const HWND window = MainWindowOfProcess(first.id());
  const DWORD from = sender.id();
  const std::string directory = "C:\\Users\\someone";
  const size_t fixed = 4 * 5 + directory.size();  // header, directory, count
  const auto encoded = [&](std::vector<std::string> arguments) {
    return *EncodeHandover({from, directory, std::move(arguments)});
  };
  std::vector<uint8_t> empty_arguments = encoded({});
  empty_arguments.resize(kHandoverMessageLimit, 0);
  const uint32_t as_many_as_fit = static_cast<uint32_t>((kHandoverMessageLimit - fixed) / 4);
  std::memcpy(empty_arguments.data() + fixed - 4, &as_many_as_fit, sizeof(as_many_as_fit));
  std::vector<uint8_t> one_too_many = encoded(std::vector<std::string>(kHandoverArgumentLimit));
  one_too_many.resize(one_too_many.size() + 4, 0);
  const uint32_t count = static_cast<uint32_t>(kHandoverArgumentLimit + 1);
  std::memcpy(one_too_many.data() + fixed - 4, &count, sizeof(count));

  const struct {
    const char* name;
    std::vector<uint8_t> message;
    bool taken;
  } cases[] = {
      {"a typical share", encoded({"--share", "{\"content\":\"Photos from the holiday\"}"}), true},
      {"one argument that fills the limit",
       encoded({"--share", std::string(kHandoverMessageLimit - fixed - 4 - 7 - 4, 'x')}), true},
      {"the most empty arguments allowed",
       encoded(std::vector<std::string>(kHandoverArgumentLimit)), true},
      {"one argument more than allowed", one_too_many, false},
      {"64 MiB of empty arguments", empty_arguments, false},
  };
  size_t taken = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.message.size(), kHandoverMessageLimit);
    const PlacedSection section(sender.process(), PlacedSection::Shape{c.message});
    ASSERT_TRUE(section.ok());
    const ULONGLONG sent = GetTickCount64();
    const LRESULT answer =
        SendCopyData(window, kHandoverCopyDataTag, NoticeBytes(from, section.value()));
    const ULONGLONG answered = GetTickCount64();
    std::printf("the window's thread for %s (%zu bytes): %llu ms\n", c.name, c.message.size(),
                static_cast<unsigned long long>(answered - sent));
    EXPECT_EQ(answer == kHandoverAccepted, c.taken);
    if (!c.taken) continue;
    ++taken;
    ASSERT_TRUE(first.WaitForOutput("PEAK " + std::to_string(taken) + " ", kStepTimeoutMs));
  }
  const ProcessOutcome open = CloseAndFinish(first);
  const std::vector<uint64_t> peaks = NumbersAfter(open.out, "PEAK");
  const std::vector<uint64_t> sizes = NumbersAfter(open.out, "STARTED-BYTES");
  ASSERT_EQ(sizes.size(), 3u) << open.out;
  ASSERT_EQ(peaks.size(), 4u) << open.out;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const uint64_t message = cases[i].message.size();
    EXPECT_LE(sizes[i], message + 64) << "the call is hardly larger than the message";
    // Signed: Wine's peak was seen a little lower after a small call.
    const int64_t rise = static_cast<int64_t>(peaks[i + 1]) - static_cast<int64_t>(peaks[i]);
    std::printf("the peak working set rose by %lld bytes for %s\n", static_cast<long long>(rise),
                cases[i].name);
    if (message >= (1u << 20)) {
      EXPECT_LE(rise, static_cast<int64_t>(3 * message))
          << "held " << rise / static_cast<int64_t>(message) << " times the message's size";
    }
  }
  EXPECT_EQ(CloseAndFinish(sender).exit_code, 0u);
}

}  // namespace

}  // namespace orvat::test
