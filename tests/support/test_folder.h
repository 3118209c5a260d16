#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_path.h"

namespace grelvin {

// A new empty folder for the running test, named after it and this process, so that tests run
// side by side never share one. One level only: a parameterised test's "/" in its name becomes
// "_", so that removing the folder removes all of it. The caller removes it.
inline std::filesystem::path makeTestFolder(std::string_view prefix) {
  std::string testName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(testName.begin(), testName.end(), '/', '_');
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + testName);
  std::filesystem::create_directories(folder);
  return folder;
}

// The same folder, removed with everything in it when the object goes, also when the test fails
// (permissions given back first, so that a test that took them away cannot keep it there).
class TestFolder {
 public:
  explicit TestFolder(std::string_view prefix) : folder_(makeTestFolder(prefix)) {}
  ~TestFolder() {
    std::error_code error;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    for (auto entry = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      if (entry->is_directory(error) && !entry->is_symlink(error)) {
        std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
      }
    }
    std::filesystem::remove_all(folder_, error);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // As the program takes names: UTF-8 (the test folder's path may hold letters outside ASCII).
  std::string path(std::string_view name) const { return utf8Name(folder_ / filePath(name)); }
  std::string name() const { return utf8Name(folder_); }

 private:
  std::filesystem::path folder_;
};

}  // namespace grelvin
