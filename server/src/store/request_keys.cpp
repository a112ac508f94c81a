#include "store/request_keys.hpp"

#include "store/database.hpp"

namespace vantoria {

std::optional<KeptAnswer> RequestKeys::find(const KeyHolder& holder, const std::string& key) {
  auto statement = db_.prepare(
      holder.kind == KeyHolder::Kind::Counter
          ? "SELECT request_digest, answer FROM request_keys WHERE counter_id = ?1 AND request_key = ?2"
          : "SELECT request_digest, answer FROM admin_request_keys WHERE admin_id = ?1 AND request_key = ?2");
  statement.bind(holder.id, key);
  if (!statement.next_row()) return std::nullopt;
  return KeptAnswer{statement.text(0), statement.text(1)};
}

void RequestKeys::keep(const KeyHolder& holder, const std::string& key, const KeptAnswer& kept,
                       std::int64_t now_epoch) {
  db_.prepare(holder.kind == KeyHolder::Kind::Counter
                  ? "INSERT INTO request_keys (counter_id, request_key, request_digest, answer, answered_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)"
                  : "INSERT INTO admin_request_keys (admin_id, request_key, request_digest, answer, answered_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind(holder.id, key, Blob{kept.request_digest}, kept.answer, now_epoch)
      .run();
}

void RequestKeys::forget_expired(std::int64_t now_epoch) {
  db_.prepare("DELETE FROM request_keys WHERE answered_at < ?1").bind(now_epoch - kKeptSeconds).run();
  db_.prepare("DELETE FROM admin_request_keys WHERE answered_at < ?1").bind(now_epoch - kKeptSeconds).run();
}

}  // namespace vantoria
