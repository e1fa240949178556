#pragma once
// The way into the database and a few small system helpers: connecting,
// testing a connection, switching the current database, the hosted-server
// lookup, the ini reader and writer, the computer name, the system name, the
// edition label and the scrambler of the stored server password.
//
// Every connection of the program passes through ResolveHostedServer. The
// lookup is off unless ConfigServer.ini names a directory address (section
// "HostedServer", keys "DirectoryA"/"DirectoryB", full base URLs such as
// "http://127.0.0.1:8080/", and the hosted-name markers "MarkerA"/"MarkerB",
// each ending in "."); with it off every server name is an ordinary one.

#include "core/db/Connection.h"

#include <QString>

// Opens the connection on the server (empty = "." the embedded engine) after
// the hosted-server lookup; false when it cannot be opened (no message). An
// empty database opens the connection without one. Errors of the lookup itself
// (directory unreachable, directory query failing) are shown as an action's
// failure and give false (the wizard's buttons call these; nothing escapes).
bool ConnectDatabase(Connection& connection, const QString& server, const QString& user,
                     const QString& database, const QString& password);
// True when a connection with these values can be opened; the test connection
// is closed again. An empty server name stays empty. Lookup errors are shown
// and give false.
// The server's own text of a failure goes to `error` when given.
bool TestConnection(const QString& server, const QString& user, const QString& password,
                    const QString& database, QString* error = nullptr);
// Why a server refused a connection, in the program's words, from the server's
// own text: no such administrator (role), a wrong password, no server at that
// address; empty when the text names none of these.
QString ConnectionFailureReason(const QString& serverText);
// The "Use" statement: reopens the connection on another database of its
// server; false (no message) when that fails, the connection staying where it was.
bool ExecUseDatabase(Connection& connection, const QString& database);

// ---- hosted-server lookup ----------------------------------------------------
struct HostedServerSettings {
    QString directoryA, directoryB; // base URLs; empty = that directory is off
    QString markerA, markerB;       // hosted-name markers, each ending in "."
};
// The settings from ConfigServer.ini (strIniFileName, or the data folder's file).
HostedServerSettings ReadHostedServerSettings();

// What a hosted-server lookup decided.
struct HostedLookup {
    bool hosted = false; // the name carries a marker of a directory that is on
    QString server, database, user, password;
    QString hostedDatabase;       // the directory's DBName; empty for an ordinary name or a plain redirection
    bool passwordRefused = false; // the directory's DBPSW differs from the typed password
};
// The lookup with explicit settings; database, user and password are the typed ones.
HostedLookup LookupHostedServer(const HostedServerSettings& settings, const QString& server,
                                const QString& database, const QString& user, const QString& password);

// The password put in place of the typed one when the directory refuses it, so
// that the connection which follows fails.
QString HostedWrongPassword();

// Clears strHostedDBName, sets outServer to the server and, for a hosted name,
// replaces server, database, user and password from the directory (and sets
// strHostedDBName). Directory errors throw DbError.
void ResolveHostedServer(const QString& server, QString& database, QString& user, QString& password,
                         QString& outServer);
// Reads directory A ("UploadFile/db.xml") or B ("uploadfiles/db.xml"): the
// directory server ("ip2" when alternate, else "ip"), its database ("dbname"),
// login ("sa") and password ("password"). Throws DbError when the file cannot be
// fetched in time or read; a directory that is off yields empty values.
void ReadHostDirectoryA(bool alternate, QString& server, QString& database, QString& user, QString& password);
void ReadHostDirectoryB(bool alternate, QString& server, QString& database, QString& user, QString& password);
// The same from an explicit directory base URL and file path.
void ReadHostDirectory(const QString& baseUrl, const QString& file, bool alternate, QString& server,
                       QString& database, QString& user, QString& password);

// ---- ini files ---------------------------------------------------------------
// The value of the key in the section; empty when the file, section or key is
// missing. Sections and keys match without regard to case. UTF-8.
QString ReadIniString(const QString& fileName, const QString& section, const QString& key);
// Writes the value, creating file, section and key as needed; every other line
// (comments included) is kept. Throws DbError when the file cannot be written.
void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);

// ---- system --------------------------------------------------------------------
// The workstation's name for the action log: "127.0.0.1" when the system cannot
// tell it, the translated "未知计算机" when it is empty.
QString GetComputerNameText();
// The same rule applied to what the system answered (a null text = the call failed).
QString ComputerNameText(const QString& systemAnswer);
// The operating system's name. This program runs on Linux, so it never answers
// "Windows Xp" (and blnWinXP stays false).
QString WindowsVersionName();
// The edition label: code 12 is the translated "服装版(后台)"; any other code is empty.
QString EditionName(int code);

// ---- scrambler -------------------------------------------------------------------
// A character-for-character substitution between two alphabets of 66 distinct
// characters; characters outside them (Chinese, blanks) pass through unchanged.
QString ScrambleText(const QString& text);
QString UnscrambleText(const QString& text);
QString ScrambleSourceAlphabet();
QString ScrambleTargetAlphabet();
