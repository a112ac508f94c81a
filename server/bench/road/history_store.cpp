/*
 * Writes a store with a past of busy days and keeps it in a cache folder. cached_history() returns
 * a kept store of the same shape or has write_history() fill a new one under a temporary name.
 * Each day picks its results first, sells tickets that already carry their win, declares the
 * results and claims every ticket. DayWriter inserts the rows of sales and claims itself and
 * gathers account changes in memory, so settle_accounts() has to follow the day's last claim and
 * the report totals are recounted at the end.
 */
#include "road/history_store.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/draw_result.hpp"
#include "road/every_bet_number.hpp"
#include "road/ticket_maker.hpp"
#include "security/passwords.hpp"
#include "store/schema.hpp"
#include "store/store.hpp"

namespace {

constexpr int kDrawCount = 12;
constexpr int kFirstDrawStart = 9 * 3600;
constexpr int kBetLockMinutes = 5;
// Sales end at 20:00, before betting on the last draw (20:00 to 21:00) locks at 20:55, so each
// sale finds an open draw.
constexpr int kPlayFrom = 9 * 3600, kPlayUntil = 20 * 3600;
constexpr int kClaimsFrom = 21 * 3600 + 1800;
constexpr vantoria::Paise kOneCrore = 1'00'00'000'00;

std::string days_ago(int days) {
  return vantoria::local_time_at(std::time(nullptr) - static_cast<std::time_t>(days) * 86'400).date;
}

// The first of the market's draws (in schedule order) still taking bets.
std::size_t first_open_draw(int seconds_of_day) {
  // A draw ends an hour after it starts and locks five minutes before that: a sale at 09:54:59
  // gets draw 0, one at 09:55:00 draw 1.
  for (std::size_t i = 0; i < kDrawCount; ++i)
    if (seconds_of_day < kFirstDrawStart + 3600 * static_cast<int>(i + 1) - kBetLockMinutes * 60) return i;
  return kDrawCount;
}

// The draws are appended in schedule order, and both first_open_draw() and the positions in
// Ticket::draws depend on it.
RoadMarket add_day_market(vantoria::Store& store) {
  RoadMarket market;
  market.id = store.markets.create_market("Day Market", kBetLockMinutes, true);
  for (int i = 0; i < kDrawCount; ++i) {
    PlannedDraw draw;
    draw.game_id = store.markets.add_draw({0, market.id, vantoria::format_time_of_day(kFirstDrawStart + 3600 * i),
                                           vantoria::format_time_of_day(kFirstDrawStart + 3600 * (i + 1)), "n", "n"});
    market.draws.push_back(draw);
  }
  return market;
}

// Has to run before the day's sales, since a ticket gets its expected win when it is made.
// Overwrites the results of the day before.
void choose_results(RoadMarket& market, std::mt19937_64& random) {
  const auto& panes = every_pane();
  std::uniform_int_distribution<std::size_t> pick(0, panes.size() - 1);
  for (auto& draw : market.draws) {
    draw.open_pane = panes[pick(random)];
    draw.close_pane = panes[pick(random)];
    draw.result = *vantoria::make_draw_result(draw.open_pane, draw.close_pane);
  }
}

// Brings a balance below half a crore back to one crore: 40 lakh left means a top-up of 60 lakh.
// The balance comes from the ledger, where DayWriter has posted the earlier days.
void top_up(vantoria::Store& store, const vantoria::Counter& counter, const vantoria::LocalTime& now) {
  const auto balance = store.ledger.balance(vantoria::Account::CounterBalance, counter.id);
  if (balance < kOneCrore / 2)
    store.money.receive_from_operator(counter, vantoria::OperatorParty::Admin, kOneCrore - balance, "Top-up", now);
}

// Twelve digits, never starting with 0, as the server makes them.
std::int64_t new_ticket_id(std::mt19937_64& random, std::unordered_set<std::int64_t>& used) {
  std::uniform_int_distribution<std::int64_t> pick(100'000'000'000, 999'999'999'999);
  // insert() reports false for a number already used, and then another is picked.
  for (;;)
    if (const auto id = pick(random); used.insert(id).second) return id;
}

// The rate is read once, when the counter is created. The two changes stay in memory until
// settle_accounts() adds them to the counter's row.
struct HistoryCounter {
  vantoria::Counter counter;
  std::int64_t commission_rate_bp = 0;
  vantoria::Paise balance_change = 0, commission_change = 0;  // of the day being written
};

// Rows as the server writes them for a sale (Tickets::place) and its claim
// (Tickets::claim), in bulk: the ticket, its draws and its ledger entries,
// with the accounts' columns brought up to their entries once a day.
class DayWriter {
 public:
  DayWriter(vantoria::Database& db, std::mt19937_64& random) : db_(db), random_(random) {}

  void sell(HistoryCounter& seller, const RoadMarket& market, const Ticket& ticket, const vantoria::LocalTime& now) {
    const auto id = new_ticket_id(random_, used_ids_);
    auto place = nlohmann::json::object();
    for (const auto& [number, stake] : ticket.bets) place[number] = vantoria::amount_json(stake);
    // In basis points, rounded down: 12'345 paise at 250 give 308.
    const vantoria::Paise commission = ticket.amount * seller.commission_rate_bp / 10'000;
    db_.prepare(
           "INSERT INTO tickets (id, counter_id, username, market_id, amount, commission, place, bid_date, "
           "bid_date_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .bind(id, seller.counter.id, seller.counter.username, market.id, ticket.amount, commission, place.dump(),
              now.date, now.iso8601)
        .run();
    // ticket.draws holds positions in market.draws, not game ids.
    for (const auto position : ticket.draws)
      db_.prepare("INSERT INTO ticket_draws (ticket_id, game_id, round_date) VALUES (?1, ?2, ?3)")
          .bind(id, market.draws[position].game_id, now.date)
          .run();
    const auto reference = "Ticket " + std::to_string(id);
    post(seller.counter.id, "counter", -ticket.amount, "bet", reference, now);
    seller.balance_change -= ticket.amount;
    if (commission > 0) {
      post(seller.counter.id, "commission", commission, "earned", reference, now);
      seller.commission_change += commission;
    }
    sold_.push_back({&seller, id, ticket.expected_win});
  }

  // Every ticket sold today, claimed one a second from `first_second` on.
  void claim_all(const std::string& date, int first_second) {
    for (std::size_t i = 0; i < sold_.size(); ++i) {
      const auto& [seller, id, win] = sold_[i];
      // The seconds wrap after half an hour, so that a busy day still claims between 21:30:00 and
      // 21:59:59: ticket 1800 gets the same time as ticket 0.
      const auto now = vantoria::local_time_on(date, first_second + static_cast<int>(i % 1800));
      db_.prepare("UPDATE tickets SET win_amount = ?1, claimed_date = ?2, claimed_at = ?3 WHERE id = ?4")
          .bind(win, now.date, now.date_time, id)
          .run();
      // A losing ticket is marked as claimed above with a win of 0, but gets no ledger entry.
      if (win > 0) {
        post(seller->counter.id, "counter", win, "win", "Ticket " + std::to_string(id), now);
        seller->balance_change += win;
      }
    }
    sold_.clear();
  }

  void settle_accounts(std::vector<HistoryCounter>& counters) {
    for (auto& each : counters) {
      db_.prepare("UPDATE counters SET balance = balance + ?1, commission = commission + ?2 WHERE id = ?3")
          .bind(each.balance_change, each.commission_change, each.counter.id)
          .run();
      each.balance_change = each.commission_change = 0;
    }
  }

 private:
  struct Sold {
    // Points into the caller's vector, which must not grow or move while tickets are waiting to be
    // claimed.
    HistoryCounter* seller;
    std::int64_t id;
    vantoria::Paise win;
  };

  void post(std::int64_t account_id, const char* account, vantoria::Paise delta, const char* kind,
            const std::string& remark, const vantoria::LocalTime& now) {
    db_.prepare(
           "INSERT INTO ledger (account, account_id, delta, kind, remark, created_at, created_date) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(account, account_id, delta, kind, remark, now.date_time, now.date)
        .run();
  }

  vantoria::Database& db_;
  std::mt19937_64& random_;
  // Kept over all days, unlike sold_, as ticket ids must be unique in the whole store.
  std::unordered_set<std::int64_t> used_ids_;
  std::vector<Sold> sold_;
};

void play_one_day(vantoria::Store& store, RoadMarket& market, std::vector<HistoryCounter>& counters,
                  const StoreHistory& history, const std::string& date, std::mt19937_64& random, TicketMaker& maker,
                  DayWriter& writer) {
  // One transaction for the day, as SQLite would otherwise commit each of DayWriter's statements
  // on its own.
  vantoria::Transaction day(store.db());
  choose_results(market, random);
  for (const auto& each : counters) top_up(store, each.counter, vantoria::local_time_on(date, kPlayFrom - 600));

  std::uniform_int_distribution<int> moment(kPlayFrom, kPlayUntil - 1);
  std::vector<std::pair<int, HistoryCounter*>> sales;
  for (auto& each : counters)
    for (int i = 0; i < history.tickets_per_day; ++i) sales.emplace_back(moment(random), &each);
  std::sort(sales.begin(), sales.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [seconds, seller] : sales)
    writer.sell(*seller, market, maker.make(market, first_open_draw(seconds)), vantoria::local_time_on(date, seconds));
  // Stamped at each draw's end, 10:00 to 21:00, though written after the sales of the whole day.
  for (std::size_t i = 0; i < market.draws.size(); ++i)
    store.markets.declare_result(market.draws[i].game_id, date, market.draws[i].result,
                                 vantoria::local_time_on(date, kFirstDrawStart + 3600 * static_cast<int>(i + 1)));
  writer.claim_all(date, kClaimsFrom);
  writer.settle_accounts(counters);
  day.commit();
}

// The first variable that is set decides, and the system's temporary folder is the last resort.
// VANTORIA_ROAD_CACHE is used as it stands, without a subfolder.
std::filesystem::path cache_folder() {
  if (const char* chosen = std::getenv("VANTORIA_ROAD_CACHE")) return chosen;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME")) return std::filesystem::path(xdg) / "vantoria-road";
  if (const char* home = std::getenv("HOME")) return std::filesystem::path(home) / ".cache" / "vantoria-road";
  return std::filesystem::temp_directory_path() / "vantoria-road-cache";
}

}  // namespace

void write_history(const std::filesystem::path& database, const StoreHistory& history,
                   const std::string& password_hash) {
  vantoria::Store store(database.string());
  // The file is thrown away if this is interrupted: no need to survive a crash.
  store.db().execute("PRAGMA synchronous=OFF");
  // A negative value is a size in KiB: about 1 GB of page cache.
  store.db().execute("PRAGMA cache_size=-1000000");
  // A fixed seed, so that the same shape draws the same random sequence; the dates still follow
  // the day of writing.
  std::mt19937_64 random(20'240'101);
  TicketMaker maker(random());

  const auto opened = vantoria::local_time_on(days_ago(history.days + 1), 8 * 3600);
  std::vector<HistoryCounter> counters;
  for (int i = 1; i <= history.counters; ++i) {
    const auto username = "road" + std::to_string(i);
    const auto id =
        store.accounts.create_counter(username, "Road Counter " + std::to_string(i), password_hash, kOneCrore, opened);
    counters.push_back(
        {store.accounts.counter(id), store.settings.commission_rate_bp_of(id, store.settings.current())});
  }
  auto market = add_day_market(store);
  DayWriter writer(store.db(), random);

  const auto started = std::chrono::steady_clock::now();
  for (int ago = history.days; ago >= 1; --ago) {
    play_one_day(store, market, counters, history, days_ago(ago), random, maker, writer);
    const int done = history.days - ago + 1;
    if (done % 30 == 0 || ago == 1)
      std::printf("  history: %d of %d days written (%.0f s)\n", done, history.days,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  {
    // The day writer keeps tickets and claims with statements of its own:
    // the reports' totals are counted from them once at the end.
    vantoria::Transaction transaction(store.db());
    vantoria::recount_report_totals(store.db());
    transaction.commit();
  }
  // Moves all of the write-ahead log into the database file, because cached_history() renames that
  // file alone.
  store.db().execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

std::filesystem::path cached_history(const StoreHistory& history, const std::string& password) {
  const auto folder = cache_folder();
  std::filesystem::create_directories(folder);
  // Another shape or schema version leads to another file. The date is not part of the name, so a
  // kept store ends on the day before it was written.
  const auto name = "history-" + std::to_string(history.counters) + "c-" + std::to_string(history.days) + "d-" +
                    std::to_string(history.tickets_per_day) + "t-schema" + std::to_string(vantoria::kSchemaVersion) +
                    ".db";
  const auto kept = folder / name;
  if (std::filesystem::exists(kept)) {
    std::printf("history store: %s (kept from an earlier run)\n", kept.c_str());
    return kept;
  }
  std::printf("history store: writing %s (once; later runs with this shape reuse it)\n", kept.c_str());
  // Written under a name of its own and renamed when whole, so that an
  // interrupted run or one alongside never leaves half a store under the
  // kept name.
  const auto partial = folder / (name + ".partial-" + std::to_string(getpid()));
  try {
    write_history(partial, history, vantoria::hash_password(password));
  } catch (...) {
    // SQLite's side files go along with the database; remove() does not mind a missing one.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(partial.string() + suffix);
    throw;
  }
  // Both names are in one folder, so the rename replaces the target in one step, even if another
  // run has just put its own there.
  std::filesystem::rename(partial, kept);
  return kept;
}
