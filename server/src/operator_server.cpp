#include "operator_server.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <iostream>

#include "api/api_responder.hpp"
#include "api/office_pages.hpp"
#include "app/services.hpp"
#include "counters/counter_announcer.hpp"
#include "counters/counter_protocol.hpp"
#include "demo/demo_scheduler.hpp"
#include "http/listener.hpp"
#include "http/tls_context.hpp"
#include "live/live_channel.hpp"
#include "live/live_hub.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {

namespace asio = boost::asio;

namespace {

void add_back_office(EndpointTable& table) {
  add_admin_endpoints(table);
  add_admin_list_endpoints(table);
  add_admin_edit_endpoints(table);
  add_admin_correction_endpoints(table);
  add_admin_settings_endpoints(table);
  add_admin_report_endpoints(table);
  add_audit_endpoints(table);
}

EndpointTable endpoint_table(bool with_admin) {
  EndpointTable table;
  add_public_pages(table);
  add_session_endpoints(table);
  add_market_endpoints(table);
  add_ticket_endpoints(table);
  add_account_endpoints(table);
  add_mobile_user_endpoints(table);
  if (with_admin) add_back_office(table);
  return table;
}

// The admin listener's: the back office's endpoints with its logins, and
// its pages.
EndpointTable admin_endpoint_table(const std::filesystem::path& office_dir) {
  EndpointTable table;
  add_back_office(table);
  add_admin_session_endpoints(table);
  add_office_pages(table, office_dir);
  return table;
}

}  // namespace

OperatorServer::OperatorServer(const ServerSettings& settings) : io_threads_(std::max(1, settings.io_threads)) {
  if (settings.tls) tls_ = std::make_shared<TlsContext>(settings.tls->certificate, settings.tls->key);
  initialise_crypto();
  store_ = std::make_unique<Store>(settings.database_path);
  live_hub_ = std::make_unique<LiveHub>(io_, settings.live);
  journal_ = std::make_unique<SessionJournal>(
      settings.database_path,
      RecoverySettings{std::chrono::seconds(settings.token_lifetime_seconds), settings.replay_window,
                       settings.replay_max_events},
      [hub = live_hub_.get()](const JournalledEvent& journalled) { tell_counters(*hub, journalled); });
  announcer_ = std::make_unique<CounterAnnouncer>(*journal_, *live_hub_, connected_counters_);
  if (settings.demo)
    demo_credentials_ = prepare_demo(*store_, settings.demo_password, settings.clock(), settings.demo_history_days);
  services_ = std::make_unique<Services>(*store_, *announcer_, settings.admin_token, settings.token_lifetime_seconds,
                                         settings.admin_session_lifetime_seconds, settings.clock);
  // With a listener of their own, the admin paths are not on the counters' port.
  responder_ = std::make_unique<ApiResponder>(
      *services_, endpoint_table(settings.admin_token.has_value() && !settings.admin_listen),
      CorsPolicy(settings.allowed_origins));
  live_channel_ = std::make_unique<LiveChannel>(
      io_, "/socket.io/", *live_hub_,
      [journal = journal_.get(), connected = &connected_counters_](LiveSession& session) {
        return std::make_unique<CounterProtocol>(session, *journal, *connected);
      },
      CorsPolicy(settings.allowed_origins), settings.live);
  const asio::ip::tcp::endpoint endpoint{asio::ip::make_address(settings.host), settings.port};
  listener_ = std::make_unique<Listener>(io_, endpoint, *responder_, live_channel_.get(), settings.connections, tls_);
  listener_->start();
  if (settings.admin_listen) {
    admin_responder_ = std::make_unique<ApiResponder>(*services_, admin_endpoint_table(settings.office_dir),
                                                      CorsPolicy({}), AdminSessions{true, tls_ != nullptr});
    admin_listener_ =
        std::make_unique<Listener>(io_, *settings.admin_listen, *admin_responder_, nullptr, settings.connections, tls_);
    admin_listener_->start();
  }
  if (settings.demo) {
    demo_scheduler_ = std::make_unique<DemoScheduler>(io_, *services_);
    demo_scheduler_->start();
  }
}

OperatorServer::~OperatorServer() {
  stop();
  for (auto& thread : threads_) thread.join();
  // Work still queued on the database thread finishes before the store goes.
  services_->join();
  journal_->join();
}

asio::ip::tcp::endpoint OperatorServer::endpoint() const { return listener_->local_endpoint(); }

std::string OperatorServer::url() const { return listener_->url(); }

std::optional<asio::ip::tcp::endpoint> OperatorServer::admin_endpoint() const {
  if (!admin_listener_) return std::nullopt;
  return admin_listener_->local_endpoint();
}

std::optional<std::string> OperatorServer::admin_url() const {
  if (!admin_listener_) return std::nullopt;
  return admin_listener_->url();
}

void OperatorServer::run_io_threads(int extra_threads) {
  for (int i = 0; i < extra_threads; ++i) threads_.emplace_back([this] { io_.run(); });
}

void OperatorServer::run() {
  asio::signal_set signals(io_, SIGINT, SIGTERM);
  signals.async_wait([this](const boost::system::error_code& error, int) {
    if (!error) stop();
  });
  asio::signal_set hangup(io_);
  if (tls_) {
    hangup.add(SIGHUP);
    reload_tls_on(hangup);
  }
  run_io_threads(io_threads_ - 1);
  io_.run();
}

// New connections take the new pair; a pair that cannot be used is
// reported and the one in use stays.
void OperatorServer::reload_tls_on(asio::signal_set& hangup) {
  hangup.async_wait([this, &hangup](const boost::system::error_code& error, int) {
    if (error) return;
    try {
      tls_->reload();
      std::cerr << "TLS certificate and key reloaded" << std::endl;
    } catch (const TlsSetupError& refused) {
      std::cerr << "vantoria-operator: TLS certificate and key not reloaded, the ones in use stay: " << refused.what()
                << std::endl;
    }
    reload_tls_on(hangup);
  });
}

void OperatorServer::start_in_background() { run_io_threads(io_threads_); }

void OperatorServer::stop() {
  asio::post(io_, [this] {
    listener_->stop();
    if (admin_listener_) admin_listener_->stop();
    if (demo_scheduler_) demo_scheduler_->stop();
    io_.stop();
  });
}

}  // namespace vantoria
