// The start-up check of the data folder: it is made when missing, and everything the program
// would write in it must be writable. A program that started on a folder it cannot write would
// accept a day's changes and lose them at exit, so it says so at once and ends.
#pragma once

// Creates the data folder when missing and checks it; false after one message naming the
// folder (and what in it cannot be written). Nothing in the folder is changed when it fails.
bool CheckDataFolder();
