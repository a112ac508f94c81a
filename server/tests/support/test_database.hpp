#pragma once
#include <filesystem>
#include <string>

namespace vantoria::testing {

// A fresh store for one test, removed afterwards: a SQLite file in a
// temporary folder, or, when VANTORIA_TEST_POSTGRES names a PostgreSQL
// server (a connection URI to its maintenance database), a database of its
// own there.
class TestDatabase {
 public:
  TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  ~TestDatabase();

  // What --db takes: the file's path or the database's URI.
  const std::string& location() const { return location_; }
  bool is_postgres() const { return !database_name_.empty(); }
  // A folder for the test's other files.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string database_name_;
  std::string location_;
};

}  // namespace vantoria::testing
