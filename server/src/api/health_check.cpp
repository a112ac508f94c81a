#include "api/health_check.hpp"

#include "store/store.hpp"

namespace vantoria {

void check_store_answers(Store& store) {
  // The smallest read every store answers: the version terminals must run.
  store.markets.current_version();
}

}  // namespace vantoria
