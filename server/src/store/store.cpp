#include "store/store.hpp"

#include "store/schema.hpp"

namespace vantoria {

Store::Store(const std::string& path) : db_(path) { migrate_schema(db_); }

}  // namespace vantoria
