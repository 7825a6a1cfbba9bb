// orvat.exe end to end: which registrars the engine is asked for and in what
// order, which handlers go in first, and a start without one of the plugin
// libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_report.h"
#include "plugin_list.h"
#include "process_runner.h"

namespace {

constexpr wchar_t kRegistrationTestbed[] = L"plugins_registration";
constexpr char kWindowChannel[] = "bitsdojo/window";

std::string StandinChannel(const char* plugin_name) {
  return std::string("standin/") + plugin_name;
}

TEST(PluginRegistration, FifteenLookUpsInTableOrderWithTheWindowChannelFirst) {
  const ProcessOutcome outcome = RunProcess(e2e::Testbed(kRegistrationTestbed), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  EXPECT_EQ(outcome.err, "");

  std::vector<std::string> expected_lookups;
  std::vector<std::string> expected_handlers = {kWindowChannel};
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    expected_lookups.push_back(plugin.name);
    if (plugin.library != nullptr) expected_handlers.push_back(StandinChannel(plugin.name));
  }
  EXPECT_EQ(e2e::Reported(outcome.out, "LOOKUP"), expected_lookups) << outcome.out;
  EXPECT_EQ(e2e::Reported(outcome.out, "HANDLER"), expected_handlers) << outcome.out;

  // Each library's handler answers, counts one registration, and was given
  // the registrar the engine handed out for its own name.
  const std::vector<std::string> registrars = e2e::Reported(outcome.out, "REGISTRAR");
  ASSERT_EQ(registrars.size(), expected_lookups.size()) << outcome.out;
  std::vector<std::string> handles;
  for (size_t i = 0; i < registrars.size(); ++i) {
    const std::string prefix = expected_lookups[i] + " ";
    ASSERT_EQ(registrars[i].rfind(prefix, 0), 0u) << registrars[i];
    handles.push_back(registrars[i].substr(prefix.size()));
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(handles[i], handles[j]) << "one registrar per plugin name";
    }
  }
  size_t row = 0;
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    const std::string handle = handles[row++];
    if (plugin.library == nullptr) continue;
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, "ANSWER " + StandinChannel(plugin.name)),
              std::string(plugin.name) + " 1 " + handle);
  }
}

// A copy of a testbed folder made of hard links (copies where links fail),
// less one file, removed again when it goes out of scope.
class TestbedCopy {
 public:
  TestbedCopy(const std::wstring& source, const std::wstring& destination,
              const std::wstring& left_out)
      : root_(destination) {
    RemoveTree(root_);
    ok_ = CopyTree(source, root_, left_out);
  }
  ~TestbedCopy() { RemoveTree(root_); }
  TestbedCopy(const TestbedCopy&) = delete;
  TestbedCopy& operator=(const TestbedCopy&) = delete;

  bool ok() const { return ok_; }
  const std::wstring& root() const { return root_; }

 private:
  template <typename Visit>
  static void ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }

  static bool CopyTree(const std::wstring& from, const std::wstring& to,
                       const std::wstring& left_out) {
    bool ok = CreateDirectoryW(to.c_str(), nullptr) != FALSE;
    ForEachEntry(from, [&](const std::wstring& name, bool is_folder) {
      if (name == left_out) return;
      const std::wstring source = from + L"\\" + name;
      const std::wstring target = to + L"\\" + name;
      if (is_folder) {
        ok = CopyTree(source, target, left_out) && ok;
      } else if (!CreateHardLinkW(target.c_str(), source.c_str(), nullptr)) {
        ok = CopyFileW(source.c_str(), target.c_str(), TRUE) && ok;
      }
    });
    return ok;
  }

  static void RemoveTree(const std::wstring& folder) {
    ForEachEntry(folder, [&](const std::wstring& name, bool is_folder) {
      const std::wstring path = folder + L"\\" + name;
      if (is_folder) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    });
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring root_;
  bool ok_ = false;
};

TEST(PluginRegistration, WithoutAnyOneLibraryTheLoaderRefusesToStart) {
  const std::wstring testbed = e2e::TestbedFolder(kRegistrationTestbed);
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    if (plugin.library == nullptr) continue;
    SCOPED_TRACE(plugin.name);
    const TestbedCopy copy(testbed, e2e::TestbedFolder(L"plugins_missing_library"), plugin.library);
    ASSERT_TRUE(copy.ok());
    const ProcessOutcome outcome = RunProcess(copy.root() + L"\\orvat.exe", L"");
    ASSERT_FALSE(outcome.timed_out);
    if (!outcome.started) continue;  // refused before the process existed
    EXPECT_NE(outcome.exit_code, 0u);
    // 1 would be the host's own failure: it ran, and the loader let it.
    EXPECT_NE(outcome.exit_code, 1u);
    EXPECT_EQ(outcome.out, "") << "the app ran";
  }
}

}  // namespace
