// What the engine is started on: its resource paths and entry arguments.
#ifndef ORVAT_EMBEDDING_PROJECT_PATHS_H_
#define ORVAT_EMBEDDING_PROJECT_PATHS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace flutter {

// The two engine options the host passes, by name; both 0.
struct EngineOptions {
  int32_t gpu_preference = 0;
  int32_t ui_thread_policy = 0;
};

struct ProjectPaths {
  // The three paths stay relative; the engine resolves them.
  explicit ProjectPaths(const std::wstring& base_directory)
      : asset_dir(base_directory + L"\\flutter_assets"),
        icu_data_file(base_directory + L"\\icudtl.dat"),
        aot_library_file(base_directory + L"\\app.so") {}

  void ReplaceEntryArguments(std::vector<std::string> arguments) {
    entry_arguments = std::move(arguments);
  }

  std::wstring asset_dir;
  std::wstring icu_data_file;
  std::wstring aot_library_file;
  std::string entry_function_name;  // empty: the engine's default entry
  std::vector<std::string> entry_arguments;
  EngineOptions engine_options;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_PROJECT_PATHS_H_
