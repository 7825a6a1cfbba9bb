// The stand-in engine's plain decisions: where the app's files are, which
// colours the view uses, how records reach the app's buffer, and how the
// creation properties are recorded as they came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette.h"
#include "paths.h"
#include "properties_record.h"
#include "text_record.h"

namespace orvat::test {
namespace {

using namespace orvat::standin::engine;

// Checks the engine's pure functions on tables of inputs and expected outputs, without starting an
// engine or an app. Most tests loop over a local array of cases and print the case's inputs or
// name on failure, so one run reports every failing row. The tests share no state and can run in
// any order. Paths are compared as exact strings: joining adds a separator only where the folder
// lacks one, and neither slashes nor dot segments are rewritten.
TEST(ResolveAgainstFolder, OnlyRelativePathsMoveIntoTheFolder) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* path;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"C:\\app", L"data\\app.so", L"C:\\app\\data\\app.so"},
      {L"C:\\app\\", L"data\\app.so", L"C:\\app\\data\\app.so"},
      {L"C:\\app", L"data/app.so", L"C:\\app\\data/app.so"},
      {L"C:\\app", L".\\data\\app.so", L"C:\\app\\.\\data\\app.so"},
      {L"C:\\app", L"..\\shared\\app.so", L"C:\\app\\..\\shared\\app.so"},
      {L"\\\\server\\share\\app", L"data\\icudtl.dat", L"\\\\server\\share\\app\\data\\icudtl.dat"},
      // Already anchored somewhere: left alone.
      {L"C:\\app", L"D:\\other\\app.so", L"D:\\other\\app.so"},
      {L"C:\\app", L"d:/other/app.so", L"d:/other/app.so"},
      {L"C:\\app", L"D:app.so", L"D:app.so"},
      {L"C:\\app", L"\\root\\app.so", L"\\root\\app.so"},
      {L"C:\\app", L"\\\\server\\share\\app.so", L"\\\\server\\share\\app.so"},
      {L"C:\\app", L"\\\\?\\C:\\long\\app.so", L"\\\\?\\C:\\long\\app.so"},
      // Nothing to resolve, or nothing to resolve against.
      {L"C:\\app", L"", L""},
      {L"", L"data\\app.so", L"data\\app.so"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveAgainstFolder(c.folder, c.path), c.expected)
        << "folder " << testing::PrintToString(std::wstring(c.folder)) << ", path "
        << testing::PrintToString(std::wstring(c.path));
  }
}

// The record must keep apart what the engine would treat alike: null and
// empty, relative and resolved, no vector and an empty one.
TEST(RecordOfProperties, KeepsEveryFieldAsItCame) {
  // The empty second entry must still leave a trace: entries are written as hex with a space
  // between them, so "hi" and "" become [6869 ].
  const char* two[] = {"hi", ""};
  // Serves two cases. With a count of 0 the vector is recorded as [], with a count of 1 as [null],
  // and a missing vector is plain null.
  const char* null_entry[] = {nullptr};
  struct Case {
    const char* name;
    FlutterDesktopEngineProperties properties;
    std::vector<std::string> expected;
  };
  // Wide paths are recorded as UTF-8, so U+00E9 in the second case comes out as the bytes C3 A9. A
  // null string is the bare word null, an empty one a pair of quotes.
  const Case cases[] = {
      {"as the host passes them",
       {L"data\\flutter_assets", L"data\\icudtl.dat", L"data\\app.so", "", 0, nullptr, 0, 0},
       {"assets_path \"data\\flutter_assets\"", "icu_data_path \"data\\icudtl.dat\"",
        "aot_library_path \"data\\app.so\"", "dart_entrypoint \"\"", "dart_entrypoint_argc 0",
        "dart_entrypoint_argv null", "gpu_preference 0", "ui_thread_policy 0"}},
      {"null strings, arguments, options",
       {nullptr, L"", L"C:\\caf\u00e9\\app.so", nullptr, 2, two, -1, 2},
       {"assets_path null", "icu_data_path \"\"", "aot_library_path \"C:\\caf\xc3\xa9\\app.so\"",
        "dart_entrypoint null", "dart_entrypoint_argc 2", "dart_entrypoint_argv [6869 ]",
        "gpu_preference -1", "ui_thread_policy 2"}},
      {"a vector without entries",
       {L"a", L"b", L"c", "main", 0, null_entry, 0, 0},
       {"assets_path \"a\"", "icu_data_path \"b\"", "aot_library_path \"c\"",
        "dart_entrypoint \"main\"", "dart_entrypoint_argc 0", "dart_entrypoint_argv []",
        "gpu_preference 0", "ui_thread_policy 0"}},
      {"a null entry",
       {L"a", L"b", L"c", "main", 1, null_entry, 0, 0},
       {"assets_path \"a\"", "icu_data_path \"b\"", "aot_library_path \"c\"",
        "dart_entrypoint \"main\"", "dart_entrypoint_argc 1", "dart_entrypoint_argv [null]",
        "gpu_preference 0", "ui_thread_policy 0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordOfProperties(c.properties), c.expected) << c.name;
  }
}

TEST(ExecutableFolder, IsTheFolderOfThisProgram) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // rfind with position 0 matches only at the start, which makes it a prefix test. Appending the
  // backslash also requires that the folder comes without a trailing one.
  EXPECT_EQ(std::wstring(path).rfind(folder + L"\\", 0), 0u);
  // Only the file name may follow the folder. For C:\a\b\t.exe the folder C:\a passes the prefix
  // test but fails here, because a separator still follows.
  EXPECT_EQ(std::wstring(path).find_first_of(L"\\/", folder.size() + 1), std::wstring::npos);
}

// Only a stored 0 means dark. A missing value and any other number tried here, such as 2, give the
// light palette.
TEST(PaletteForAppsUseLightTheme, DarkOnlyWhenAppsAskForDark) {
  struct Case {
    std::optional<DWORD> value;
    bool dark;
  };
  const Case cases[] = {
      {DWORD{0}, true}, {DWORD{1}, false}, {DWORD{2}, false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    const ViewPalette palette = PaletteForAppsUseLightTheme(c.value);
    const ViewPalette expected = c.dark ? kDarkPalette : kLightPalette;
    // A missing value is printed as -1 in the failure message.
    EXPECT_EQ(palette.background, expected.background) << (c.value ? int(*c.value) : -1);
    EXPECT_EQ(palette.text, expected.text) << (c.value ? int(*c.value) : -1);
  }
  // If both palettes had the same background, the background check above could not tell a wrong
  // choice from a right one.
  EXPECT_NE(kDarkPalette.background, kLightPalette.background);
}

// The newline ends each entry instead of separating entries, so an empty entry shows as a blank
// line and an empty record as no text. Repeated entries are kept.
TEST(FormatRecord, OneLinePerEntryKeepingEmptyEntries) {
  EXPECT_EQ(FormatRecord({}), "");
  EXPECT_EQ(FormatRecord({"A"}), "A\n");
  EXPECT_EQ(FormatRecord({"A", "", "A"}), "A\n\nA\n");
}

// The records of messages keep the latest entries in order, never more.
TEST(RecentEntries, KeepsTheLatestInOrderUpToItsCapacity) {
  struct Case {
    size_t capacity;
    std::vector<std::string> added;
    std::string text;
  };
  // With capacity 3, adding a to g pushes out a, b, c and d. An empty entry takes up a slot like
  // any other, and capacity 0 keeps nothing.
  const Case cases[] = {
      {3, {}, ""},
      {3, {"a", "b"}, "a\nb\n"},
      {3, {"a", "b", "c"}, "a\nb\nc\n"},
      {3, {"a", "b", "c", "d"}, "b\nc\nd\n"},
      {3, {"a", "b", "c", "d", "e", "f", "g"}, "e\nf\ng\n"},
      {1, {"a", "", "c"}, "c\n"},
      {3, {"a", "", "c"}, "a\n\nc\n"},
      {0, {"a"}, ""},
  };
  for (const Case& c : cases) {
    RecentEntries record(c.capacity);
    for (const std::string& entry : c.added) record.Add(entry);
    EXPECT_EQ(record.Text(), c.text)
        << "capacity " << c.capacity << ", " << testing::PrintToString(c.added);
  }
}

// The return value is the text's length without the NUL, whatever was copied. A caller can thus
// see truncation: 3 with capacity 1 means that only "a" arrived. The NUL is written only if it
// fits, so at capacity 3 the buffer is not terminated.
TEST(CopyToCallerBuffer, CopiesWhatFitsAndAlwaysReportsTheFullLength) {
  struct Case {
    size_t capacity;
    std::string written;  // what the buffer holds afterwards, up to capacity
  };
  // "abc" into a buffer pre-filled with '#'.
  const Case cases[] = {
      {0, ""},
      {1, "a"},
      {3, "abc"},                      // exact fit: no room for the NUL
      {4, std::string("abc\0", 4)},    // room for the NUL
      {6, std::string("abc\0##", 6)},  // nothing written past the NUL
  };
  for (const Case& c : cases) {
    // Eight bytes exceed the largest capacity tried, 6, so at least two filler bytes remain to
    // reveal a write past the limit.
    std::string buffer(8, '#');
    EXPECT_EQ(CopyToCallerBuffer("abc", buffer.data(), c.capacity), 3u)
        << "capacity " << c.capacity;
    EXPECT_EQ(buffer.substr(0, c.capacity), c.written) << "capacity " << c.capacity;
    // Everything from the capacity onward must still be filler.
    EXPECT_EQ(buffer.substr(c.capacity), std::string(8 - c.capacity, '#'))
        << "capacity " << c.capacity;
  }
  // A null buffer with capacity 0 is a valid way to ask for the length alone.
  EXPECT_EQ(CopyToCallerBuffer("abc", nullptr, 0), 3u);
  EXPECT_EQ(CopyToCallerBuffer("", nullptr, 0), 0u);
}

}  // namespace
}  // namespace orvat::test
