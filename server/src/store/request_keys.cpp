/*
 * Stores the answers given to requests marked with a key and finds them again. The operator's keys
 * live in a table without an owner column, so lookup and storing branch on kOperator. Lookup
 * checks neither digest nor age: it hands the digest back with the answer, and an old answer is
 * still found until forget_expired deletes it.
 */
#include "store/request_keys.hpp"

#include "store/database.hpp"

namespace vantoria {

std::optional<KeptAnswer> RequestKeys::find(std::int64_t counter_id, const std::string& key) {
  auto statement =
      counter_id == kOperator
          ? db_.prepare("SELECT request_digest, answer FROM operator_request_keys WHERE request_key = ?1")
          : db_.prepare("SELECT request_digest, answer FROM request_keys WHERE request_key = ?1 AND counter_id = ?2");
  if (counter_id == kOperator) statement.bind(key);
  else statement.bind(key, counter_id);
  if (!statement.next_row()) return std::nullopt;
  return KeptAnswer{statement.text(0), statement.text(1)};
}

void RequestKeys::keep(std::int64_t counter_id, const std::string& key, const KeptAnswer& kept,
                       std::int64_t now_epoch) {
  if (counter_id == kOperator) {
    db_.prepare(
           "INSERT INTO operator_request_keys (request_key, request_digest, answer, answered_at) "
           "VALUES (?1, ?2, ?3, ?4)")
        .bind(key, Blob{kept.request_digest}, kept.answer, now_epoch)
        .run();
    return;
  }
  // A plain INSERT: a second answer for the same counter and key breaks the primary key instead of
  // replacing the first.
  db_.prepare(
         "INSERT INTO request_keys (counter_id, request_key, request_digest, answer, answered_at) "
         "VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind(counter_id, key, Blob{kept.request_digest}, kept.answer, now_epoch)
      .run();
}

void RequestKeys::forget_expired(std::int64_t now_epoch) {
  // With now at 1,000,000 the limit is 827,200: an answer from that very second stays, one from
  // 827,199 goes.
  db_.prepare("DELETE FROM request_keys WHERE answered_at < ?1").bind(now_epoch - kKeptSeconds).run();
  db_.prepare("DELETE FROM operator_request_keys WHERE answered_at < ?1").bind(now_epoch - kKeptSeconds).run();
}

}  // namespace vantoria
