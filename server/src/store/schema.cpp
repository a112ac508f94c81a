#include "store/schema.hpp"

#include <string>
#include <utility>

#include "store/database.hpp"
#include "store/postgres_schema.hpp"
#include "store/report_totals.hpp"

namespace vantoria {
namespace {

// Money columns hold paise. Dates and times are local ("YYYY-MM-DD",
// "YYYY-MM-DD HH:mm:ss"); draws are times of day that repeat daily.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE counters (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0),
  commission INTEGER NOT NULL DEFAULT 0 CHECK (commission >= 0),
  commission_rate_bp INTEGER NOT NULL DEFAULT 500,
  created_at TEXT NOT NULL
);
CREATE TABLE sessions (
  token_digest BLOB PRIMARY KEY,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  expires_at INTEGER NOT NULL
);
CREATE TABLE mobile_users (
  id INTEGER PRIMARY KEY,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  username TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0),
  created_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE INDEX mobile_users_by_counter ON mobile_users(counter_id);
CREATE TABLE markets (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  bet_lock_time INTEGER NOT NULL,
  is_fixed INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX one_fixed_market ON markets(is_fixed) WHERE is_fixed = 1;
CREATE TABLE games (
  id INTEGER PRIMARY KEY,
  market_id INTEGER NOT NULL REFERENCES markets(id),
  round_start TEXT NOT NULL,
  round_end TEXT NOT NULL,
  m_type TEXT NOT NULL,
  o_type TEXT NOT NULL
);
CREATE INDEX games_by_market ON games(market_id, round_start);
CREATE TABLE results (
  game_id INTEGER NOT NULL REFERENCES games(id),
  round_date TEXT NOT NULL,
  triple TEXT NOT NULL,
  single TEXT NOT NULL,
  jodi TEXT NOT NULL,
  triple2 TEXT NOT NULL,
  declared_at TEXT NOT NULL,
  PRIMARY KEY (game_id, round_date)
);
CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  username TEXT NOT NULL,
  market_id INTEGER NOT NULL REFERENCES markets(id),
  amount INTEGER NOT NULL,
  commission INTEGER NOT NULL,
  place TEXT NOT NULL,
  bid_date TEXT NOT NULL,
  bid_date_time TEXT NOT NULL,
  win_amount INTEGER NOT NULL DEFAULT 0,
  claimed_date TEXT
);
CREATE INDEX tickets_by_counter ON tickets(counter_id, bid_date);
CREATE INDEX tickets_by_claim ON tickets(counter_id, claimed_date);
CREATE TABLE ticket_draws (
  ticket_id INTEGER NOT NULL REFERENCES tickets(id),
  game_id INTEGER NOT NULL REFERENCES games(id),
  round_date TEXT NOT NULL,
  PRIMARY KEY (ticket_id, game_id)
);
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY,
  account TEXT NOT NULL,
  account_id INTEGER NOT NULL,
  delta INTEGER NOT NULL,
  kind TEXT NOT NULL,
  remark TEXT NOT NULL,
  created_at TEXT NOT NULL,
  created_date TEXT NOT NULL
);
CREATE INDEX ledger_by_account ON ledger(account, account_id, created_date);
CREATE TABLE transfers (
  id INTEGER PRIMARY KEY,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  party TEXT NOT NULL,
  sender TEXT NOT NULL,
  receiver TEXT NOT NULL,
  amount INTEGER NOT NULL,
  remarks TEXT NOT NULL,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  created_date TEXT NOT NULL
);
CREATE INDEX transfers_by_counter ON transfers(counter_id, created_date);
CREATE TABLE withdrawals (
  id INTEGER PRIMARY KEY,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  amount INTEGER NOT NULL,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  created_date TEXT NOT NULL,
  decided_at TEXT
);
CREATE INDEX withdrawals_by_counter ON withdrawals(counter_id, created_date);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  message TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
INSERT INTO settings (key, value) VALUES ('version', '1.0.1'), ('is_strickt_update', 'false');
)sql";

// Tickets of mobile users (their stakes and wins move the user's balance),
// transfers that wait for the operator's decision, and the results by date
// for the results chart.
constexpr const char* kSchemaV2 = R"sql(
ALTER TABLE tickets ADD COLUMN mobile_user_id INTEGER REFERENCES mobile_users(id);
ALTER TABLE transfers ADD COLUMN decided_at TEXT;
CREATE INDEX results_by_date ON results(round_date);
)sql";

// A counter's (or a mobile user's) tickets by the time they were placed:
// its history pages read the newest first and stop at the page, and count
// a date range from the index alone.
constexpr const char* kSchemaV3 = R"sql(
CREATE INDEX tickets_by_player ON tickets(counter_id, username, bid_date, bid_date_time);
)sql";

// The keys that make a money action apply once, with the answer each got
// (per counter; forgotten by age, hence the index), and the moment a ticket
// was settled, for the answer to a ticket claimed again.
constexpr const char* kSchemaV4 = R"sql(
CREATE TABLE request_keys (
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  request_key TEXT NOT NULL,
  request_digest BLOB NOT NULL,
  answer TEXT NOT NULL,
  answered_at INTEGER NOT NULL,
  PRIMARY KEY (counter_id, request_key)
) WITHOUT ROWID;
CREATE INDEX request_keys_by_age ON request_keys(answered_at);
ALTER TABLE tickets ADD COLUMN claimed_at TEXT;
)sql";

// Tickets in the order they were sold. A ticket's number is random, so
// with the number as the table's key every sale wrote into a random page of
// the whole table (years of tickets); now a sale appends, and the number is
// a unique key of its own, whose entries are small. The lists' and the
// figures' indexes carry the columns they read, so that counting and
// summing a counter's tickets never visits the tickets themselves.
constexpr const char* kSchemaV5 = R"sql(
CREATE TABLE tickets_in_sale_order (
  id INTEGER NOT NULL UNIQUE,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  username TEXT NOT NULL,
  market_id INTEGER NOT NULL REFERENCES markets(id),
  amount INTEGER NOT NULL,
  commission INTEGER NOT NULL,
  place TEXT NOT NULL,
  bid_date TEXT NOT NULL,
  bid_date_time TEXT NOT NULL,
  win_amount INTEGER NOT NULL DEFAULT 0,
  claimed_date TEXT,
  mobile_user_id INTEGER REFERENCES mobile_users(id),
  claimed_at TEXT
);
INSERT INTO tickets_in_sale_order
  SELECT id, counter_id, username, market_id, amount, commission, place, bid_date, bid_date_time, win_amount,
         claimed_date, mobile_user_id, claimed_at
  FROM tickets ORDER BY bid_date_time, id;
DROP TABLE tickets;
ALTER TABLE tickets_in_sale_order RENAME TO tickets;
CREATE INDEX tickets_by_counter ON tickets(counter_id, bid_date, amount, win_amount, commission);
CREATE INDEX tickets_by_claim ON tickets(counter_id, claimed_date, mobile_user_id, win_amount);
CREATE INDEX tickets_by_player ON tickets(counter_id, username, bid_date, bid_date_time, id, market_id);
)sql";

// The back office: admins with their roles and cookie sessions (kept as
// digests), the audit log of their calls, and their money actions' request
// keys, apart from the counters' (admin 0 is the admin token).
constexpr const char* kSchemaV6 = R"sql(
CREATE TABLE admins (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('operator', 'clerk')),
  created_at TEXT NOT NULL
);
CREATE TABLE admin_sessions (
  token_digest BLOB PRIMARY KEY,
  admin_id INTEGER NOT NULL REFERENCES admins(id),
  expires_at INTEGER NOT NULL
);
CREATE INDEX admin_sessions_by_expiry ON admin_sessions(expires_at);
CREATE TABLE audit_log (
  id INTEGER PRIMARY KEY,
  at TEXT NOT NULL,
  admin_id INTEGER REFERENCES admins(id),
  admin TEXT NOT NULL,
  role TEXT NOT NULL,
  action TEXT NOT NULL,
  request_digest TEXT NOT NULL,
  outcome TEXT NOT NULL,
  detail TEXT NOT NULL
);
CREATE INDEX audit_log_by_time ON audit_log(at);
CREATE TABLE admin_request_keys (
  admin_id INTEGER NOT NULL,
  request_key TEXT NOT NULL,
  request_digest BLOB NOT NULL,
  answer TEXT NOT NULL,
  answered_at INTEGER NOT NULL,
  PRIMARY KEY (admin_id, request_key)
) WITHOUT ROWID;
CREATE INDEX admin_request_keys_by_age ON admin_request_keys(answered_at);
)sql";

// The operator's back office: a counter's last login and whether it is
// disabled; the days a draw is held (from_date, until_date; none: always);
// days a market is closed; draws cancelled for a day; tickets refunded
// (voided alone, or with their cancelled draw); and the indexes of the
// back office's lists of transfers and withdrawals by status (a draw's
// tickets on a day are found through the next step's index).
constexpr const char* kSchemaV7 = R"sql(
ALTER TABLE counters ADD COLUMN last_login_at TEXT;
ALTER TABLE counters ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0;
ALTER TABLE games ADD COLUMN from_date TEXT;
ALTER TABLE games ADD COLUMN until_date TEXT;
ALTER TABLE tickets ADD COLUMN refunded_at TEXT;
ALTER TABLE tickets ADD COLUMN refund_kind TEXT;
CREATE TABLE closed_days (
  market_id INTEGER NOT NULL REFERENCES markets(id),
  round_date TEXT NOT NULL,
  PRIMARY KEY (market_id, round_date)
) WITHOUT ROWID;
CREATE TABLE cancelled_draws (
  game_id INTEGER NOT NULL REFERENCES games(id),
  round_date TEXT NOT NULL,
  cancelled_at TEXT NOT NULL,
  PRIMARY KEY (game_id, round_date)
) WITHOUT ROWID;
CREATE INDEX transfers_by_status ON transfers(status, created_at);
CREATE INDEX withdrawals_by_status ON withdrawals(status, created_at);
)sql";

// The operator's settings (payout rates in hundredths of the stake, the
// commission of counters without a rate of their own, stake limits in
// paise, null: none), with today's terms as defaults. A counter's own rate
// becomes optional: every counter had the old default of 500, which from
// now on is the operator's to set, so those counters follow it. The stakes
// of every ticket on each number of a draw and day, while the operator
// limits them. Indexes for the reports: tickets by the day of their sale
// and of their claim across all counters (the unclaimed ones first), and
// a draw's tickets.
constexpr const char* kSchemaV8 = R"sql(
CREATE TABLE operator_settings (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  payout_digit INTEGER NOT NULL DEFAULT 900,
  payout_jodi INTEGER NOT NULL DEFAULT 9000,
  payout_single_pane INTEGER NOT NULL DEFAULT 14000,
  payout_double_pane INTEGER NOT NULL DEFAULT 28000,
  payout_triple_pane INTEGER NOT NULL DEFAULT 70000,
  commission_rate_bp INTEGER NOT NULL DEFAULT 500,
  max_stake_per_ticket INTEGER,
  max_stake_per_number_per_draw INTEGER
);
INSERT INTO operator_settings (id) VALUES (1);
ALTER TABLE counters ADD COLUMN own_commission_rate_bp INTEGER;
UPDATE counters SET own_commission_rate_bp = commission_rate_bp WHERE commission_rate_bp <> 500;
ALTER TABLE counters DROP COLUMN commission_rate_bp;
ALTER TABLE counters RENAME COLUMN own_commission_rate_bp TO commission_rate_bp;
CREATE TABLE draw_stakes (
  game_id INTEGER NOT NULL REFERENCES games(id),
  round_date TEXT NOT NULL,
  number TEXT NOT NULL,
  stake INTEGER NOT NULL,
  PRIMARY KEY (game_id, round_date, number)
) WITHOUT ROWID;
CREATE INDEX ticket_draws_by_draw ON ticket_draws(round_date, game_id, ticket_id);
CREATE INDEX tickets_by_sale_date ON tickets(bid_date, counter_id, market_id, amount, commission);
CREATE INDEX tickets_by_claim_date ON tickets(claimed_date, counter_id, market_id, win_amount);
)sql";

// What the reports add up, per day, counter and market and per draw and
// day, kept at each sale and win; filled from the tickets sold so far.
constexpr const char* kSchemaV9 = R"sql(
CREATE TABLE sales_totals (
  day TEXT NOT NULL,
  counter_id INTEGER NOT NULL REFERENCES counters(id),
  market_id INTEGER NOT NULL REFERENCES markets(id),
  tickets INTEGER NOT NULL,
  sales INTEGER NOT NULL,
  commission INTEGER NOT NULL,
  wins_paid INTEGER NOT NULL,
  PRIMARY KEY (day, counter_id, market_id)
) WITHOUT ROWID;
CREATE TABLE draw_totals (
  round_date TEXT NOT NULL,
  game_id INTEGER NOT NULL REFERENCES games(id),
  sales INTEGER NOT NULL,
  commission INTEGER NOT NULL,
  wins INTEGER NOT NULL,
  PRIMARY KEY (round_date, game_id)
) WITHOUT ROWID;
)sql";

int user_version(Database& db) {
  auto statement = db.prepare("PRAGMA user_version");
  return statement.next_row() ? static_cast<int>(statement.integer(0)) : 0;
}

// Foreign keys are not checked while a table others refer to is rebuilt
// (dropping the old one would fail them); SQLite switches that only outside
// a transaction. The result is checked before the commit instead.
class ForeignKeysUnchecked {
 public:
  explicit ForeignKeysUnchecked(Database& db) : db_(db) { db_.execute("PRAGMA foreign_keys=OFF"); }
  ForeignKeysUnchecked(const ForeignKeysUnchecked&) = delete;
  ForeignKeysUnchecked& operator=(const ForeignKeysUnchecked&) = delete;
  ~ForeignKeysUnchecked() { db_.execute("PRAGMA foreign_keys=ON"); }

 private:
  Database& db_;
};

void check_foreign_keys(Database& db) {
  auto violations = db.prepare("PRAGMA foreign_key_check");
  if (violations.next_row()) throw DatabaseError("the upgraded database breaks a foreign key of " + violations.text(0));
}

}  // namespace

void migrate_schema(Database& db, int up_to) {
  if (db.engine() == Engine::Postgres) return migrate_postgres_schema(db);
  const int version = user_version(db);
  if (version >= up_to) return;
  ForeignKeysUnchecked unchecked(db);
  Transaction transaction(db);
  const std::pair<int, const char*> steps[] = {{1, kSchemaV1}, {2, kSchemaV2}, {3, kSchemaV3},
                                               {4, kSchemaV4}, {5, kSchemaV5}, {6, kSchemaV6},
                                               {7, kSchemaV7}, {8, kSchemaV8}, {9, kSchemaV9}};
  for (const auto& [step, sql] : steps)
    if (version < step && step <= up_to) db.execute(sql);
  if (version < 9 && 9 <= up_to) recount_report_totals(db);
  check_foreign_keys(db);
  db.execute(("PRAGMA user_version = " + std::to_string(up_to)).c_str());
  transaction.commit();
}

}  // namespace vantoria
