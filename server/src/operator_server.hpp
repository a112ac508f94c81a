#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "counters/connected_counters.hpp"
#include "counters/session_journal.hpp"
#include "demo/demo_data.hpp"
#include "http/listener.hpp"
#include "live/live_settings.hpp"

namespace vantoria {

// A certificate chain and its private key, PEM files.
struct TlsFiles {
  std::string certificate;
  std::string key;
};

struct ServerSettings {
  std::string host = "127.0.0.1";
  unsigned short port = 0;  // 0: any free port
  std::string database_path;
  std::vector<std::string> allowed_origins;
  std::optional<std::string> admin_token;  // admin interface off without one (and no admin listener)
  // The back office's own listener: admin endpoints with cookie sessions
  // and the back office's pages; when set, the counters' port serves no
  // /admin/ path.
  std::optional<boost::asio::ip::tcp::endpoint> admin_listen;
  std::filesystem::path office_dir;                        // the back office's pages
  std::int64_t admin_session_lifetime_seconds = 8 * 3600;  // from the admin session's last use (sliding)
  std::int64_t token_lifetime_seconds = 12 * 3600;         // from the session's last use (sliding)
  bool demo = false;
  std::optional<std::string> demo_password;
  int demo_history_days = kDefaultDemoHistoryDays;  // the past a new demo world gets
  int io_threads = 2;
  ConnectionLimits connections;
  LiveSettings live;
  // Replay bounds of recovered live sessions; their lifetime is the token's.
  std::chrono::seconds replay_window{600};
  std::size_t replay_max_events = 100;
  std::optional<TlsFiles> tls;   // HTTPS and WSS only with them; SIGHUP reads them again
  LocalClock clock = local_now;  // the time requests are handled at
};

class Store;
class Services;
class ApiResponder;
class Listener;
class LiveHub;
class CounterAnnouncer;
class LiveChannel;
class DemoScheduler;
class TlsContext;

// The whole server: store, worker threads, HTTP listener, live channel
// and, in demo mode, the demo world and its scheduler. Listening starts in the constructor.
class OperatorServer {
 public:
  explicit OperatorServer(const ServerSettings& settings);
  ~OperatorServer();

  boost::asio::ip::tcp::endpoint endpoint() const;
  std::string url() const;  // http://HOST:PORT
  // The admin listener's, when there is one.
  std::optional<boost::asio::ip::tcp::endpoint> admin_endpoint() const;
  std::optional<std::string> admin_url() const;
  const std::optional<DemoCredentials>& demo_credentials() const { return demo_credentials_; }

  // Serves on the calling thread and io_threads - 1 more until stop(),
  // SIGINT or SIGTERM. With TLS, SIGHUP reads the certificate and key again.
  void run();
  // Serves on background threads; stop() or destruction ends them.
  void start_in_background();
  // Safe from any thread and from a signal handler's completion.
  void stop();

 private:
  void run_io_threads(int extra_threads);
  void reload_tls_on(boost::asio::signal_set& hangup);

  // Outlives io_, whose handlers may hold the last live sessions.
  ConnectedCounters connected_counters_;
  boost::asio::io_context io_;
  std::shared_ptr<TlsContext> tls_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<SessionJournal> journal_;
  std::unique_ptr<LiveHub> live_hub_;
  std::unique_ptr<CounterAnnouncer> announcer_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<ApiResponder> responder_;
  std::unique_ptr<LiveChannel> live_channel_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<ApiResponder> admin_responder_;
  std::unique_ptr<Listener> admin_listener_;
  std::unique_ptr<DemoScheduler> demo_scheduler_;
  std::optional<DemoCredentials> demo_credentials_;
  std::vector<std::thread> threads_;
  int io_threads_;
};

}  // namespace vantoria
