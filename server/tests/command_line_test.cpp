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

#include "support/http_client.hpp"

namespace vantoria::testing {
namespace {

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("vantoria-cli-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string file_with(const std::string& name, const std::string& content) {
    const auto path = folder_ / name;
    std::ofstream(path) << content;
    return path.string();
  }

  // Runs the executable to completion; returns its exit status and output.
  std::pair<int, std::string> run(const std::string& arguments) {
    const auto command = std::string(VANTORIA_OPERATOR_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), output};
  }

  std::filesystem::path folder_;
};

TEST_F(CommandLine, ServeAnnouncesItsAddressFirstAndStopsCleanlyOnSigterm) {
  const auto db = (folder_ / "demo.db").string();
  const auto password = file_with("demo-password", "open sesame\n");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(VANTORIA_OPERATOR_EXECUTABLE, "vantoria-operator", "serve", "--listen", "127.0.0.1:0", "--db", db.c_str(),
          "--demo", "--demo-password-file", password.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* stdout_of_server = fdopen(out[0], "r");
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, stdout_of_server), nullptr);
  std::smatch match;
  const std::string first(line);
  ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(listening http://127\.0\.0\.1:(\d+)\n)"))) << first;
  ASSERT_NE(std::fgets(line, sizeof line, stdout_of_server), nullptr);
  EXPECT_EQ(std::string(line), "demo counter: username demo password open sesame\n");

  HttpClient client("127.0.0.1", static_cast<unsigned short>(std::stoi(match[1])));
  const auto login = client.post("/api/counters/login", {{"username", "demo"}, {"password", "open sesame"}});
  EXPECT_EQ(login.status, 200);

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fclose(stdout_of_server);
}

TEST_F(CommandLine, MistakesGetUsageAndStatusTwo) {
  for (const std::string arguments : {"", "frobnicate", "serve --db x.db", "serve --listen nowhere --db x.db",
                                      "serve --listen 127.0.0.1:99999 --db x.db", "serve --listen 127.0.0.1:0 --db x.db --bogus",
                                      "add-counter --db x.db --username u --name n --password-file /no/such/file"}) {
    const auto [status, output] = run(arguments);
    EXPECT_EQ(status, 2) << arguments;
    EXPECT_NE(output.find("usage: vantoria-operator"), std::string::npos) << arguments;
  }
}

TEST_F(CommandLine, AddCounterReadsThePasswordFromAFile) {
  const auto db = (folder_ / "shop.db").string();
  const auto password = file_with("password", "counter pass\n");
  const auto [status, output] =
      run("add-counter --db " + db + " --username shop1 --name 'Shop One' --password-file " + password + " --balance 250.5");
  EXPECT_EQ(status, 0) << output;
  const auto [again, refusal] =
      run("add-counter --db " + db + " --username shop1 --name 'Shop One' --password-file " + password);
  EXPECT_EQ(again, 1);
  EXPECT_NE(refusal.find("taken"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace vantoria::testing
