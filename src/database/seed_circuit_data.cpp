#include "database/seed_circuit_data.h"

#include <string>

#include "database/circuit_paths.h"
#include "database/db_access.h"
#include "database/db_schema.h"

namespace kv {

// The rows are cleared first and keyed by their place in the table, so a
// repeated ladder step cannot leave a circuit with two outlines of one name.
bool insertCircuitData() {
  std::string sql = "BEGIN TRANSACTION; ";
  sql += schema::ovCircuitData;
  sql += " DELETE FROM ovCircuitData; ";
  DbValues values;
  int key = 0;
  for (const CircuitPathSeed& s : circuitPathSeeds()) {
    sql +=
        "INSERT INTO ovCircuitData(CircuitDataID, RaceID, PathName, Direction, StartPos, Sector1Start, "
        "Sector2Start, Path) SELECT ?, ?, ?, ?, ?, ?, ?, ?; ";
    for (DbValue v : {dbValue(++key), dbValue(s.raceId), dbValue(s.name), dbValue(s.direction),
                      dbValue(s.startPos), dbValue(s.sector1Start), dbValue(s.sector2Start), dbValue(s.svgPath)})
      values.push_back(v);
  }
  queryDB(0, sql + "COMMIT;", values);
  return true;
}

}  // namespace kv
