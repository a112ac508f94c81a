// The executable's contract with whoever starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string_view>
#include <vector>

#include "support/http_client.hpp"

namespace vantoria::testing {
namespace {

// Runs the built executable as a separate process and checks what its caller sees: exit status,
// output and the served port. Short commands go through run, which waits for the end and collects
// all output. Servers are started with serve, which returns once the address line has been read,
// and must be ended with stop. Each test works in a temporary folder of its own that holds its
// databases and secret files and is deleted afterwards.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps tests that run at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("vantoria-cli-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string file_with(const std::string& name, const std::string& content) {
    const auto path = folder_ / name;
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // file before the path is handed to another process.
    std::ofstream(path) << content;
    return path.string();
  }

  // Runs the executable to completion; returns its exit status and output.
  std::pair<int, std::string> run(const std::string& arguments) {
    // Standard error is merged in, so usage texts and refusals can be found in the output. The
    // line passes through a shell, so arguments with spaces need quotes.
    const auto command = std::string(VANTORIA_OPERATOR_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
    // Waits for the process to end and returns a wait status, from which WEXITSTATUS takes the
    // exit code.
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), output};
  }

  // A `serve` process on a free loopback port of its own database, with
  // `options` added and, when given, TZ set to `zone` in its environment.
  struct Served {
    pid_t pid = 0;
    FILE* output = nullptr;  // its stdout, past the first line
    unsigned short port = 0;
  };

  Served serve(const std::vector<std::string>& options, const char* zone = nullptr) {
    // The first word is only the name the process sees as argv[0]; the file to run is given to
    // execve. Port 0 lets the system choose a free port, and the counter gives each server a new
    // database file.
    std::vector<std::string> words{
        "vantoria-operator", "serve", "--listen",
        "127.0.0.1:0",       "--db",  (folder_ / ("served-" + std::to_string(++served_count_) + ".db")).string()};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<std::string> environment;
    // An inherited TZ is always dropped, so the server sees either the zone given by the test or
    // none, and never two entries.
    for (char** entry = environ; *entry; ++entry)
      if (std::string_view(*entry).substr(0, 3) != "TZ=") environment.emplace_back(*entry);
    if (zone) environment.push_back(std::string("TZ=") + zone);
    // execve wants arrays of char pointers closed by a null. The pointers lead into the given
    // strings, so those must stay alive and unchanged until the call.
    const auto pointers = [](std::vector<std::string>& texts) {
      std::vector<char*> list;
      for (auto& text : texts) list.push_back(text.data());
      list.push_back(nullptr);
      return list;
    };
    // Both arrays are built before the fork, leaving the child nothing to allocate between fork
    // and execve.
    auto argv = pointers(words);
    auto envp = pointers(environment);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execve(VANTORIA_OPERATOR_EXECUTABLE, argv.data(), envp.data());
      // Reached only when execve fails. _exit ends the child without running the test program's
      // exit handlers or flushing its copied buffers.
      _exit(127);
    }
    // The parent must give up its write end, or reading would never reach end of file after the
    // child has ended.
    close(out[1]);
    Served served{child, fdopen(out[0], "r"), 0};
    char line[256] = {};
    std::smatch match;
    // Blocks until the server has printed a line, so the port is known before a test connects. If
    // the child ends first, the line is empty and the check below reports it.
    const std::string first(std::fgets(line, sizeof line, served.output) ? line : "");
    EXPECT_TRUE(std::regex_match(first, match, std::regex(R"(listening http://127\.0\.0\.1:(\d+)\n)"))) << first;
    // The match refers into the string it was made from, which is why the line is kept in a named
    // variable. Without a match the port stays 0.
    if (!match.empty()) served.port = static_cast<unsigned short>(std::stoi(match[1]));
    return served;
  }

  // Stops it with SIGTERM; true when it ended cleanly with status 0.
  static bool stop(Served& served) {
    kill(served.pid, SIGTERM);
    int status = 0;
    // Waits for the real end, so the process is gone before TearDown deletes the folder with its
    // database.
    waitpid(served.pid, &status, 0);
    fclose(served.output);
    // A process killed by the signal itself did not exit, so WIFEXITED is false and this counts as
    // a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::filesystem::path folder_;
  int served_count_ = 0;
};

TEST_F(CommandLine, ServeAnnouncesItsAddressFirstAndStopsCleanlyOnSigterm) {
  auto served = serve({"--demo", "--demo-password-file", file_with("demo-password", "open sesame\n")});
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, served.output), nullptr);
  // This is the second line, as serve has already read the first. The newline at the end of the
  // password file is not part of the password.
  EXPECT_EQ(std::string(line), "demo counter: username demo password open sesame\n");

  HttpClient client("127.0.0.1", served.port);
  const auto login = client.post("/api/counters/login", {{"username", "demo"}, {"password", "open sesame"}});
  EXPECT_EQ(login.status, 200);
  EXPECT_TRUE(stop(served));
}

// The terminals show Indian time: the server keeps it unless told another
// zone, whatever the machine's zone (TZ) is.
TEST_F(CommandLine, ServeKeepsTimesInItsOwnZoneWhateverTheEnvironmentSays) {
  const auto token_file = file_with("admin-token", "zone token\n");
  const struct {
    const char* what;
    std::vector<std::string> options;
    const char* offset;
  } cases[] = {
      {"by default, Indian time", {}, "+05:30"},
      {"--time-zone UTC", {"--time-zone", "UTC"}, "+00:00"},
      {"--time-zone Asia/Tokyo", {"--time-zone", "Asia/Tokyo"}, "+09:00"},
  };
  for (const auto& c : cases) {
    auto options = c.options;
    options.insert(options.end(), {"--admin-token-file", token_file});
    // New York is never at any of the three expected offsets, so a server that followed TZ would
    // fail every case.
    auto served = serve(options, "America/New_York");
    HttpClient client("127.0.0.1", served.port);
    const auto clock = client.get("/admin/clock", nlohmann::json::object(), "zone token").data();
    const auto iso8601 = clock.at("iso8601").get<std::string>();
    // The text has fixed positions: in "2026-01-31T09:05:07+05:30" the date takes 0 to 9, the time
    // 11 to 18, and the offset starts at 19.
    EXPECT_EQ(iso8601.substr(19), c.offset) << c.what << ": " << iso8601;
    EXPECT_EQ(iso8601.substr(0, 10), clock.at("date")) << c.what;
    EXPECT_EQ(iso8601.substr(11, 8), clock.at("time")) << c.what;
    EXPECT_TRUE(stop(served)) << c.what;
  }
}

TEST_F(CommandLine, MistakesGetUsageAndStatusTwo) {
  // Covers a missing or unknown command, missing or unknown options, an address without a port, a
  // port above 65535 and an unreadable password file. The zone names include a file and a folder
  // of the zone database that are not zones, and a path that leads out of it.
  for (const std::string arguments :
       {"", "frobnicate", "serve --db x.db", "serve --listen nowhere --db x.db",
        "serve --listen 127.0.0.1:99999 --db x.db", "serve --listen 127.0.0.1:0 --db x.db --bogus",
        "add-counter --db x.db --username u --name n --password-file /no/such/file",
        "serve --listen 127.0.0.1:0 --db x.db --time-zone Mars/Olympus",
        "serve --listen 127.0.0.1:0 --db x.db --time-zone zone.tab",
        "serve --listen 127.0.0.1:0 --db x.db --time-zone Asia",
        "post-message --db x.db --message hi --time-zone ../../etc/passwd", "backup --db x.db"}) {
    const auto [status, output] = run(arguments);
    EXPECT_EQ(status, 2) << arguments;
    EXPECT_NE(output.find("usage: vantoria-operator"), std::string::npos) << arguments;
  }
}

TEST_F(CommandLine, AddCounterReadsThePasswordFromAFile) {
  const auto db = (folder_ / "shop.db").string();
  const auto password = file_with("password", "counter pass\n");
  const auto [status, output] = run("add-counter --db " + db + " --username shop1 --name 'Shop One' --password-file " +
                                    password + " --balance 250.5");
  EXPECT_EQ(status, 0) << output;
  const auto [again, refusal] =
      run("add-counter --db " + db + " --username shop1 --name 'Shop One' --password-file " + password);
  // The command line itself is well formed, so a username already in use gives status 1 and not
  // the 2 of a usage mistake.
  EXPECT_EQ(again, 1);
  EXPECT_NE(refusal.find("taken"), std::string::npos) << refusal;
}

// The copy's size on stdout; a second backup to the same file, and one of a
// PostgreSQL store, are refused (status 1) and write nothing.
TEST_F(CommandLine, BackupWritesANewCopyOnlyOfASqliteStore) {
  const auto db = (folder_ / "shop.db").string();
  const auto copy = folder_ / "copy.db";
  // Run first so that there is a store at this path to back up.
  ASSERT_EQ(run("set-version --db " + db + " --version 1.0.0").first, 0);
  const auto [status, output] = run("backup --db " + db + " --to " + copy.string());
  EXPECT_EQ(status, 0) << output;
  // Compares the entire output, which includes standard error, so any extra message would fail the
  // test.
  EXPECT_EQ(output, "backup " + copy.string() + ": " + std::to_string(std::filesystem::file_size(copy)) + " bytes\n");

  const auto [again, refusal] = run("backup --db " + db + " --to " + copy.string());
  EXPECT_EQ(again, 1);
  EXPECT_NE(refusal.find("exists already"), std::string::npos) << refusal;
  const auto elsewhere = folder_ / "pg.db";
  const auto [postgres, pointer] = run("backup --db postgresql://vantoria@/operator --to " + elsewhere.string());
  EXPECT_EQ(postgres, 1);
  EXPECT_NE(pointer.find("\"Backups\" in server/README.md"), std::string::npos) << pointer;
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

}  // namespace
}  // namespace vantoria::testing
