/*
 * Holds the SQL text that creates the game's tables, and one function that runs four of those
 * texts together. Apart from that function nothing here touches the database: the first build and
 * the ladder steps pass these strings to queryDB themselves. Each string ends with a semicolon, so
 * several can be joined and run as one. The definitions get external linkage only because the
 * header declares them extern first; without that include a const at namespace scope would stay
 * private to this file and the other users would not link.
 */
#include "database/db_schema.h"

#include "database/db_access.h"

namespace kv::schema {

// IF NOT EXISTS makes a second run harmless, but it also means an existing table is left exactly
// as it is. A column added to a definition here reaches new files only; older files need a ladder
// step that alters the table, and dbVersion has to rise with it.
const char* const ovYear =
    "CREATE TABLE IF NOT EXISTS ovYear (YearID INTEGER PRIMARY KEY, Year INTEGER NOT NULL, "
    "NumDrivers INTEGER NOT NULL DEFAULT 0, NumRaces INTEGER NOT NULL DEFAULT 0, "
    "DoublePointsLastRace INTEGER NOT NULL DEFAULT 0, HybridSound INTEGER NOT NULL DEFAULT 0);";

const char* const ovCountry =
    "CREATE TABLE IF NOT EXISTS ovCountry (CountryID INTEGER PRIMARY KEY, Name TEXT, ImageIndex INTEGER DEFAULT 0);";

// The columns from PitTransitTime onward may be left out of an insert, so a race can be added
// first and have its details filled in later. The columns marked NOT NULL without a default, such
// as LapNumber and ImageIndex, must be given at once or the insert fails.
const char* const ovRace =
    "CREATE TABLE IF NOT EXISTS ovRace (RaceID INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
    "CountryID INTEGER NOT NULL, LapNumber INTEGER NOT NULL, PrimeTyreIndex INTEGER NOT NULL, "
    "OptionTyreIndex INTEGER NOT NULL, QualiTyreIndex INTEGER NOT NULL DEFAULT 0, ImageIndex INTEGER NOT NULL, "
    "RaceOrder13 INTEGER NOT NULL, PitTransitTime INTEGER DEFAULT 0, TyreTimeDelta REAL DEFAULT 0, "
    "OptionDegRate REAL DEFAULT 0, PrimeDegRate REAL DEFAULT 0, S1Params TEXT DEFAULT NULL, "
    "S2Params TEXT DEFAULT NULL, S3Params TEXT DEFAULT NULL);";

// Links a race to a year with its place in that year's order, so one ovRace row can serve several
// years. No foreign key or unique index guards the links: deleting a race leaves its rows here,
// and the same pair can be entered twice.
const char* const ovRaceYear =
    "CREATE TABLE IF NOT EXISTS ovRaceYear (RaceYearID INTEGER PRIMARY KEY, RaceID INTEGER NOT NULL, "
    "YearID INTEGER NOT NULL, RaceOrder INTEGER NOT NULL);";

// The key is TeamYearID, not TeamID, so a team can have one row for each year with its own name,
// score and upgrades. Look up by TeamID together with YearID; TeamID alone can match several rows.
const char* const ovTeamYear =
    "CREATE TABLE IF NOT EXISTS ovTeamYear (TeamYearID INTEGER PRIMARY KEY, TeamID INTEGER NOT NULL, "
    "YearID INTEGER NOT NULL, Name TEXT, DefaultName TEXT, OfferActive INTEGER DEFAULT 0, "
    "OfferWinCount INTEGER DEFAULT 0, OfferPodiumCount INTEGER DEFAULT 0, OfferTenCount INTEGER DEFAULT 0, "
    "OfferTwentyCount INTEGER DEFAULT 0, OfferPointCount INTEGER DEFAULT 0, "
    "OfferSeasonCompleteCount INTEGER DEFAULT 0, Score INTEGER DEFAULT 0, PrincipalName TEXT, "
    "TeamOrder INTEGER NOT NULL, ImageIndex INTEGER DEFAULT 0, Upgrade1 INTEGER DEFAULT 0, "
    "Upgrade2 INTEGER DEFAULT 0, Upgrade3 INTEGER DEFAULT 0, Upgrade4 INTEGER DEFAULT 0);";

// Keyed like ovTeamYear, so DriverID needs YearID beside it to find one row. TeamID must be given,
// while DefaultTeamID and DefaultNameFull may be null.
const char* const ovDriverYear =
    "CREATE TABLE IF NOT EXISTS ovDriverYear (DriverYearID INTEGER PRIMARY KEY, DriverID INTEGER NOT NULL, "
    "YearID INTEGER NOT NULL, TeamID INTEGER NOT NULL, DefaultTeamID INTEGER, DriverNum INTEGER, "
    "NameFull TEXT, DefaultNameFull TEXT, Score INTEGER DEFAULT 0, ImageIndex INTEGER DEFAULT 0);";

const char* const ovNewsSource =
    "CREATE TABLE IF NOT EXISTS ovNewsSource (NewsSourceID INTEGER PRIMARY KEY, Active INTEGER DEFAULT 0, "
    "Name TEXT, Link TEXT, Feed TEXT, DisplayDescription INTEGER DEFAULT 1);";

// Has the run columns of ovQualRun, but is tied to a year and race instead of a QualID, so its
// rows do not depend on any season. LapData is the one column besides the key that may be left
// out.
const char* const ovQualSampleRun =
    "CREATE TABLE IF NOT EXISTS ovQualSampleRun (QualSampleRunID INTEGER PRIMARY KEY, YearID INTEGER NOT NULL, "
    "RaceID INTEGER NOT NULL, TeamID INTEGER NOT NULL, DriverNum INTEGER NOT NULL, RunStart INTEGER NOT NULL, "
    "LapsFlying INTEGER NOT NULL, FuelTotal INTEGER NOT NULL, RWing INTEGER NOT NULL, FWing INTEGER NOT NULL, "
    "TyrePres INTEGER NOT NULL, TyreSetIndex INTEGER NOT NULL, Stage INTEGER NOT NULL, LapData TEXT DEFAULT NULL);";

const char* const ovCircuitData =
    "CREATE TABLE IF NOT EXISTS ovCircuitData (CircuitDataID INTEGER PRIMARY KEY, RaceID INTEGER NOT NULL, "
    "PathName TEXT NOT NULL, Direction TEXT, StartPos REAL, Sector1Start REAL, Sector2Start REAL, Path TEXT);";

// DBVers is the schema version that readStoredVersion looks for, and the absence of this table is
// what marks a file as new. It has no default, so an insert that forgets it fails instead of
// storing a wrong version. The other defaults set up a new player, for example Bux 3 and
// MusicVolume 50.
const char* const ovPlayer =
    "CREATE TABLE IF NOT EXISTS ovPlayer (PlayerID INTEGER PRIMARY KEY, UniqueID TEXT, Language TEXT DEFAULT NULL, "
    "SpeedPreference INTEGER DEFAULT 0, DrivePreference INTEGER DEFAULT 1, Name TEXT, Cash INTEGER DEFAULT 0, "
    "MusicVolume INTEGER DEFAULT 50, SfxVolume INTEGER DEFAULT 100, HasSeenIntro INTEGER DEFAULT 0, "
    "EngineerLevel INTEGER DEFAULT 1, EngineerUpgradeStart INTEGER DEFAULT 0, Bux INTEGER DEFAULT 3, "
    "DriveMode INTEGER DEFAULT 0, DBVers INTEGER NOT NULL, GameNetworkPreference INTEGER DEFAULT 0, "
    "NotificationOffered INTEGER NOT NULL DEFAULT 0, StreetHawkID TEXT NOT NULL DEFAULT '', "
    "StartTimeBest INTEGER DEFAULT 0);";

const char* const ovVersion =
    "CREATE TABLE IF NOT EXISTS ovVersion (VersionID INTEGER PRIMARY KEY, VersionString TEXT NOT NULL, "
    "UserAck INTEGER DEFAULT 0);";

// An insert must give PlayerID, DriverID and RaceIndex; the counters, upgrades and status start at
// 0.
const char* const ovSeason =
    "CREATE TABLE IF NOT EXISTS ovSeason (SeasonID INTEGER PRIMARY KEY, YearID INTEGER DEFAULT 0, "
    "Points INTEGER DEFAULT 0, Placing INTEGER DEFAULT 0, PlayerID INTEGER NOT NULL, WinCount INTEGER DEFAULT 0, "
    "PodiumCount INTEGER DEFAULT 0, TenCount INTEGER DEFAULT 0, TwentyCount INTEGER DEFAULT 0, "
    "FuelBoostCount INTEGER DEFAULT 0, Salary INTEGER DEFAULT 0, Upgrade1 INTEGER DEFAULT 0, "
    "Upgrade2 INTEGER DEFAULT 0, Upgrade3 INTEGER DEFAULT 0, Upgrade4 INTEGER DEFAULT 0, "
    "DriverID INTEGER NOT NULL, TeamID INTEGER DEFAULT 0, RaceIndex INTEGER NOT NULL, Complete INTEGER DEFAULT 0, "
    "ConstructorsChampion INTEGER DEFAULT 0, GameStatus INTEGER NOT NULL DEFAULT 0);";

const char* const ovSeasonDriver =
    "CREATE TABLE IF NOT EXISTS ovSeasonDriver (SeasonDriverID INTEGER PRIMARY KEY, SeasonID INTEGER NOT NULL, "
    "DriverID INTEGER NOT NULL, Points INTEGER DEFAULT 0);";

const char* const ovQual =
    "CREATE TABLE IF NOT EXISTS ovQual (QualID INTEGER PRIMARY KEY, SeasonID INTEGER NOT NULL, "
    "RaceID INTEGER NOT NULL, QualStart INTEGER DEFAULT 0, QualCurr INTEGER DEFAULT 0, "
    "QualComplete INTEGER DEFAULT 0);";

const char* const ovQualRun =
    "CREATE TABLE IF NOT EXISTS ovQualRun (QualRunID INTEGER PRIMARY KEY, QualID INTEGER NOT NULL, "
    "TeamID INTEGER NOT NULL, DriverNum INTEGER NOT NULL, RunStart INTEGER NOT NULL, LapsFlying INTEGER NOT NULL, "
    "FuelTotal INTEGER NOT NULL, RWing INTEGER NOT NULL, FWing INTEGER NOT NULL, TyrePres INTEGER NOT NULL, "
    "TyreSetIndex INTEGER NOT NULL, Stage INTEGER NOT NULL);";

// Both QualRunID and RaceRunID default to 0, so an insert can name the one run the lap belongs to
// and leave the other at 0. Only LapType is required.
const char* const ovLap =
    "CREATE TABLE IF NOT EXISTS ovLap (LapID INTEGER PRIMARY KEY, QualRunID INTEGER DEFAULT 0, "
    "RaceRunID INTEGER DEFAULT 0, LapType INTEGER NOT NULL, Sector1Agro INTEGER DEFAULT 0, "
    "Sector2Agro INTEGER DEFAULT 0, Sector3Agro INTEGER DEFAULT 0);";

const char* const ovQualResult =
    "CREATE TABLE IF NOT EXISTS ovQualResult (QualResultID INTEGER PRIMARY KEY, QualID INTEGER NOT NULL, "
    "TeamID INTEGER NOT NULL, DriverNum INTEGER NOT NULL, QualPosition INTEGER NOT NULL, "
    "QualStage INTEGER DEFAULT 0, BestTime INTEGER DEFAULT 0);";

// Shares its table name with ovTyreSetV25. While a table of the older form stands, running this
// does nothing, so the old one must be dropped or renamed first.
const char* const ovTyreSet =
    "CREATE TABLE IF NOT EXISTS ovTyreSet (TyreSetID INTEGER PRIMARY KEY, SeasonID INTEGER NOT NULL, "
    "TeamID INTEGER NOT NULL, DriverNum INTEGER NOT NULL, RaceID INTEGER NOT NULL, SetNum INTEGER NOT NULL, "
    "TyreTypeIndex INTEGER NOT NULL, CurrWear INTEGER NOT NULL, CumulativeDeg INTEGER NOT NULL, "
    "Laps INTEGER NOT NULL);";

// TeamID is itself the key here, so there is one row per team and no year, unlike ovTeamYear.
const char* const ovTeamDefault =
    "CREATE TABLE IF NOT EXISTS ovTeamDefault (TeamID INTEGER PRIMARY KEY, Name TEXT, PrincipalName TEXT, "
    "TeamOrder INTEGER NOT NULL);";

const char* const ovDriverDefault =
    "CREATE TABLE IF NOT EXISTS ovDriverDefault (DriverID INTEGER PRIMARY KEY, TeamID INTEGER NOT NULL, "
    "DriverNum INTEGER, NameFull TEXT, NameShort TEXT, NameCode TEXT);";

// Names the race by RaceIndex and has no TeamID, DriverNum or RaceID, so queries written for
// ovTyreSet fail on it.
const char* const ovTyreSetV25 =
    "CREATE TABLE IF NOT EXISTS ovTyreSet (TyreSetID INTEGER PRIMARY KEY, SeasonID INTEGER NOT NULL, "
    "RaceIndex INTEGER NOT NULL, SetNum INTEGER NOT NULL, TyreTypeIndex INTEGER NOT NULL, "
    "CurrWear INTEGER NOT NULL, CumulativeDeg INTEGER NOT NULL, Laps INTEGER NOT NULL);";

// The current ovQualResult without QualStage and BestTime; a file that got this form needs both
// columns added.
const char* const ovQualResultV29 =
    "CREATE TABLE IF NOT EXISTS ovQualResult (QualResultID INTEGER PRIMARY KEY, QualID INTEGER NOT NULL, "
    "TeamID INTEGER NOT NULL, DriverNum INTEGER NOT NULL, QualPosition INTEGER NOT NULL);";

// This and ovDriverV1 lack IF NOT EXISTS, so running either on a file that already has the table
// is an error.
const char* const ovTeamV1 =
    "CREATE TABLE ovTeam (TeamID INTEGER PRIMARY KEY, TeamOrder INTEGER NOT NULL, Name TEXT, Score INTEGER DEFAULT 0, "
    "PrincipalName TEXT, ImageIndex INTEGER DEFAULT 0, OfferActive INTEGER DEFAULT 0, OfferWinCount INTEGER DEFAULT 0, "
    "OfferPodiumCount INTEGER DEFAULT 0, OfferTenCount INTEGER DEFAULT 0, OfferTwentyCount INTEGER DEFAULT 0, "
    "OfferPointCount INTEGER DEFAULT 0, OfferSeasonCompleteCount INTEGER DEFAULT 0);";

const char* const ovDriverV1 =
    "CREATE TABLE ovDriver (DriverID INTEGER PRIMARY KEY, TeamID INTEGER NOT NULL, DriverNum INTEGER, NameFull TEXT, "
    "NameShort TEXT, NameCode TEXT, Score INTEGER DEFAULT 0);";

}  // namespace kv::schema

namespace kv {

// The four statements go to queryDB as one string; the first is wrapped in std::string because two
// char pointers cannot be added. The result is a constant, so buildFreshDatabase learns of a
// failed statement from its transaction instead.
bool createQualTable() {
  queryDB(0, std::string(schema::ovQual) + schema::ovQualRun + schema::ovLap + schema::ovQualResult);
  return true;
}

}  // namespace kv
