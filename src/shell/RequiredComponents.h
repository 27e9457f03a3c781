// The start-up check of the two outside components every screen needs: the grid control and
// the database engine. Each missing one shows its error box (grid first); both are checked.
#pragma once

// True when the database engine can open a database (SQLite, in memory).
bool DatabaseEngineUsable();

// Shows the box of each component that is not usable; true when both are.
bool CheckRequiredComponents(bool gridUsable, bool databaseUsable);
