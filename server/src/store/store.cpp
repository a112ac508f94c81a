/*
 * Opens the database, hands it to the members, then migrates it.
 */
#include "store/store.hpp"

#include "store/schema.hpp"

namespace vantoria {

Store::Store(const std::string& location) : db_(open_database(location)) { migrate_schema(*db_); }

}  // namespace vantoria
