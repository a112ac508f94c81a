#include "api/money_action.hpp"

#include <sodium.h>

#include <algorithm>

#include "domain/refusal.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

bool well_formed(const std::string& key) {
  const auto allowed = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  return key.size() >= 8 && key.size() <= 64 && std::all_of(key.begin(), key.end(), allowed);
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Objects are written with their members in order, so the same request
// gives the same text however its members were sent.
std::string request_digest(std::string_view path, const nlohmann::json& params) {
  const auto text = std::string(path) + '\n' + json_text(params);
  std::string digest(crypto_generichash_BYTES, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                     reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  return digest;
}

// Written back through the same envelope, a kept answer is sent byte for
// byte as the first time.
Reply kept_reply(const std::string& answer) {
  const auto envelope = nlohmann::json::parse(answer);
  return {envelope.at("success").get<bool>(), envelope.at("message").get<std::string>(), envelope.at("data")};
}

}  // namespace

std::optional<RequestKey> take_request_key(nlohmann::json& params, std::string_view path) {
  const auto found = params.find("request_key");
  if (found == params.end() || found->is_null()) return std::nullopt;
  if (!found->is_string() || !well_formed(found->get_ref<const std::string&>()))
    throw bad_input("The field 'request_key' must be 8 to 64 letters, digits, '-' or '_'");
  auto key = found->get<std::string>();
  params.erase(found);
  return RequestKey{std::move(key), request_digest(path, params)};
}

Reply apply_once(Store& store, Call& call, const StoreHandler& work) {
  if (!call.request_key) return work(store, call);
  const auto& [key, digest] = *call.request_key;
  // An admin's keys are the operator's, one set for the whole back office.
  const auto counter_id = call.counter ? call.me().id : RequestKeys::kOperator;
  Transaction transaction(store.db());
  // The same request sent again to another server instance while the first
  // is still at work waits for it, then finds its answer.
  store.db().lock_for_transaction(counter_id, key);
  if (const auto kept = store.request_keys.find(counter_id, key)) {
    if (kept->request_digest != digest)
      throw unacceptable("This request key was already used for a different request.");
    return kept_reply(kept->answer);
  }
  auto reply = work(store, call);
  // Only answers of work carried out are kept. A refusal (thrown, or an
  // answer with success false: a placement refused, a claim before the
  // results) changed nothing, so its repeat is simply evaluated again: it
  // is refused again, or carried out if things changed meanwhile (a result
  // declared, a top-up), and from then on answered as that. Nothing is ever
  // applied twice either way.
  if (reply.success)
    store.request_keys.keep(counter_id, key, {digest, json_text(envelope_json(reply))}, call.now.epoch);
  transaction.commit();
  return reply;
}

}  // namespace vantoria
