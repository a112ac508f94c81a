#include "support/test_database.hpp"

#include <cstdlib>
#include <random>

#include "store/postgres.hpp"

namespace vantoria::testing {
namespace {

const char* postgres_server() {
  const char* uri = std::getenv("VANTORIA_TEST_POSTGRES");
  return uri && *uri ? uri : nullptr;
}

// The URI with another database in place of the one it names.
std::string with_database(const std::string& uri, const std::string& name) {
  const auto query = uri.find('?');
  const auto slash = uri.rfind('/', query);
  return uri.substr(0, slash + 1) + name + (query == std::string::npos ? "" : uri.substr(query));
}

}  // namespace

TestDatabase::TestDatabase() {
  const auto tag = std::to_string(std::random_device{}());
  folder_ = std::filesystem::temp_directory_path() / ("vantoria-server-test-" + tag);
  std::filesystem::create_directories(folder_);
  if (const char* server = postgres_server()) {
    database_name_ = "test_" + tag;
    PostgresDatabase(server).execute(("CREATE DATABASE " + database_name_).c_str());
    location_ = with_database(server, database_name_);
  } else {
    location_ = (folder_ / "operator.db").string();
  }
}

TestDatabase::~TestDatabase() {
  if (is_postgres()) {
    try {
      PostgresDatabase(postgres_server()).execute(("DROP DATABASE " + database_name_ + " WITH (FORCE)").c_str());
    } catch (const std::exception&) {
      // The cluster is thrown away after the run anyway.
    }
  }
  std::filesystem::remove_all(folder_);
}

}  // namespace vantoria::testing
