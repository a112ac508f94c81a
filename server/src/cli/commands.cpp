#include "cli/commands.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "cli/command_line.hpp"
#include "conformance/conformance_server.hpp"
#include "domain/local_clock.hpp"
#include "domain/refusal.hpp"
#include "operator_server.hpp"
#include "security/passwords.hpp"
#include "security/session_tokens.hpp"
#include "store/sqlite_backup.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

constexpr const char* kUsage = R"(usage: vantoria-operator <command> [options]

commands:
  serve --listen HOST:PORT --db STORE [--allow-origin ORIGIN]... [--demo]
        [--admin-token-file FILE] [--admin-listen HOST:PORT]
        [--admin-session-ttl SECONDS] [--office-dir DIR]
        [--demo-password-file FILE] [--demo-days N]
        [--token-ttl SECONDS] [--time-zone ZONE] [--threads N]
        [--ping-interval MS] [--ping-timeout MS] [--connect-timeout MS]
        [--replay-window SECONDS] [--replay-events N]
        [--live-sessions N] [--live-sessions-per-address N]
        [--connections N] [--connections-per-address N]
        [--tls-cert FILE --tls-key FILE]
      Serves the Counter API, and the live channel (Socket.IO) under
      /socket.io/. PORT 0 picks a free port. Once listening it prints
      "listening http://HOST:PORT" as its first line on stdout
      (https:// with TLS).
      --db                the store: a SQLite file's path (made if missing),
                          or a PostgreSQL connection URI (postgresql://...),
                          which any number of instances may share; keep its
                          password in ~/.pgpass or PGPASSFILE, not in the URI
      --allow-origin      a page origin allowed to call from a browser
                          (for the terminal: app://localhost); repeatable
      --demo              creates the demo world if missing, declares random
                          results, prints the demo counter's credentials
      --admin-token-file  turns on /admin/ with the token in FILE
      --admin-listen      serves /admin/ on this address instead, with admin
                          logins (cookie sessions); prints "admin listening
                          http://HOST:PORT" as the second line on stdout
      --admin-session-ttl seconds an admin login lasts after its last use,
                          default 28800
      --office-dir        the back office's pages (on the admin listener),
                          default office/ beside this program
      --demo-password-file  the demo counter's password (else a random one)
      --demo-days         days of past activity a new demo world gets,
                          default 60 (365 for a year; at most 3660)
      --token-ttl         seconds a login session lasts after its last
                          use, default 43200
      --time-zone         zone of draw times and of every time the server
                          writes, a name of the zone database; default
                          Asia/Kolkata (the terminals' clock), whatever TZ says
      --threads           I/O threads, default one per core
      --ping-interval     live channel heartbeat in ms, default 25000
      --ping-timeout      ms a live client has to answer a ping, default 20000
      --connect-timeout   ms a live client has to join a namespace, default
                          10000
      --live-sessions     live sessions open at once, default 50000
      --live-sessions-per-address  of them from one client address,
                          default 256
      --connections       connections open at once, default 20000 (never
                          more than the descriptor limit leaves room for);
                          at the limit, the connection idle the longest
                          makes room for a new one
      --connections-per-address  of them from one client address, default
                          1024
      --replay-window     seconds of live events a reconnecting terminal
                          gets back, default 600
      --replay-events     most live events replayed to one terminal,
                          default 100
      --tls-cert          HTTPS and WSS only, with the certificate chain in
                          FILE (PEM, the server's certificate first)
      --tls-key           its private key (PEM), a file readable by its
                          owner alone (mode 600 or 400); SIGHUP reads both
                          files again

  conformance --listen HOST:PORT --protocol engine.io|socket.io
      Runs the live channel's protocol code alone, configured as the
      protocol's reference servers are for their compliance test suites:
      any origin, ping interval 300 ms, ping timeout 200 ms, max payload
      1000000, connect timeout 1000 ms. engine.io (under /engine.io/):
      every message comes back as it was sent. socket.io (under
      /socket.io/): namespaces "/" and "/custom" emit "auth" with the
      CONNECT payload; on "/", "message" is answered with "message-back"
      and "message-with-ack" acknowledged, with the same arguments.
      Prints "listening http://HOST:PORT" first, like serve.

  add-counter --db STORE --username U --name N --password-file F [--balance B]
              [--time-zone ZONE]
      Creates a counter; the password is read from F, never from the
      command line.

  add-admin --db STORE --username U --name N --password-file F
            --role operator|clerk [--time-zone ZONE]
      Creates an admin of the back office; the password is read from F.

  set-version --db STORE --version V [--strict]
      Sets the version terminals must run (--strict: the update is forced).

  post-message --db STORE --message TEXT [--time-zone ZONE]
      Puts a message into every counter's message box.
      (--time-zone, as for serve: the zone of the times written.)

  backup --db FILE --to COPY
      Copies a SQLite store into COPY (a new file) while servers keep
      selling: the copy is the store as it stood at one moment. Progress
      (pages copied) goes to stderr, the copy's size to stdout. The live
      channel's journal (FILE-live) is not copied: it holds no money.
      A PostgreSQL store is backed up with PostgreSQL's own tools (see
      "Backups" in the server's README).

  help
      Shows this text.
)";

unsigned short port_number(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(text) > 65535)
    throw UsageError("--listen needs HOST:PORT with a port from 0 to 65535");
  return static_cast<unsigned short>(std::stoi(text));
}

boost::asio::ip::tcp::endpoint listen_endpoint(const std::string& text, const std::string& option) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError(option + " needs HOST:PORT, e.g. 127.0.0.1:8080");
  auto host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  boost::system::error_code error;
  const auto address = boost::asio::ip::make_address(host, error);
  if (error) throw UsageError(option + " needs a numeric host address, e.g. 127.0.0.1 or [::1]");
  return {address, port_number(text.substr(colon + 1))};
}

void listen_address(const std::string& text, ServerSettings& settings) {
  const auto endpoint = listen_endpoint(text, "--listen");
  settings.host = endpoint.address().to_string();
  settings.port = endpoint.port();
}

int positive_number(const std::optional<std::string>& text, const char* option, int fallback) {
  if (!text) return fallback;
  if (text->empty() || text->size() > 9 || text->find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(*text) == 0)
    throw UsageError(std::string(option) + " needs a positive whole number");
  return std::stoi(*text);
}

// Times are read and written in the operator's zone, not the machine's.
void use_time_zone_option(const CommandLine& options) {
  const std::string zone = options.optional("--time-zone").value_or(kDefaultTimeZone);
  if (!use_time_zone(zone)) throw UsageError("--time-zone needs a zone of the zone database, e.g. Asia/Kolkata or UTC");
}

// office/ beside the executable, where the build and the installation put the pages.
std::filesystem::path default_office_dir() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::current_path() : executable.parent_path()) / "office";
}

int serve(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments,
                            {"--listen",
                             "--db",
                             "--allow-origin",
                             "--admin-token-file",
                             "--admin-listen",
                             "--admin-session-ttl",
                             "--office-dir",
                             "--demo-password-file",
                             "--demo-days",
                             "--token-ttl",
                             "--time-zone",
                             "--threads",
                             "--ping-interval",
                             "--ping-timeout",
                             "--connect-timeout",
                             "--replay-window",
                             "--replay-events",
                             "--live-sessions",
                             "--live-sessions-per-address",
                             "--connections",
                             "--connections-per-address",
                             "--tls-cert",
                             "--tls-key"},
                            {"--demo"});
  ServerSettings settings;
  listen_address(options.required("--listen"), settings);
  settings.database_path = options.required("--db");
  settings.allowed_origins = options.all("--allow-origin");
  settings.demo = options.flag("--demo");
  settings.token_lifetime_seconds = positive_number(options.optional("--token-ttl"), "--token-ttl", 12 * 3600);
  settings.admin_session_lifetime_seconds =
      positive_number(options.optional("--admin-session-ttl"), "--admin-session-ttl",
                      static_cast<int>(settings.admin_session_lifetime_seconds));
  if (const auto admin_listen = options.optional("--admin-listen"))
    settings.admin_listen = listen_endpoint(*admin_listen, "--admin-listen");
  settings.io_threads = positive_number(options.optional("--threads"), "--threads",
                                        static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  settings.live.ping_interval = std::chrono::milliseconds(positive_number(
      options.optional("--ping-interval"), "--ping-interval", static_cast<int>(settings.live.ping_interval.count())));
  settings.live.ping_timeout = std::chrono::milliseconds(positive_number(
      options.optional("--ping-timeout"), "--ping-timeout", static_cast<int>(settings.live.ping_timeout.count())));
  settings.live.connect_timeout =
      std::chrono::milliseconds(positive_number(options.optional("--connect-timeout"), "--connect-timeout",
                                                static_cast<int>(settings.live.connect_timeout.count())));
  settings.live.max_sessions = static_cast<std::size_t>(positive_number(
      options.optional("--live-sessions"), "--live-sessions", static_cast<int>(settings.live.max_sessions)));
  settings.live.max_sessions_per_address = static_cast<std::size_t>(
      positive_number(options.optional("--live-sessions-per-address"), "--live-sessions-per-address",
                      static_cast<int>(settings.live.max_sessions_per_address)));
  settings.connections.max_total = static_cast<std::size_t>(positive_number(
      options.optional("--connections"), "--connections", static_cast<int>(settings.connections.max_total)));
  settings.connections.max_per_address = static_cast<std::size_t>(
      positive_number(options.optional("--connections-per-address"), "--connections-per-address",
                      static_cast<int>(settings.connections.max_per_address)));
  settings.replay_window = std::chrono::seconds(positive_number(options.optional("--replay-window"), "--replay-window",
                                                                static_cast<int>(settings.replay_window.count())));
  settings.replay_max_events = static_cast<std::size_t>(positive_number(
      options.optional("--replay-events"), "--replay-events", static_cast<int>(settings.replay_max_events)));
  if (const auto file = options.optional("--admin-token-file"))
    settings.admin_token = read_secret_file(*file, "admin token");
  settings.office_dir = options.optional("--office-dir").value_or(default_office_dir().string());
  if (const auto file = options.optional("--demo-password-file"))
    settings.demo_password = read_secret_file(*file, "demo password");
  settings.demo_history_days = positive_number(options.optional("--demo-days"), "--demo-days", kDefaultDemoHistoryDays);
  if (settings.demo_history_days > kMaxDemoHistoryDays)
    throw UsageError("--demo-days may be at most " + std::to_string(kMaxDemoHistoryDays));
  use_time_zone_option(options);
  const auto certificate = options.optional("--tls-cert");
  const auto key = options.optional("--tls-key");
  if (certificate.has_value() != key.has_value()) throw UsageError("--tls-cert and --tls-key go together");
  if (certificate) settings.tls = TlsFiles{*certificate, *key};

  OperatorServer server(settings);
  std::cout << "listening " << server.url() << std::endl;
  if (const auto admin_url = server.admin_url()) std::cout << "admin listening " << *admin_url << std::endl;
  if (const auto& demo = server.demo_credentials())
    std::cout << "demo counter: username " << demo->username << " password " << demo->password << std::endl;
  server.run();
  std::cerr << "stopped" << std::endl;
  return 0;
}

int conformance(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments, {"--listen", "--protocol"}, {});
  ServerSettings address;
  listen_address(options.required("--listen"), address);
  const auto protocol = options.required("--protocol");
  if (protocol != "engine.io" && protocol != "socket.io") throw UsageError("--protocol needs engine.io or socket.io");
  ConformanceServer server(
      {boost::asio::ip::make_address(address.host), address.port},
      protocol == "engine.io" ? ConformanceServer::Protocol::EngineIo : ConformanceServer::Protocol::SocketIo);
  std::cout << "listening " << server.url() << std::endl;
  server.run();
  return 0;
}

int add_counter(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments, {"--db", "--username", "--name", "--password-file", "--balance", "--time-zone"},
                            {});
  use_time_zone_option(options);
  const auto username = options.required("--username");
  const auto name = options.required("--name");
  const auto password = read_secret_file(options.required("--password-file"), "password");
  Paise balance = 0;
  if (const auto text = options.optional("--balance")) {
    const auto parsed = parse_amount_text(*text);
    if (!parsed && *text != "0") throw UsageError("--balance needs an amount such as 500 or 250.50");
    balance = parsed.value_or(0);
  }
  if (username.empty() || username.find_first_of(" \t\r\n") != std::string::npos)
    throw UsageError("--username must be a name without spaces");
  initialise_crypto();
  Store store(options.required("--db"));
  const auto id = store.accounts.create_counter(username, name, hash_password(password), balance, local_now());
  std::cout << "counter " << username << " created with id " << id << std::endl;
  return 0;
}

int add_admin(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments, {"--db", "--username", "--name", "--password-file", "--role", "--time-zone"},
                            {});
  use_time_zone_option(options);
  const auto username = options.required("--username");
  const auto name = options.required("--name");
  const auto password = read_secret_file(options.required("--password-file"), "password");
  const auto role = parse_admin_role(options.required("--role"));
  if (!role) throw UsageError("--role needs operator or clerk");
  if (username.empty() || username.find_first_of(" \t\r\n") != std::string::npos)
    throw UsageError("--username must be a name without spaces");
  initialise_crypto();
  Store store(options.required("--db"));
  const auto id = store.admins.create(username, name, hash_password(password), *role, local_now());
  std::cout << "admin " << username << " created with id " << id << std::endl;
  return 0;
}

int set_version(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments, {"--db", "--version"}, {"--strict"});
  Store store(options.required("--db"));
  store.markets.set_version(options.required("--version"), options.flag("--strict"));
  std::cout << "version set" << std::endl;
  return 0;
}

int post_message(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments, {"--db", "--message", "--time-zone"}, {});
  use_time_zone_option(options);
  Store store(options.required("--db"));
  store.markets.post_message(options.required("--message"), local_now());
  std::cout << "message posted" << std::endl;
  return 0;
}

int backup(const std::vector<std::string>& arguments) {
  const CommandLine options(arguments, {"--db", "--to"}, {});
  const auto store = options.required("--db");
  const auto copy = options.required("--to");
  if (names_postgres(store))
    throw std::runtime_error(
        "backup copies SQLite stores; a PostgreSQL store is backed up with pg_basebackup and WAL archiving, "
        "as \"Backups\" in server/README.md describes");
  const auto bytes = back_up_sqlite_store(store, copy, [](const BackupProgress& progress) {
    std::cerr << "backup: " << progress.pages_copied << " of " << progress.pages_total << " pages copied" << std::endl;
  });
  std::cout << "backup " << copy << ": " << bytes << " bytes" << std::endl;
  return 0;
}

}  // namespace

int run_command_line(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const auto& command = arguments.front();
  const std::vector<std::string> options(arguments.begin() + 1, arguments.end());
  try {
    if (command == "serve") return serve(options);
    if (command == "conformance") return conformance(options);
    if (command == "add-counter") return add_counter(options);
    if (command == "add-admin") return add_admin(options);
    if (command == "set-version") return set_version(options);
    if (command == "post-message") return post_message(options);
    if (command == "backup") return backup(options);
    if (command == "help" || command == "--help" || command == "-h") {
      std::cout << kUsage;
      return 0;
    }
    throw UsageError("unknown command " + command);
  } catch (const UsageError& error) {
    std::cerr << "vantoria-operator: " << error.what() << "\n\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "vantoria-operator: " << error.what() << std::endl;
    return 1;
  }
}

}  // namespace vantoria
