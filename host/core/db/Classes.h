// db::registerClasses: enters every class of the database layer in the class dictionary.
#pragma once

namespace db {

// Built-in classes enter the class dictionary on first use of their descriptor; this uses
// them all, so that lookups by name (and by DXF name) find every database class. Cheap after
// the first call; every database calls it when it is made.
void registerClasses();

} // namespace db
